/*
 * Carries the two app-version calls to the REST client. The version query goes out as a GET and
 * its body is parsed through onWorker; the dismissal is a POST whose answer is ignored. Exceptions
 * from either step pass to the caller.
 */
#include "feature/app_update/data/app_version_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<AppVersionsResponseDto> AppVersionApi::getAppVersions(AppVersionsRequestDto request) {
  // The local copy keeps the client alive while the coroutine is suspended, even if this object
  // goes first.
  auto client = client_;
  // The channel is "beta" or "stable", so it needs no escaping.
  const QString path = QStringLiteral("/api/v1/public/app/versions?versionCode=%1&channel=%2")
                           .arg(request.versionCode)
                           .arg(appVersionChannelWire(request.channel));
  const auto response = co_await client->fetch(jsonRequest("GET", path));
  co_return co_await onWorker([body = response.body] { return AppVersionsResponseDto::fromJsonText(body); });
}

QCoro::Task<> AppVersionApi::createAppVersionDismissal(AppVersionDismissalRequest request) {
  auto client = client_;
  co_await client->fetch(jsonRequest("POST", "/api/v1/private/devices/app-version-dismissals", request.toJson()));
}

const Provider<std::shared_ptr<AppVersionApi>> appVersionApiProvider(
    "appVersionApiProvider", [](Ref ref) { return std::make_shared<AppVersionApi>(ref.watch(httpClientProvider)); },
    Lifetime::autoDispose);

}  // namespace zorva
