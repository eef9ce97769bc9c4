/*
 * Forwards each call to the notification repository through ServiceErrorHandler, which turns
 * exceptions and stream errors into error results. Each method first copies the repository pointer
 * into a local, and the closures capture that copy instead of the service. A call or stream
 * therefore carries on when the auto-disposed service is released in the meantime.
 */
#include "feature/notification/application/notification_service_impl.h"

#include "core/error/service_error_handler.h"

namespace zorva::notification {
namespace {

// Lets repository tasks without a value run under safeCall<Unit>. The task is taken by value, so
// this frame owns it until it has finished.
QCoro::Task<Unit> notificationUnitOf(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

}  // namespace

Stream<Result<std::vector<NotificationModel>>> NotificationServiceImpl::watchNotificationModels() {
  auto r = repository_;
  return ServiceErrorHandler::safeStream<std::vector<NotificationModel>>(
      [r] { return r->watchNotificationModels(); });
}

QCoro::Task<Result<NotificationPage>> NotificationServiceImpl::getNotifications() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<NotificationPage>([r] { return r->getNotifications(); });
}

QCoro::Task<Result<bool>> NotificationServiceImpl::hasCachedData() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<bool>([r] { return r->hasCachedData(); });
}

QCoro::Task<Result<Unit>> NotificationServiceImpl::refresh() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r] { return notificationUnitOf(r->refresh()); });
}

// The caller picks only the page; the size is fixed, so loadPage(2) asks the repository for page 2
// of 25 entries.
QCoro::Task<Result<NotificationPage>> NotificationServiceImpl::loadPage(int page) {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<NotificationPage>(
      [r, page] { return r->loadPage(page, furtherPageSize); });
}

QCoro::Task<Result<Unit>> NotificationServiceImpl::markNotificationAsRead(std::int64_t id) {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [r, id] { return notificationUnitOf(r->markNotificationAsRead(id)); });
}

QCoro::Task<Result<Unit>> NotificationServiceImpl::markAllNotificationsAsRead() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [r] { return notificationUnitOf(r->markAllNotificationsAsRead()); });
}

// The suffix in the name tells this provider apart from the one with the same identifier in the
// enclosing namespace.
const Provider<std::shared_ptr<NotificationService>> notificationServiceProvider(
    "notificationServiceProvider(feature)",
    [](Ref ref) -> std::shared_ptr<NotificationService> {
      return std::make_shared<NotificationServiceImpl>(ref.read(notificationRepositoryProvider));
    },
    Lifetime::autoDispose);

}  // namespace zorva::notification
