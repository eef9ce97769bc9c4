#pragma once

#include <vector>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/device/data/device_service.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The bound devices for every device view: the stored list, refreshed once
// in the background when first built, and the unbind and rename actions.
class DeviceController : public AsyncNotifier<std::vector<DeviceModel>>,
                         public PresLogger<DeviceController>,
                         public std::enable_shared_from_this<DeviceController> {
 public:
  QCoro::Task<std::vector<DeviceModel>> build() override;

  QCoro::Task<> refresh();
  QCoro::Task<Result<Unit>> unbindOtherDevice(std::int64_t bindingId);
  QCoro::Task<Result<Unit>> updateDeviceName(std::int64_t bindingId, QString name);

  struct Run;

 private:
  static QCoro::Task<> refreshOnBuild(std::shared_ptr<DeviceService> service,
                                      std::weak_ptr<DeviceController> self);
};

extern const AsyncNotifierProvider<DeviceController> deviceControllerProvider;

}  // namespace zorva
