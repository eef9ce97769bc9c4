/*
 * Works out the backend address and client key for the current environment and tracks whether the
 * machine is online. Build values are the base, and process variables can replace them only in
 * dev; the result is checked before anyone can use it. The connectivity flag lives in its own
 * provider, and a separate bridge provider feeds it from the notifier.
 */
#include "core/network/network_settings.h"

#include <QRegularExpression>
#include <QUrl>
#include <stdexcept>

#include "core/connectivity/connectivity_notifier.h"

#ifndef ZORVA_API_BASE_URL
// Applies only when the build does not define its own value.
#define ZORVA_API_BASE_URL "https://api.zorvavpn.com"
#endif
#ifndef ZORVA_CLIENT_KEY
#define ZORVA_CLIENT_KEY "5f2b8c1e9a7d4306b1e8c2f94a6d0b37e5c19f28a4b6d7e0c3f1a9b8d2e6c4f0"
#endif

namespace zorva {

NetworkSettings NetworkSettings::fromBuild(Environment environment, const QProcessEnvironment& process) {
  return resolve(environment, QStringLiteral(ZORVA_API_BASE_URL), QStringLiteral(ZORVA_CLIENT_KEY), process);
}

NetworkSettings NetworkSettings::resolve(Environment environment, const QString& buildBaseUrl,
                                         const QString& buildClientKey, const QProcessEnvironment& process) {
  const bool dev = environment == Environment::dev;
  auto pick = [&](const char* name, const QString& built) {
    // Outside dev the process environment is not consulted at all. In dev an unset or
    // whitespace-only variable trims to empty and the build value is used.
    const QString value = dev ? process.value(name).trimmed() : QString();
    return value.isEmpty() ? built : value;
  };
  NetworkSettings s;
  s.apiBaseUrl = pick("ZORVA_API_BASE_URL", buildBaseUrl);
  s.clientKey = pick("ZORVA_CLIENT_KEY", buildClientKey);

  // Request paths are appended to this text, so a query or fragment would swallow them. Plain http
  // passes only in dev.
  const QUrl url(s.apiBaseUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool https = scheme == QLatin1String("https");
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
      url.hasFragment() || !(https || (dev && scheme == QLatin1String("http"))))
    throw std::invalid_argument(
        dev ? "The API base URL must be an http or https origin."
            : "The API base URL must be an https origin outside the dev environment.");
  static const QRegularExpression key("^[0-9a-f]{64}$");
  if (!key.match(s.clientKey).hasMatch())
    throw std::invalid_argument("The client key must be 64 lowercase hexadecimal characters.");
  return s;
}

QString staticDownloadBaseFromEnvironment(Environment environment, const QProcessEnvironment& process) {
  // Returning before the variable is read means a malformed value cannot throw outside dev.
  if (environment != Environment::dev) return {};
  const QString value = process.value("ZORVA_STATIC_BASE_URL").trimmed();
  if (value.isEmpty()) return {};
  const QUrl url(value, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw std::invalid_argument("The static download base must be an http or https address.");
  return value;
}

const Provider<QString> staticDownloadBaseProvider("staticDownloadBaseProvider", [](Ref ref) {
  return staticDownloadBaseFromEnvironment(ref.read(environmentProvider));
});

const Provider<NetworkSettings> networkSettingsProvider("networkSettingsProvider", [](Ref ref) {
  return NetworkSettings::fromBuild(ref.read(environmentProvider));
});

// Hands out a pointer to the system clock; callers do not own it.
const Provider<Clock*> networkClockProvider("networkClockProvider", [](Ref) { return &Clock::system(); });

const StateProvider<bool> networkConnectedProvider("networkConnectedProvider", [](Ref) { return true; });

// The subscription is set up when this provider is created. Until then the connected flag keeps
// its initial true.
const Provider<bool> networkConnectivityBridgeProvider("networkConnectivityBridgeProvider", [](Ref ref) {
  ref.listen(
      connectivityNotifierProvider,
      [ref](const auto&, const AsyncValue<LinkList>& links) {
        // Without a value the machine counts as online, as the notifier itself does.
        const bool online = !links.hasValue() || ConnectivityNotifier::isOnline(*links.valueOrNull());
        // Written only on a change, so repeated reports with the same outcome leave the flag
        // alone.
        if (ref.read(networkConnectedProvider) != online)
          networkConnectedProvider.set(ref.container(), online);
      },
      true);
  // The value carries no information; the provider exists for its subscription.
  return true;
});

}  // namespace zorva
