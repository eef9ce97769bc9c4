#include "core/network/network_settings.h"

#include <QProcessEnvironment>

#ifndef ZORVA_API_BASE_URL
#define ZORVA_API_BASE_URL "https://api.zorvavpn.com"
#endif
#ifndef ZORVA_CLIENT_KEY
#define ZORVA_CLIENT_KEY "5f2b8c1e9a7d4306b1e8c2f94a6d0b37e5c19f28a4b6d7e0c3f1a9b8d2e6c4f0"
#endif

namespace zorva {

NetworkSettings NetworkSettings::fromBuild() {
  const auto env = QProcessEnvironment::systemEnvironment();
  NetworkSettings s;
  s.apiBaseUrl = env.value("ZORVA_API_BASE_URL", QStringLiteral(ZORVA_API_BASE_URL));
  s.clientKey = env.value("ZORVA_CLIENT_KEY", QStringLiteral(ZORVA_CLIENT_KEY));
  return s;
}

const Provider<NetworkSettings> networkSettingsProvider("networkSettingsProvider",
                                                        [](Ref) { return NetworkSettings::fromBuild(); });

const Provider<Clock*> networkClockProvider("networkClockProvider", [](Ref) { return &Clock::system(); });

const StateProvider<bool> networkConnectedProvider("networkConnectedProvider", [](Ref) { return true; });

}  // namespace zorva
