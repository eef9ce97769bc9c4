#pragma once
// What an exceeded device quota does to navigation: a member is taken to the
// quota page, a user without a membership is sent to the purchase sheet
// before any connect. Stateless; whether the page shows is read from the
// router on every call.
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/user/data/user_model.h"

namespace zorva {

class Router;

// Exactly one or neither holds.
bool shouldShowQuotaExceededPage(const UserModel& user);
bool shouldBlockInteractions(const UserModel& user);

class QuotaNavigationHelper {
 public:
  // Whether the quota is exceeded (page shown or interactions blocked); false
  // without a router. The page is pushed only when none is in the stack, and
  // a check that finds the quota normal takes a shown one away, since the
  // page cannot be left otherwise.
  static bool checkAndHandleQuotaStatusSync(Router* router, const UserModel& user);
  // Whether the caller must not connect: a user without a membership over the
  // quota gets the purchase sheet instead.
  static bool checkAndBlockForPurchaseSync(Router* router, const std::optional<UserModel>& user);
  static bool isQuotaPageInStack(const Router& router);
  // After a returning user signs in: awaits the pending user and, while
  // `context` lives, opens the quota page when the account needs it (unless
  // one is already in the stack). True when the quota is exceeded; any failure
  // answers false and shows nothing.
  static QCoro::Task<bool> handlePostLoginQuotaCheck(QPointer<QWidget> context, Router* router,
                                                     QCoro::Task<UserModel> pendingUser);
};

}  // namespace zorva
