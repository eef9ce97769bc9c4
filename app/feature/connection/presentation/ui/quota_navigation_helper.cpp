/*
 * Supplies the default quota helper, which lets every connection through and shows no page, and
 * sends signed-out users to the sign-up route.
 */
#include "feature/connection/presentation/ui/quota_navigation_helper.h"

#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "platform/router/router.h"

namespace zorva {

namespace {
class NeverBlockingQuotaHelper : public QuotaNavigationHelper {
 public:
  bool checkAndBlockForPurchaseSync(QWidget*, const std::optional<UserModel>&) override { return false; }
  void handleQuotaStatus(QWidget*, const UserModel&) override {}
};
}  // namespace

const Provider<std::shared_ptr<QuotaNavigationHelper>> quotaNavigationHelperProvider(
    "quotaNavigationHelperProvider",
    [](Ref) -> std::shared_ptr<QuotaNavigationHelper> { return std::make_shared<NeverBlockingQuotaHelper>(); });

void handleUnauthorized(ProviderContainer& container) {
  auto router = container.read(routerProvider);
  // Without a router there is nowhere to show the page, so the call does nothing.
  if (router) SignUpRoute{}.push(*router);
}

}  // namespace zorva
