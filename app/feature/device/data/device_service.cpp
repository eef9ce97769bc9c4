/*
 * Wraps each repository call so that callers get a Result instead of an exception. The coroutine
 * methods hand ServiceErrorHandler a function that starts the work, with done() supplying the
 * value a Result needs; watchDevices() does the same for a stream.
 */
#include "feature/device/data/device_service.h"

#include "core/error/service_error_handler.h"

namespace zorva {
namespace {

// Gives a task without a value the Unit that safeCall<Unit> expects. An exception from the work
// passes through the co_await unchanged and reaches the handler.
QCoro::Task<Unit> done(QCoro::Task<> work) {
  co_await std::move(work);
  co_return Unit{};
}

}  // namespace

QCoro::Task<Result<Unit>> DeviceServiceImpl::refresh() {
  // The local copy keeps the repository alive until the awaited work ends, even if this service is
  // destroyed meanwhile.
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository] { return done(repository->refresh()); });
}

QCoro::Task<Result<Unit>> DeviceServiceImpl::unbindDevice(std::int64_t appVersionCode, QString appVersionName,
                                                          std::int64_t bindingId, QString deviceIdentifier,
                                                          QString deviceModel, QString osVersion,
                                                          QString tzid) {
  auto repository = repository_;
  // Captures the local repository and the arguments by value, and not this, since no member is
  // named inside.
  co_return co_await ServiceErrorHandler::safeCall<Unit>([=] {
    return done(repository->unbindDevice(appVersionCode, appVersionName, bindingId, deviceIdentifier,
                                         deviceModel, osVersion, tzid));
  });
}

QCoro::Task<Result<Unit>> DeviceServiceImpl::updateDeviceName(std::int64_t bindingId, QString name) {
  auto repository = repository_;
  co_return co_await ServiceErrorHandler::safeCall<Unit>(
      [repository, bindingId, name] { return done(repository->updateDeviceName(bindingId, name)); });
}

Stream<Result<std::vector<DeviceModel>>> DeviceServiceImpl::watchDevices() {
  auto repository = repository_;
  return ServiceErrorHandler::safeStream<std::vector<DeviceModel>>(
      [repository] { return repository->watchDevices(); });
}

const Provider<std::shared_ptr<DeviceService>> deviceServiceProvider(
    "deviceServiceProvider", [](Ref ref) -> std::shared_ptr<DeviceService> {
      return std::make_shared<DeviceServiceImpl>(ref.watch(deviceRepositoryProvider));
    });

}  // namespace zorva
