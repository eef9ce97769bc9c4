#include "core/network/http_client_provider.h"

#include "core/app_info/app_info.h"
#include "core/network/connectivity_interceptor.h"
#include "core/network/header_interceptor.h"
#include "core/network/network_settings.h"
#include "core/network/pow_challenge_interceptor.h"
#include "core/network/retry_interceptor.h"

namespace zorva {

const Provider<std::shared_ptr<rest::RestClient>> httpClientProvider("httpClientProvider", [](Ref ref) {
  const AppInfoEntity info = ref.watch(appInfoProvider).requireValue();
  const auto settings = ref.read(networkSettingsProvider);
  rest::BaseOptions base;
  base.baseUrl = settings.apiBaseUrl;
  base.connectTimeout = base.sendTimeout = base.receiveTimeout = Milliseconds(10'000);
  base.headers.set("User-Agent", info.userAgent());
  base.headers.set("Accept", "application/json");
  base.headers.set("Content-Type", "application/json");
  base.headers.set("X-Status-Key", settings.clientKey);
  auto client = std::make_shared<rest::RestClient>(base);
  if (settings.sslConfiguration) client->setSslConfiguration(*settings.sslConfiguration);
  client->addInterceptor(std::make_shared<ConnectivityInterceptor>(ref));
  client->addInterceptor(std::make_shared<HeaderInterceptor>());
  client->addInterceptor(std::make_shared<RetryInterceptor>(client, ref.read(networkClockProvider)));
  client->addInterceptor(std::make_shared<PowChallengeInterceptor>(client, ref));
  client->addInterceptor(ref.read(authInterceptorProvider));
  // Requests still running when the container goes must not come back into
  // it: their interceptors use its clock and providers. A rebuild leaves the
  // old client working for whoever still holds it.
  ref.onDispose([ref, weak = std::weak_ptr<rest::RestClient>(client)] {
    if (ref.mounted()) return;
    if (auto c = weak.lock()) c->close();
  });
  return client;
});

}  // namespace zorva
