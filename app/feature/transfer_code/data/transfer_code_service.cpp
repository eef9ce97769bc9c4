/*
 * Obtains a transfer code from the backend through three layers. The service gathers app, device
 * and time zone data into a request, the repository reduces the response to the model and converts
 * errors, and the API class sends the POST and parses the reply. Errors travel as exceptions up to
 * the service, where safeCall() wraps the outcome in a Result. The providers at the end build the
 * layers on top of each other.
 */
#include "feature/transfer_code/data/transfer_code_service.h"

#include "core/app_info/app_info.h"
#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/data/repository_errors.h"
#include "core/error/service_error_handler.h"
#include "core/network/http_client_provider.h"
#include "feature/user/data/user_service.h"

namespace zorva {
namespace {

// A free coroutine with parameters taken by value: its frame owns all it needs, so it does not
// depend on the service object staying alive.
QCoro::Task<TransferCodeModel> generate(std::shared_ptr<TransferCodeRepository> repository,
                                        AppInfoEntity info, TimeZoneLookup tz) {
  GenerateTransferCodeRequestDto r;
  // The lookup runs for each request, so a time zone changed while the app is open is picked up.
  r.tzid = tz();
  r.appVersionCode = positiveVersionCode(info.buildNumber);
  r.appVersionName = info.version;
  r.deviceIdentifier = info.deviceIdentifier;
  r.deviceModel = info.deviceModel;
  r.distributionChannel = resolveTransferCodeDistributionChannel(info);
  r.osType = OsType::windows;
  r.osVersion = info.operatingSystemVersion;
  co_return co_await repository->generateTransferCode(r);
}

}  // namespace

// Only the two Google Play channels are decided here: androidGooglePlay gives "GOOGLE_PLAY". Any
// other channel gets the name used for account deletion, so a change there changes this request
// too.
QString resolveTransferCodeDistributionChannel(const AppInfoEntity& appInfo) {
  switch (appInfo.release) {
    case DistributionChannel::androidGooglePlay:
      return "GOOGLE_PLAY";
    case DistributionChannel::androidGooglePlayTest:
      return "GOOGLE_PLAY_TEST";
    default:
      return resolveAccountDeletionDistributionChannel(appInfo);
  }
}

QCoro::Task<GenerateTransferCodeResponseDto> TransferCodeApi::generateTransferCode(
    GenerateTransferCodeRequestDto request) {
  // The local copy keeps the client alive while the request is suspended, even if this object is
  // destroyed.
  auto client = client_;
  const auto response =
      co_await client->fetch(jsonRequest("POST", "/api/v1/private/auth/transfer-codes", request.toJson()));
  co_return co_await readJson<GenerateTransferCodeResponseDto>(response, GenerateTransferCodeResponseDto::fromJson);
}

QCoro::Task<TransferCodeModel> TransferCodeRepositoryImpl::generateTransferCode(
    GenerateTransferCodeRequestDto request) {
  std::exception_ptr error;
  try {
    co_return TransferCodeModel::fromDto(co_await api_->generateTransferCode(request));
  } catch (...) {
    error = std::current_exception();
  }
  // Control gets here only after a failure, and there is no co_return after it, so this call has
  // to throw.
  throwRepositoryFailure(error);
}

QCoro::Task<Result<TransferCodeModel>> TransferCodeServiceImpl::generateTransferCode() {
  // The lambda captures copies instead of `this`, for the same reason that generate() takes
  // values.
  co_return co_await ServiceErrorHandler::safeCall<TransferCodeModel>(
      [repository = repository_, info = appInfo_, tz = timeZone_] { return generate(repository, info, tz); });
}

const Provider<std::shared_ptr<TransferCodeApi>> transferCodeApiProvider(
    "transferCodeApiProvider",
    [](Ref ref) { return std::make_shared<TransferCodeApi>(ref.watch(httpClientProvider)); });

const Provider<std::shared_ptr<TransferCodeRepository>> transferCodeRepositoryProvider(
    "transferCodeRepositoryProvider", [](Ref ref) -> std::shared_ptr<TransferCodeRepository> {
      return std::make_shared<TransferCodeRepositoryImpl>(ref.watch(transferCodeApiProvider));
    });

const Provider<std::shared_ptr<TransferCodeService>> transferCodeServiceProvider(
    "transferCodeServiceProvider", [](Ref ref) -> std::shared_ptr<TransferCodeService> {
      // The app info must already be loaded when this provider is first read, because the service
      // needs a concrete value.
      const AppInfoEntity info = ref.watch(appInfoProvider).requireValue();
      // The time zone lookup is read, not watched: a change of that provider does not rebuild the
      // service.
      return std::make_shared<TransferCodeServiceImpl>(ref.watch(transferCodeRepositoryProvider), info,
                                                       ref.read(localTimeZoneProvider));
    });

}  // namespace zorva
