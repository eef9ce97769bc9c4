#pragma once
// The device-quota gate the home map asks before it connects. Until the
// quota pages exist the helper never blocks; tests put a recording fake in
// its provider.
#include <QWidget>
#include <memory>
#include <optional>

#include "feature/user/data/user_model.h"
#include "platform/state/provider.h"

namespace zorva {

class QuotaNavigationHelper {
 public:
  virtual ~QuotaNavigationHelper() = default;
  // True when it opened the purchase sheet: the caller connects nothing.
  virtual bool checkAndBlockForPurchaseSync(QWidget* context, const std::optional<UserModel>& user) = 0;
  // The quota-exceeded page, when the user's device quota calls for it.
  virtual void handleQuotaStatus(QWidget* context, const UserModel& user) = 0;
};

extern const Provider<std::shared_ptr<QuotaNavigationHelper>> quotaNavigationHelperProvider;

// Signed out: the sign-up page.
void handleUnauthorized(ProviderContainer& container);

}  // namespace zorva
