/*
 * Loads pictures for the gallery as coroutines, from the network with a memory cache and retries,
 * or from local files. Reading of files and decoding run on QtConcurrent workers, while the cache
 * and the request counter stay with the calling thread and have no lock. A network failure ends in
 * an exception, a local one in a null image.
 */
#include "component/image/gallery_image_source.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrent>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

namespace zorva {
namespace {

// 64 MB of decoded pictures stay in memory.
constexpr int kCacheBytes = 64 * 1024 * 1024;

// Uses nothing but its argument, so it can run on a worker. Auto-transform applies the orientation
// stored in the picture; undecodable bytes give a null image.
QImage decodeLimited(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

// The reader's limit is in megabytes: 256 becomes 268435456 bytes.
qint64 readerLimitBytes() { return static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024; }

QImage readRegularFile(const QString& path) {
  std::error_code ec;
  const std::filesystem::path p(path.toStdString());
  // The type is checked before the open, since opening a FIFO can wait for a writer. status
  // follows symbolic links, so a link to a regular file passes.
  const auto status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return {};
  const auto size = std::filesystem::file_size(p, ec);
  if (ec || static_cast<qint64>(size) > readerLimitBytes()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return decodeLimited(file.read(readerLimitBytes()));
}

}  // namespace

GalleryImageSource& GalleryImageSource::shared() {
  // Never deleted, so a load that is still suspended keeps a valid object.
  static GalleryImageSource* source = new GalleryImageSource();
  return *source;
}

GalleryImageSource::GalleryImageSource() : network_(new QNetworkAccessManager()), cache_(kCacheBytes) {}

bool GalleryImageSource::isNetworkPath(const QString& path) {
  return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

QCoro::Task<QImage> GalleryImageSource::loadNetwork(QUrl url) {
  const QString key = url.toString();
  if (const QImage* hit = cache_.object(key)) co_return *hit;
  QString lastError;
  // With kRetries at 3 this makes up to four requests. A reply that does not decode is retried
  // just like a network error.
  for (int attempt = 0; attempt <= kRetries; ++attempt) {
    if (attempt > 0) {
      QTimer wait;
      wait.setSingleShot(true);
      wait.start(kRetryDelay);
      co_await wait;
    }
    // A plain request: no Authorization header ever reaches an image host.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    ++requests_;
    std::unique_ptr<QNetworkReply> reply(network_->get(request));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) {
      lastError = reply->errorString();
      continue;
    }
    const QByteArray bytes = reply->readAll();
    const QImage image = co_await QtConcurrent::run(decodeLimited, bytes);
    if (image.isNull()) {
      lastError = QStringLiteral("not an image");
      continue;
    }
    // The cost is the decoded size: a 4000 by 3000 picture at 4 bytes a pixel takes 48000000 of
    // the 67108864 allowed, so a second one pushes out the first. QCache owns the inserted copy
    // and may drop it at once if it is too large, so the local image is returned.
    cache_.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    co_return image;
  }
  throw std::runtime_error("image load failed: " + lastError.toStdString());
}

QCoro::Task<QImage> GalleryImageSource::loadLocal(QString path) {
  co_return co_await QtConcurrent::run(readRegularFile, path);
}

}  // namespace zorva
