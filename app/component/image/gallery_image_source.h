#pragma once
// Where the gallery's pictures come from. Network addresses go through one
// shared loader (memory cache, decoding on a worker, 3 retries 100 ms apart,
// no bearer token: image hosts are not our API). Anything else is a local
// path, and entries come from the backend, so only a regular file within the
// image reader's allocation limit is read, and only on a worker: a FIFO or a
// device named by a server text never blocks the UI thread.
#include <QCache>
#include <QImage>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace zorva {

class GalleryImageSource {
 public:
  static constexpr int kRetries = 3;
  static constexpr std::chrono::milliseconds kRetryDelay{100};

  static GalleryImageSource& shared();

  // "http://" or "https://", case-sensitive; everything else is a file path.
  static bool isNetworkPath(const QString& path);

  // The decoded image; throws when the last attempt fails.
  QCoro::Task<QImage> loadNetwork(QUrl url);
  // The decoded image, or a null image for anything that is not a readable
  // regular image file within the limit.
  static QCoro::Task<QImage> loadLocal(QString path);

  void clearCache() { cache_.clear(); }
  int requestsSent() const { return requests_; }

 private:
  GalleryImageSource();
  QNetworkAccessManager* network_;
  QCache<QString, QImage> cache_;
  int requests_ = 0;
};

}  // namespace zorva
