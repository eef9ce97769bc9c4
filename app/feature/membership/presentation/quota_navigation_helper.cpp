/*
 * Decides from a user's device status and membership whether to open the quota page, to block, or
 * to do nothing. The two predicates split the exceeded case by whether a membership line is
 * present, and the helper's methods turn their answers into pushes and pops on the router. The
 * pushes run as detached tasks, so a true answer does not mean that the page is already open.
 */
#include "feature/membership/presentation/quota_navigation_helper.h"

#include "core/router/app_routes.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

bool shouldShowQuotaExceededPage(const UserModel& user) {
  return user.currentDeviceStatus == DeviceStatus::quotaExceeded && user.currMembershipLineType.has_value();
}

bool shouldBlockInteractions(const UserModel& user) {
  return user.currentDeviceStatus == DeviceStatus::quotaExceeded && !user.currMembershipLineType.has_value();
}

// Both the root stack and the current state are asked, and a match in either is enough to hold
// back a second push.
bool QuotaNavigationHelper::isQuotaPageInStack(const Router& router) {
  return router.rootPageNames().contains(QuotaExceededPageRoute::kName) ||
         router.currentState().name() == QuotaExceededPageRoute::kName;
}

bool QuotaNavigationHelper::checkAndHandleQuotaStatusSync(Router* router, const UserModel& user) {
  if (!router) return false;
  if (shouldShowQuotaExceededPage(user)) {
    if (!isQuotaPageInStack(*router))
      startTask("quota_navigation_helper: QuotaExceededPageRoute{}.push(",
                QuotaExceededPageRoute{}.push(*router));
    return true;
  }
  // Answers before the loop below, so a quota page that is already open stays while the quota is
  // exceeded.
  if (shouldBlockInteractions(user)) return true;
  // Pops what lies above the page too: those were opened from it.
  while (router->rootPageNames().contains(QuotaExceededPageRoute::kName)) {
    // A refused pop leaves the names as they were, and without the break the loop would never end.
    if (!router->pop()) break;
  }
  return false;
}

QCoro::Task<bool> QuotaNavigationHelper::handlePostLoginQuotaCheck(QPointer<QWidget> context, Router* router,
                                                                   QCoro::Task<UserModel> pendingUser) {
  std::optional<UserModel> user;
  try {
    user = co_await std::move(pendingUser);
  } catch (const std::exception&) {
    co_return false;
  }
  // The sign-in screen may have been destroyed during the wait; the QPointer is then null and
  // nothing is opened.
  if (!context || !router) co_return false;
  if (shouldShowQuotaExceededPage(*user)) {
    if (!isQuotaPageInStack(*router))
      startTask("quota_navigation_helper: QuotaExceededPageRoute{}.push(",
                QuotaExceededPageRoute{}.push(*router));
    co_return true;
  }
  co_return shouldBlockInteractions(*user);
}

// An absent user does not block. A blocked one gets true even without a router; just the purchase
// sheet is left out then.
bool QuotaNavigationHelper::checkAndBlockForPurchaseSync(Router* router, const std::optional<UserModel>& user) {
  if (!user || !shouldBlockInteractions(*user)) return false;
  if (router)
    startTask("quota_navigation_helper: PurchaseBottomSheetRoute{}.pus",
              PurchaseBottomSheetRoute{}.push(*router));
  return true;
}

}  // namespace zorva
