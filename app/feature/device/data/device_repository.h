/*
 * Declares the repository that joins the device endpoints to the local table, as an interface and
 * its implementation. Callers change data through the coroutine methods and see the outcome
 * through watchDevices(), which reads the table alone, so a refresh reaches the screen by way of
 * the database.
 */
#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/database/app_database.h"
#include "core/network/session_stamp.h"
#include "feature/device/data/device_api.h"
#include "feature/device/data/device_dao.h"
#include "platform/async/async_mutex.h"
#include "platform/state/provider.h"

namespace zorva {

// Keeps the devices table in step with the backend. Every operation but
// watchDevices throws FailureException.
class DeviceRepository {
 public:
  virtual ~DeviceRepository() = default;
  // Replaces the stored list; runs synchronously, so it can join a caller's transaction.
  virtual void saveDevices(const std::vector<DeviceModel>& devices) = 0;
  // Returns no list: the fetched devices show up in the watchDevices() stream once they are
  // stored.
  virtual QCoro::Task<> refresh() = 0;
  // bindingId names the device to remove, and the other arguments fill the request body. Several
  // neighbours share a type, so a swapped pair compiles unnoticed.
  virtual QCoro::Task<> unbindDevice(std::int64_t appVersionCode, QString appVersionName,
                                     std::int64_t bindingId, QString deviceIdentifier, QString deviceModel,
                                     QString osVersion, QString tzid) = 0;
  virtual QCoro::Task<> updateDeviceName(std::int64_t bindingId, QString name) = 0;
  virtual Stream<std::vector<DeviceModel>> watchDevices() = 0;
};

class DeviceRepositoryImpl : public DeviceRepository {
 public:
  DeviceRepositoryImpl(std::shared_ptr<DeviceApi> api, std::shared_ptr<db::AppDatabase> database,
                       SessionStamp session = {})
      : api_(std::move(api)),
        database_(std::move(database)),
        dao_(*database_),
        session_(std::move(session)) {}

  void saveDevices(const std::vector<DeviceModel>& devices) override;
  QCoro::Task<> refresh() override;
  QCoro::Task<> unbindDevice(std::int64_t appVersionCode, QString appVersionName, std::int64_t bindingId,
                             QString deviceIdentifier, QString deviceModel, QString osVersion,
                             QString tzid) override;
  QCoro::Task<> updateDeviceName(std::int64_t bindingId, QString name) override;
  Stream<std::vector<DeviceModel>> watchDevices() override { return dao_.watchDevices(); }

 private:
  // The body of refresh(), which must hold lock_ while this runs; it does not take the lock
  // itself.
  QCoro::Task<> fetchAndInsert();
  std::shared_ptr<DeviceApi> api_;
  // Declared before dao_, which is built from a reference to it: members are initialised in this
  // order and destroyed in reverse, so the database pointer outlasts the DAO.
  std::shared_ptr<db::AppDatabase> database_;
  DeviceDao dao_;
  SessionStamp session_;
  AsyncMutex lock_;
};

extern const Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider;

}  // namespace zorva
