#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/membership/data/plan_data.h"
#include "platform/os/url_launcher.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace zorva {

// The selected plan, derived from the "selected_plan_id" preference at every
// build, and the checkout and billing-portal actions, whose pages open in the
// system browser.
class StripeController : public Notifier<PlanData>, public PresLogger<StripeController> {
 public:
  PlanData build() override;

  // Writes the preference; the state follows once the write has landed.
  void select(const PlanData& plan);
  // True when the checkout page was handed to the browser.
  QCoro::Task<bool> createCheckoutSession(bool subscription);
  // True when the portal page was handed to the browser.
  QCoro::Task<bool> createPortalSession();

  // Only absolute https addresses with a host are opened: the address comes
  // from the network and goes to the system's URL handler.
  static bool isOpenablePaymentUrl(const QUrl& url);

 private:
  QCoro::Task<bool> openUrl(QString url);
};

// The browser the payment pages open in.
extern const Provider<std::shared_ptr<UrlLauncher>> stripeUrlLauncherProvider;

extern const NotifierProvider<StripeController> stripeControllerProvider;

}  // namespace zorva
