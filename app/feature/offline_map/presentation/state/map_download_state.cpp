/*
 * Gives the download state a hash over theme, progress and source, and a readable text form.
 */
#include "feature/offline_map/presentation/state/map_download_state.h"

#include <QHash>
#include <functional>

namespace zorva {

std::size_t MapDownloadState::hash() const {
  std::size_t h = static_cast<std::size_t>(enumIndex(theme));
  h = h * 31 + std::hash<double>()(progress);
  // Hashes the address, to agree with operator==, which compares the pointers: two attempts at one
  // theme with equal progress remain different states.
  h = h * 31 + std::hash<const void*>()(cancelToken.get());
  return h;
}

QString MapDownloadState::toString() const {
  const QString token = cancelToken ? QStringLiteral("CancelToken@%1").arg(quintptr(cancelToken.get()), 0, 16)
                                    : QStringLiteral("null");
  return "MapDownloadState(theme: " + enumText(theme) + ", progress: " + QString::number(progress) +
         ", cancelToken: " + token + ")";
}

}  // namespace zorva
