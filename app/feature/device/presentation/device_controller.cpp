/*
 * Keeps the device list in step with the service's watch stream and passes refresh, unbind and
 * rename requests on to the service. build() starts a background refresh, then subscribes: the
 * first item settles the future that build() awaits, and later items replace the state directly.
 * The outcome of a refresh is only logged, so new data reaches the views through the stream.
 * Unbind and rename hand their Result to the caller and leave the state alone.
 */
#include "feature/device/presentation/device_controller.h"

#include "core/app_info/app_info.h"
#include "core/error/app_failures.h"
#include "core/error/service_error_handler.h"
#include "platform/async/completer.h"
#include "platform/async/detached_task.h"
#include "platform/os/time_zone.h"

namespace zorva {
namespace {

// Ends a build() that is still waiting for its first item when the provider is disposed; without
// it that coroutine would have nothing left to wake it.
struct BuildSuperseded : std::runtime_error {
  BuildSuperseded() : std::runtime_error("the device controller was rebuilt") {}
};

QCoro::Task<Unit> unbind(std::shared_ptr<DeviceService> service, ProviderContainer* c,
                         std::int64_t bindingId) {
  const AppInfoEntity info = co_await readFuture(*c, appInfoProvider);
  const QString tzid = c->read(localTimeZoneProvider)();
  bool ok = false;
  const qlonglong versionCode = info.buildNumber.trimmed().toLongLong(&ok);
  // Parsing comes before the request, so nothing is sent for a bad number: " 42 " is trimmed to
  // 42, while "42a" or an empty text leaves ok false.
  if (!ok) throw std::invalid_argument("the build number is not an integer");
  const auto result =
      co_await service->unbindDevice(versionCode, info.version, bindingId, info.deviceIdentifier,
                                     info.deviceModel, info.operatingSystemVersion, tzid);
  co_return result.resolveOrThrow();
}

}  // namespace

// Shared by the coroutine, the dispose callback and the stream listener, so it lives until the
// last of them lets go.
struct DeviceController::Run {
  Completer<std::vector<DeviceModel>> first;
  bool firstDelivered = false;
  Subscription subscription;
};

QCoro::Task<std::vector<DeviceModel>> DeviceController::build() {
  auto run = std::make_shared<Run>();
  auto service = ref().container().read(deviceServiceProvider);
  std::weak_ptr<DeviceController> weak = weak_from_this();
  ref().onDispose([run] {
    run->subscription.cancel();
    run->first.completeError(BuildSuperseded());
  });
  startTask("device_controller: refreshOnBuild", refreshOnBuild(service, weak));
  run->subscription =
      service->watchDevices().listen([run, weak](const Result<std::vector<DeviceModel>>& item) {
        // The first item becomes build()'s own result or exception. Setting the state here as well
        // would deliver it twice.
        if (!run->firstDelivered) {
          run->firstDelivered = true;
          if (item.isError()) {
            run->first.completeError(FailureException(item.failureOrNull()));
          } else {
            run->first.complete(item.value());
          }
          return;
        }
        // A weak pointer, so the subscription does not keep a dropped controller alive.
        auto self = weak.lock();
        if (!self) return;
        if (item.isError()) {
          self->setState(AsyncValue<std::vector<DeviceModel>>::error(
              std::make_exception_ptr(FailureException(item.failureOrNull()))));
        } else {
          self->setState(AsyncValue<std::vector<DeviceModel>>::data(item.value()));
        }
      });
  auto first = run->first;
  co_return co_await first.wait();
}

QCoro::Task<> DeviceController::refreshOnBuild(std::shared_ptr<DeviceService> service,
                                               std::weak_ptr<DeviceController> self) {
  // Static, with the service passed in, so the request can finish after the controller is gone;
  // then the result is not even logged.
  const auto result = co_await service->refresh();
  auto s = self.lock();
  if (!s) co_return;
  if (result.isError()) {
    s->logger().warning("refresh on enter failed: " + result.failure().toString());
  } else {
    s->logger().debug("Devices refreshed on build");
  }
}

QCoro::Task<> DeviceController::refresh() {
  auto service = ref().container().read(deviceServiceProvider);
  const auto result = co_await service->refresh();
  if (result.isError()) logger().error("Failed to refresh devices: " + result.failure().toString());
}

QCoro::Task<Result<Unit>> DeviceController::unbindOtherDevice(std::int64_t bindingId) {
  auto service = ref().container().read(deviceServiceProvider);
  ProviderContainer* c = &ref().container();
  // The build number is parsed inside the safe call: a bad one is a failure, not a throw.
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [service, c, bindingId] { return unbind(service, c, bindingId); });
}

QCoro::Task<Result<Unit>> DeviceController::updateDeviceName(std::int64_t bindingId, QString name) {
  auto service = ref().container().read(deviceServiceProvider);
  co_return co_await service->updateDeviceName(bindingId, name.trimmed());
}

const AsyncNotifierProvider<DeviceController> deviceControllerProvider("deviceControllerProvider");

}  // namespace zorva
