#pragma once

#include <QProcessEnvironment>
#include <QSslConfiguration>
#include <QString>
#include <optional>

#include "core/app_info/environment.h"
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

  // ZORVA_API_BASE_URL / ZORVA_CLIENT_KEY at build time. Only the dev
  // environment takes the same names from the process environment: elsewhere
  // they would send the user's tokens wherever the environment points.
  // Throws std::invalid_argument for a base URL that is not https outside dev
  // or a client key that is not 64 lowercase hexadecimal characters.
  static NetworkSettings fromBuild(
      Environment environment, const QProcessEnvironment& process = QProcessEnvironment::systemEnvironment());
  static NetworkSettings resolve(Environment environment, const QString& buildBaseUrl,
                                 const QString& buildClientKey, const QProcessEnvironment& process);
};

// The static download base (host + "/static/app") when the dev environment
// sets ZORVA_STATIC_BASE_URL, else "" (the build's). Throws
// std::invalid_argument for a value that is not an http or https address.
QString staticDownloadBaseFromEnvironment(Environment environment,
                                          const QProcessEnvironment& process = QProcessEnvironment::systemEnvironment());
extern const Provider<QString> staticDownloadBaseProvider;

// The build's settings for the current environment; start-up reads it early
// so that refused settings stop the start.
extern const Provider<NetworkSettings> networkSettingsProvider;

// Clock for the client's waits (retries, refresh timers, back-offs).
extern const Provider<Clock*> networkClockProvider;

// Minimal connectivity source until the foundation's connectivity notifier
// lands: true while connected or unknown.
extern const StateProvider<bool> networkConnectedProvider;

// Keeps networkConnectedProvider in step with the connectivity notifier; the
// start-up's connectivity step creates it.
extern const Provider<bool> networkConnectivityBridgeProvider;

}  // namespace zorva
