/*
 * Declares the HTTP side of the device list: coroutine calls over one shared REST client, virtual
 * so that a subclass can replace them.
 */
#pragma once

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/device/data/device_requests.h"
#include "feature/device/data/list_devices_dto.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The bound-device endpoints. Throws rest::RestException for a failed
// exchange and std::invalid_argument for an unreadable answer.
class DeviceApi {
 public:
  explicit DeviceApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~DeviceApi() = default;
  virtual QCoro::Task<std::vector<ListDevicesDto>> listDevices();
  // The id goes into the path and the request into the body; both are taken by value, so the
  // coroutine owns them while it is suspended.
  virtual QCoro::Task<> unbindDevice(std::int64_t bindingId, UnbindDeviceRequest request);
  virtual QCoro::Task<> updateDeviceName(std::int64_t bindingId, UpdateDeviceNameRequest request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<DeviceApi>> deviceApiProvider;

}  // namespace zorva
