/*
 * Sends the device calls through the shared REST client and turns the list answer into DTOs; the
 * two changing calls do not look at the answer.
 */
#include "feature/device/data/device_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<std::vector<ListDevicesDto>> DeviceApi::listDevices() {
  // This copy in the coroutine frame keeps the client alive during the request, even if the
  // DeviceApi goes first.
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("GET", "/api/v1/private/devices"));
  co_return co_await readJson<std::vector<ListDevicesDto>>(response, [](const json::Json& body) {
    if (!body.is_array()) throw std::invalid_argument("the device list is not a list");
    std::vector<ListDevicesDto> out;
    // An exception from one entry ends the whole read, so no partial list is returned; an empty
    // array gives an empty vector.
    for (const auto& d : body) out.push_back(ListDevicesDto::fromJson(d));
    return out;
  });
}

QCoro::Task<> DeviceApi::unbindDevice(std::int64_t bindingId, UnbindDeviceRequest request) {
  auto client = client_;
  // Binding 42 becomes DELETE /api/v1/private/devices/42.
  co_await client->fetch(
      jsonRequest("DELETE", "/api/v1/private/devices/" + QString::number(bindingId), request.toJson()));
}

QCoro::Task<> DeviceApi::updateDeviceName(std::int64_t bindingId, UpdateDeviceNameRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest(
      "PATCH", "/api/v1/private/devices/" + QString::number(bindingId) + "/name", request.toJson()));
}

const Provider<std::shared_ptr<DeviceApi>> deviceApiProvider("deviceApiProvider", [](Ref ref) {
  return std::make_shared<DeviceApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
