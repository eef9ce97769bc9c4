/*
 * Keeps the first page of notifications in the database and combines it with calls to the backend.
 * Reads and refreshes go through the CachedFirstPage base, which calls back into this class to
 * fetch, read, replace or clear the page. Mark operations change the table and the user's unread
 * counter first and contact the server afterwards; only marking a single notification is rolled
 * back on refusal. Failures leave as repository failures, not as raw network or database errors.
 */
#include "feature/notification/data/repository/notification_repository_impl.h"

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"
#include "core/error/service_error_handler.h"
#include "core/network/auth_notifier.h"
#include "feature/user/data/user_dao.h"

namespace zorva {
namespace {

std::vector<NotificationModel> notificationModelsOfPage(const PageDto<NotificationDto>& page) {
  std::vector<NotificationModel> out;
  out.reserve(page.content().size());
  for (const auto& dto : page.content()) out.push_back(NotificationModel::fromDto(dto));
  return out;
}

}  // namespace

NotificationRepositoryImpl::NotificationRepositoryImpl(std::shared_ptr<NotificationApi> api,
                                                       std::shared_ptr<db::AppDatabase> database,
                                                       std::function<QCoro::Task<bool>()> isSignedIn,
                                                       SessionStamp session)
    : CachedFirstPage(*database, {.dataType = dataType, .firstPageSize = firstPageSize}, std::move(session)),
      api_(std::move(api)),
      database_(std::move(database)),
      dao_(*database_),
      isSignedIn_(std::move(isSignedIn)) {}

Stream<std::vector<NotificationModel>> NotificationRepositoryImpl::watchNotificationModels() {
  try {
    return dao_.watchNotificationModels();
  } catch (...) {
    // Covers a failure to open the stream; errors after that arrive as items of the stream.
    throwUnexpected(std::current_exception());
  }
}

QCoro::Task<NotificationPage> NotificationRepositoryImpl::getNotifications() {
  // Holds a reference to this object while the coroutine is suspended, so it survives its last
  // outside owner; the other operations do the same.
  const auto self = shared_from_this();
  co_return co_await storedFirstPage();
}

QCoro::Task<bool> NotificationRepositoryImpl::hasCachedData() {
  const auto self = shared_from_this();
  co_return co_await hasStoredFirstPage();
}

QCoro::Task<> NotificationRepositoryImpl::refresh() {
  const auto self = shared_from_this();
  bool signedIn = false;
  try {
    signedIn = co_await isSignedIn_();
  } catch (...) {
    // A failed sign-in check is reported as an error and not taken for signed out, which would end
    // the refresh silently.
    throwUnexpected(std::current_exception());
  }
  if (!signedIn) {
    logger().debug("Skipping refresh: user not authenticated");
    co_return;
  }
  logger().debug("Refresh: ignoring cache and time constraints");
  co_await refreshFirstPage();
}

QCoro::Task<NotificationPage> NotificationRepositoryImpl::fetchPage(int page, int pageSize) {
  // Exceptions pass through untranslated here, as this is the fetch step called by the paging
  // base.
  const auto dto = co_await api_->getUserNotifications(page, pageSize);
  co_return NotificationPage{notificationModelsOfPage(dto), dto.hasNext};
}

QCoro::Task<NotificationPage> NotificationRepositoryImpl::loadPage(int page, int pageSize) {
  const auto self = shared_from_this();
  co_return co_await furtherPage(page, pageSize);
}

QCoro::Task<> NotificationRepositoryImpl::markNotificationAsRead(std::int64_t id) {
  const auto self = shared_from_this();
  MarkUndo undo;
  try {
    // Must be read before markAsRead, after which the row no longer shows whether it had been
    // unread.
    undo.rowWasUnread = dao_.isUnread(id);
    dao_.markAsRead(id);
    UserDao users(*database_);
    // The counter is lowered even when no row was found, since a notification from a further page
    // is not in the table. The earlier value decides the undo: from 3 a refusal raises it again,
    // from 0 it does not.
    const std::int64_t before = users.getUserModel().notificationUnreadCount;
    users.decrementUnreadCount();
    undo.counterLowered = before > 0;
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
  std::exception_ptr error;
  try {
    co_await api_->markNotificationAsRead(id);
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return;
  // The local undo comes before the throw, so a caller that sees the failure already finds the
  // table restored.
  rollbackMarkAsRead(id, undo);
  throwRepositoryFailure(error);
}

void NotificationRepositoryImpl::rollbackMarkAsRead(std::int64_t id, MarkUndo undo) {
  try {
    if (undo.rowWasUnread) dao_.markAsUnread(id);
    if (undo.counterLowered) UserDao(*database_).incrementUnreadCount();
  } catch (...) {
    // A failed undo is only logged, so the caller still receives the server's error that led here.
    logger().warning("Failed to rollback markAsRead",
                     std::shared_ptr<const Failure>(std::make_shared<UnexpectedInfraFailure>(
                         InfraFailure::unexpected(std::current_exception()))));
  }
}

QCoro::Task<> NotificationRepositoryImpl::markAllNotificationsAsRead() {
  const auto self = shared_from_this();
  std::exception_ptr error;
  try {
    // Both local steps precede the request, and the catch below restores neither, so the rows stay
    // read when the server refuses.
    dao_.markAllAsRead();
    UserDao(*database_).resetUnreadCount();
    co_await api_->markAllNotificationsAsRead();
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return;
  const auto failure = repositoryFailure(error);
  logger().error("mark all read failed", failure);
  throw FailureException(failure);
}

// One instance for the run, so that one lock orders every first-page fetch:
// the resume refresh, the list's refreshes and the stale read.
const Provider<std::shared_ptr<NotificationRepository>> notificationRepositoryProvider(
    "notificationRepositoryProvider", [](Ref ref) -> std::shared_ptr<NotificationRepository> {
      const ContainerHandle c = ref.container().handle();
      return std::make_shared<NotificationRepositoryImpl>(
          ref.read(notificationApiProvider), ref.read(db::appDatabaseProvider),
          [c] { return signedInOnceKnown(c); }, SessionStamp::of(ref.container()));
    });

}  // namespace zorva
