/*
 * Decides whether a connect attempt may go ahead, by passing the user record and the app's router
 * to the quota helper. The gate comes from a provider, and the free functions below are the entry
 * points for views.
 */
#include "feature/connection/presentation/ui/connect_gate.h"

#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "feature/membership/presentation/quota_navigation_helper.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {
class QuotaConnectGate : public ConnectGate {
 public:
  explicit QuotaConnectGate(ProviderContainer& container) : container_(&container) {}
  bool checkAndBlockForPurchaseSync(QWidget*, const std::optional<UserModel>& user) override {
    std::shared_ptr<Router> router;
    try {
      router = container_->read(routerProvider);
    } catch (...) {
      // No router: the purchase sheet cannot open, but the quota still blocks.
    }
    return QuotaNavigationHelper::checkAndBlockForPurchaseSync(router.get(), user);
  }
  bool checkAndHandleQuotaStatusSync(QWidget*, const UserModel& user) override {
    std::shared_ptr<Router> router;
    try {
      // Without a router this check reports "not exceeded", unlike the purchase check above, which
      // still asks the helper with a null router.
      router = container_->read(routerProvider);
    } catch (...) {
      return false;
    }
    return QuotaNavigationHelper::checkAndHandleQuotaStatusSync(router.get(), user);
  }

 private:
  ProviderContainer* container_;
};
}  // namespace

// The gate receives the container and not a router, so the router is looked up at the time of each
// check.
const Provider<std::shared_ptr<ConnectGate>> connectGateProvider(
    "connectGateProvider",
    [](Ref ref) -> std::shared_ptr<ConnectGate> { return std::make_shared<QuotaConnectGate>(ref.container()); });

void handleUnauthorized(ProviderContainer& container) {
  auto router = container.read(routerProvider);
  // The push runs as a detached task, so this returns without waiting for the page. A null router
  // makes the call a no-op.
  if (router) startTask("connect_gate: SignUpRoute{}.push(*router)", SignUpRoute{}.push(*router));
}

bool connectBlockedByQuota(ProviderContainer& container, QWidget* context) {
  const auto user = container.read(userControllerProvider);
  // Stays empty without a user value; the gate is still asked and decides that case.
  std::optional<UserModel> current;
  if (user.valueOrNull()) current = *user.valueOrNull();
  return container.read(connectGateProvider)->checkAndBlockForPurchaseSync(context, current);
}

}  // namespace zorva
