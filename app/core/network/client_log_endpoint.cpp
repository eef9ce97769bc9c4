/*
 * Compares only the path, so host and query do not matter, but a trailing slash prevents a match.
 */
#include "core/network/client_log_endpoint.h"

#include <QUrl>

namespace zorva {

bool isClientLogEndpoint(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl);
  const QString path = url.isValid() ? url.path() : pathOrUrl;
  return path == QLatin1String("/api/v1/private/client-logs") ||
         path == QLatin1String("/api/v1/private/client-logs/batch");
}

}  // namespace zorva
