/*
 * Keeps the pending update task and the snooze deadline of the update popup in the preferences,
 * each as text under its own key. The repository gets the store anew for every operation and
 * throws when a write or removal is refused. The service runs each repository call through
 * safeCall and hands back a Result. Stored values that cannot be read are removed and count as
 * absent.
 */
#include "feature/app_update/data/update_download_task_service.h"

#include "core/data/json_fields.h"
#include "core/error/service_error_handler.h"
#include "core/preferences/shared_preferences_provider.h"

namespace zorva {

QCoro::Task<std::optional<PendingUpdateTask>> UpdateDownloadTaskRepository::read() {
  auto prefs = co_await store_();
  const auto text = prefs->getString(kPendingApkUpdateTaskKey);
  if (!text || text->isEmpty()) co_return std::nullopt;
  // Catches the parser's errors as well as those for a bad field, as both derive from
  // std::exception.
  try {
    co_return PendingUpdateTask::fromJsonString(*text);
  } catch (const std::exception&) {
    // A task that cannot be read is discarded; the reminder starts without one.
  }
  // The outcome is not checked: the caller gets no task either way, and a leftover record would be
  // tried again at the next read.
  prefs->remove(kPendingApkUpdateTaskKey);
  co_return std::nullopt;
}

QCoro::Task<> UpdateDownloadTaskRepository::write(PendingUpdateTask task) {
  auto prefs = co_await store_();
  // The store reports refusal by returning false; throwing makes it visible to the service's
  // safeCall.
  if (!prefs->setString(kPendingApkUpdateTaskKey, task.toJsonString()))
    throw std::runtime_error("the pending update task could not be stored");
}

QCoro::Task<> UpdateDownloadTaskRepository::clear() {
  auto prefs = co_await store_();
  if (!prefs->remove(kPendingApkUpdateTaskKey))
    throw std::runtime_error("the pending update task could not be removed");
}

QCoro::Task<std::optional<QDateTime>> UpdateDownloadTaskRepository::readSnoozeUntil() {
  auto prefs = co_await store_();
  const auto text = prefs->getString(kUpdatePopupSnoozeUntilKey);
  if (!text) co_return std::nullopt;
  // The deadline is returned even when it has passed; comparing it with the current time is up to
  // the caller.
  if (auto t = json::parseIsoDateTime(*text)) co_return t;
  prefs->remove(kUpdatePopupSnoozeUntilKey);
  co_return std::nullopt;
}

QCoro::Task<> UpdateDownloadTaskRepository::writeSnoozeUntil(QDateTime time) {
  auto prefs = co_await store_();
  // Stored in UTC, so the deadline stays the same moment if the device's time zone changes.
  if (!prefs->setString(kUpdatePopupSnoozeUntilKey, json::isoString(time.toUTC())))
    throw std::runtime_error("the snooze deadline could not be stored");
}

QCoro::Task<Result<std::optional<PendingUpdateTask>>> UpdateDownloadTaskServiceImpl::load() {
  // The repository is held by this frame as well as by the lambda, so it lasts until the awaited
  // call is done.
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<std::optional<PendingUpdateTask>>([r] { return r->read(); });
}

namespace {
// Gives a task without a value the Unit result that safeCall<Unit> expects. An exception from
// `work` passes through the await.
QCoro::Task<Unit> asUnit(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}
}  // namespace

QCoro::Task<Result<Unit>> UpdateDownloadTaskServiceImpl::save(PendingUpdateTask task) {
  auto r = repository_;
  // The task is captured by value, so the call does not depend on the caller's object.
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r, task] { return asUnit(r->write(task)); });
}

QCoro::Task<Result<Unit>> UpdateDownloadTaskServiceImpl::clear() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r] { return asUnit(r->clear()); });
}

QCoro::Task<Result<std::optional<QDateTime>>> UpdateDownloadTaskServiceImpl::loadSnoozeUntil() {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<std::optional<QDateTime>>([r] { return r->readSnoozeUntil(); });
}

QCoro::Task<Result<Unit>> UpdateDownloadTaskServiceImpl::saveSnoozeUntil(QDateTime time) {
  auto r = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>([r, time] { return asUnit(r->writeSnoozeUntil(time)); });
}

namespace {
// Asked for at each read, so possibly after the container went.
QCoro::Task<std::shared_ptr<PreferencesStore>> readStore(ContainerHandle container) {
  ProviderContainer* c = container.get();
  // The handle yields null once the container is gone, and the read then ends as cancelled instead
  // of using a dead container.
  if (!c) throw CancelledError();
  co_return co_await readFuture(*c, sharedPreferencesProvider);
}
}  // namespace

const Provider<std::shared_ptr<UpdateDownloadTaskRepository>> updateDownloadTaskRepositoryProvider(
    "updateDownloadTaskRepositoryProvider", [](Ref ref) {
      // Only the handle is captured, not the Ref or the container, because the repository may
      // outlive both.
      const ContainerHandle c = ref.container().handle();
      return std::make_shared<UpdateDownloadTaskRepository>([c] { return readStore(c); });
    });

const Provider<std::shared_ptr<UpdateDownloadTaskService>> updateDownloadTaskServiceProvider(
    "updateDownloadTaskServiceProvider", [](Ref ref) -> std::shared_ptr<UpdateDownloadTaskService> {
      return std::make_shared<UpdateDownloadTaskServiceImpl>(ref.watch(updateDownloadTaskRepositoryProvider));
    });

}  // namespace zorva
