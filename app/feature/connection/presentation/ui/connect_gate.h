#pragma once
// What the home views ask before they connect: the device-quota check of the
// membership feature, behind one provider so tests can record it.
#include <QWidget>
#include <memory>
#include <optional>

#include "feature/user/data/user_model.h"
#include "platform/state/provider.h"

namespace zorva {

class ConnectGate {
 public:
  virtual ~ConnectGate() = default;
  // True when it opened the purchase sheet: the caller connects nothing.
  virtual bool checkAndBlockForPurchaseSync(QWidget* context, const std::optional<UserModel>& user) = 0;
  // The quota status check the home screen runs when its user arrives:
  // true when the quota is exceeded (quota page shown or interactions blocked).
  virtual bool checkAndHandleQuotaStatusSync(QWidget* context, const UserModel& user) {
    (void)context;
    (void)user;
    return false;
  }
};

// The membership feature's QuotaNavigationHelper on the app's router.
extern const Provider<std::shared_ptr<ConnectGate>> connectGateProvider;

// The gate asked with the user record as it stands now (none while it
// loads): true when the caller must connect nothing.
bool connectBlockedByQuota(ProviderContainer& container, QWidget* context);

// Signed out: the sign-up page.
void handleUnauthorized(ProviderContainer& container);

}  // namespace zorva
