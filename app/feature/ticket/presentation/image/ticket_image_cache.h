#pragma once
// Ticket images on the backend's image host, and the local files of messages
// being sent, decoded at the width they are shown at.
//
// Network work (requests, the disk cache's file reads) runs on one worker
// thread with its own QNetworkAccessManager and QNetworkDiskCache; decoding
// runs there too (network) or on the thread pool (local files), so the UI
// thread neither reads files nor decodes. Decoded images sit in a memory LRU
// keyed by (source, decode width). Requests carry no bearer token: the image
// host is not our API. Each load retries 3 times, 100 ms apart.
#include <QImage>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zorva {

class TicketImageCache {
 public:
  static constexpr int kRetries = 3;
  static constexpr std::chrono::milliseconds kRetryDelay{100};
  // Largest answer read from the image host.
  static constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;

  // True for an http or https URI (scheme in any case); false for paths, the
  // empty text and anything that does not parse.
  static bool isNetworkImage(const QString& text);
  // Whether a network image may be fetched: https, or http to this machine's
  // loopback (never across a network in the clear), and no user info.
  static bool isFetchable(const QString& text);

  // The decoded image if it is in memory; a null image otherwise.
  static QImage cached(const QString& source, std::optional<int> cacheWidth);
  // The image decoded at cacheWidth physical pixels (height by aspect
  // ratio; never scaled up), or whole; throws when the last attempt failed
  // or the address is not fetchable.
  static QCoro::Task<QImage> network(QString url, std::optional<int> cacheWidth);
  // A regular local image file, decoded on a worker; a null image for
  // anything else (a missing file, a folder, a FIFO, a device, a non-image).
  static QCoro::Task<QImage> local(QString path, std::optional<int> cacheWidth);

  // Never fails; does nothing for a text that is not a network image.
  static QCoro::Task<> precacheNetworkImage(QString url, std::optional<int> cacheWidth);
  // Two at a time: (1, 2), then (3, 4), ... over a copy of the list.
  static QCoro::Task<> precacheNetworkImages(QStringList urls, std::optional<int> cacheWidth);

  // The disk cache's folder; takes effect before the first network load.
  static void setDiskCacheDirectory(const QString& folder);
  // Empties the memory cache (tests; the disk cache stays).
  static void clearMemory();
  // Images decoded so far, by both paths (tests and benches).
  static int decodeCount();
};

}  // namespace zorva
