#include "feature/membership/presentation/purchase_bottom_sheet.h"

#include "core/localization/translations_provider.h"
#include "feature/membership/presentation/desktop_subscription_view.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"
#include "gen/translations.h"
#include "util/external_links.h"

namespace zorva {

void handleDesktopPlanAction(ProviderContainer& container, const std::optional<PlanData>& plan) {
  if (plan) container.read(stripeControllerProvider.notifier())->select(*plan);
  const AppLocale locale = container.read(translationsProvider)->meta().locale;
  // Not awaited: the launcher falls back to the home page by itself.
  TransferCodeWebsiteLauncher::open(ExternalLinks().index(), locale, &container, TransferCodeWebsiteTarget::landing,
                                    container.read(stripeUrlLauncherProvider));
}

QWidget* buildDesktopPurchasePage(ProviderContainer& container) {
  ProviderContainer* c = &container;
  return new DesktopSubscriptionView(container,
                                     [c](const std::optional<PlanData>& plan) { handleDesktopPlanAction(*c, plan); });
}

}  // namespace zorva
