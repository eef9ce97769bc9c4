/*
 * Declares two layers over the same stored data: a repository that works on the preferences store
 * and a service that reports outcomes as Result values. Callers such as the reminder controller
 * hold the service, whose implementation is built on a shared repository. The task and the snooze
 * deadline have separate operations, so clearing one does not call for touching the other.
 */
#pragma once
// The stored update task and the snooze deadline of the optional reminder,
// in the preferences store.
#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/preferences/preferences_store.h"
#include "feature/app_update/data/pending_update_task.h"
#include "platform/state/provider.h"

namespace zorva {

// Changing either key makes values saved under the old one invisible to the app.
inline const QString kPendingApkUpdateTaskKey = QStringLiteral("pending_apk_update_task_v1");
inline const QString kUpdatePopupSnoozeUntilKey = QStringLiteral("update_popup_snooze_until_v1");

class UpdateDownloadTaskRepository {
 public:
  using StoreReader = std::function<QCoro::Task<std::shared_ptr<PreferencesStore>>()>;
  // Keeps the reader without calling it, so building a repository does not open the store.
  explicit UpdateDownloadTaskRepository(StoreReader store) : store_(std::move(store)) {}
  virtual ~UpdateDownloadTaskRepository() = default;

  // An unreadable stored task is removed and read as none.
  virtual QCoro::Task<std::optional<PendingUpdateTask>> read();
  // The task is taken by value because a coroutine can outlive the caller's argument.
  virtual QCoro::Task<> write(PendingUpdateTask task);
  virtual QCoro::Task<> clear();
  // An unparsable stored deadline is removed and read as none.
  virtual QCoro::Task<std::optional<QDateTime>> readSnoozeUntil();
  // Stored as UTC ISO-8601 text with milliseconds and "Z".
  virtual QCoro::Task<> writeSnoozeUntil(QDateTime time);

 private:
  StoreReader store_;
};

class UpdateDownloadTaskService {
 public:
  virtual ~UpdateDownloadTaskService() = default;
  // Success with an empty optional means that nothing is stored, which callers can tell apart from
  // an error.
  virtual QCoro::Task<Result<std::optional<PendingUpdateTask>>> load() = 0;
  virtual QCoro::Task<Result<Unit>> save(PendingUpdateTask task) = 0;
  virtual QCoro::Task<Result<Unit>> clear() = 0;
  virtual QCoro::Task<Result<std::optional<QDateTime>>> loadSnoozeUntil() = 0;
  virtual QCoro::Task<Result<Unit>> saveSnoozeUntil(QDateTime time) = 0;
};

class UpdateDownloadTaskServiceImpl : public UpdateDownloadTaskService {
 public:
  explicit UpdateDownloadTaskServiceImpl(std::shared_ptr<UpdateDownloadTaskRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<std::optional<PendingUpdateTask>>> load() override;
  QCoro::Task<Result<Unit>> save(PendingUpdateTask task) override;
  QCoro::Task<Result<Unit>> clear() override;
  QCoro::Task<Result<std::optional<QDateTime>>> loadSnoozeUntil() override;
  QCoro::Task<Result<Unit>> saveSnoozeUntil(QDateTime time) override;

 private:
  std::shared_ptr<UpdateDownloadTaskRepository> repository_;
};

extern const Provider<std::shared_ptr<UpdateDownloadTaskRepository>> updateDownloadTaskRepositoryProvider;
// Typed by the interface, so users of the provider do not depend on the implementation class.
extern const Provider<std::shared_ptr<UpdateDownloadTaskService>> updateDownloadTaskServiceProvider;

}  // namespace zorva
