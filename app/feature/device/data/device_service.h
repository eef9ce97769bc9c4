/*
 * Declares the device operations for callers that handle outcomes as values. Work goes down to the
 * repository and comes back as a Result, while the device list itself is delivered by
 * watchDevices().
 */
#pragma once

#include <memory>
#include <vector>

#include "core/error/result.h"
#include "feature/device/data/device_repository.h"

namespace zorva {

// The device repository's outcomes as Results; never throws.
class DeviceService {
 public:
  virtual ~DeviceService() = default;
  // Success means the fetch ran without an error, not that rows changed: a list that arrives after
  // a session change is dropped and still counts as success.
  virtual QCoro::Task<Result<Unit>> refresh() = 0;
  // Takes its arguments in the repository's order and passes them on unchanged.
  virtual QCoro::Task<Result<Unit>> unbindDevice(std::int64_t appVersionCode, QString appVersionName,
                                                 std::int64_t bindingId, QString deviceIdentifier,
                                                 QString deviceModel, QString osVersion, QString tzid) = 0;
  virtual QCoro::Task<Result<Unit>> updateDeviceName(std::int64_t bindingId, QString name) = 0;
  // Each list as a success; the first error once, then the end.
  virtual Stream<Result<std::vector<DeviceModel>>> watchDevices() = 0;
};

class DeviceServiceImpl : public DeviceService {
 public:
  explicit DeviceServiceImpl(std::shared_ptr<DeviceRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<Result<Unit>> refresh() override;
  QCoro::Task<Result<Unit>> unbindDevice(std::int64_t appVersionCode, QString appVersionName,
                                         std::int64_t bindingId, QString deviceIdentifier,
                                         QString deviceModel, QString osVersion, QString tzid) override;
  QCoro::Task<Result<Unit>> updateDeviceName(std::int64_t bindingId, QString name) override;
  Stream<Result<std::vector<DeviceModel>>> watchDevices() override;

 private:
  // Shared, because running calls hold their own copies and may outlast this service.
  std::shared_ptr<DeviceRepository> repository_;
};

extern const Provider<std::shared_ptr<DeviceService>> deviceServiceProvider;

}  // namespace zorva
