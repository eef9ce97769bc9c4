/*
 * Brings backend answers into the devices table, and drops those that arrive after the session has
 * changed. Each network operation takes a session number before its request and compares it before
 * it writes. Refreshing and renaming also share a lock, held over both the request and the write,
 * and failures leave through the repository error helpers.
 */
#include "feature/device/data/device_repository.h"

#include "core/data/repository_errors.h"
#include "core/database/app_database_provider.h"

namespace zorva {

void DeviceRepositoryImpl::saveDevices(const std::vector<DeviceModel>& devices) {
  try {
    dao_.saveDevices(devices);
  } catch (...) {
    throwUnexpected(std::current_exception());
  }
}

QCoro::Task<> DeviceRepositoryImpl::refresh() {
  // Held until the list is stored. Otherwise a list fetched before a rename could be written after
  // it and bring the old name back.
  auto guard = co_await lock_.lock();
  co_await fetchAndInsert();
}

QCoro::Task<> DeviceRepositoryImpl::fetchAndInsert() {
  // Taken before the request: a number taken after the wait would match the new account and let
  // the old one's list in.
  const int session = session_.take();
  std::vector<DeviceModel> devices;
  std::exception_ptr error;
  try {
    const auto dtos = co_await api_->listDevices();
    for (const auto& d : dtos) devices.push_back(DeviceModel::fromDto(d));
  } catch (...) {
    error = std::current_exception();
  }
  // Covers the request and the conversion; a failed write below is translated by saveDevices()
  // itself.
  if (error) throwRepositoryFailure(error);
  // Dropped silently: the list belongs to an account that is gone.
  if (session_.isCurrent(session)) saveDevices(devices);
}

QCoro::Task<> DeviceRepositoryImpl::unbindDevice(std::int64_t appVersionCode, QString appVersionName,
                                                 std::int64_t bindingId, QString deviceIdentifier,
                                                 QString deviceModel, QString osVersion, QString tzid) {
  const int session = session_.take();
  std::exception_ptr error;
  try {
    // The request's field order differs from this method's parameter order, and the fill is
    // positional, so the strings must be matched by hand.
    UnbindDeviceRequest request{deviceModel,    osVersion, appVersionCode,
                                appVersionName, tzid,      deviceIdentifier};
    co_await api_->unbindDevice(bindingId, request);
    // The rows of the next account are not touched by the previous one's answer.
    if (session_.isCurrent(session)) dao_.deleteDevice(bindingId);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

QCoro::Task<> DeviceRepositoryImpl::updateDeviceName(std::int64_t bindingId, QString name) {
  auto guard = co_await lock_.lock();
  const int session = session_.take();
  std::exception_ptr error;
  try {
    co_await api_->updateDeviceName(bindingId, UpdateDeviceNameRequest{name});
    // The local row changes once the backend has accepted the name; after a failed request the old
    // name stays.
    if (session_.isCurrent(session)) dao_.updateDeviceName(bindingId, name);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) throwRepositoryFailure(error);
}

const Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider(
    "deviceRepositoryProvider", [](Ref ref) -> std::shared_ptr<DeviceRepository> {
      return std::make_shared<DeviceRepositoryImpl>(
          ref.read(deviceApiProvider), ref.read(db::appDatabaseProvider), SessionStamp::of(ref.container()));
    });

}  // namespace zorva
