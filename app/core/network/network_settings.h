#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// Build settings of the backend connection. The client key travels as
// "X-Status-Key" on every backend request; it is a build setting, not code.
struct NetworkSettings {
  QString apiBaseUrl;
  QString clientKey;
  // Extra trust for HTTPS (tests trust their own certificate authority).
  std::optional<QSslConfiguration> sslConfiguration;

  // ZORVA_API_BASE_URL / ZORVA_CLIENT_KEY at build time, overridable by the
  // same names in the environment for development runs.
  static NetworkSettings fromBuild();
};

extern const Provider<NetworkSettings> networkSettingsProvider;

// Clock for the client's waits (retries, refresh timers, back-offs).
extern const Provider<Clock*> networkClockProvider;

// Minimal connectivity source until the foundation's connectivity notifier
// lands: true while connected or unknown.
extern const StateProvider<bool> networkConnectedProvider;

}  // namespace zorva
