/*
 * Loads ticket images from the network or from disk, decodes them near display width and keeps the
 * results in one memory cache. A network load checks memory, then the address, then joins a
 * running load for the same key or queues one on the image thread; the answer comes back through a
 * QPromise and the awaiting coroutine stores it. A local load decodes on the thread pool and is
 * stored the same way. The memory cache and the table of running loads take no lock, so the calls
 * that touch them belong on one thread.
 */
#include "feature/ticket/presentation/image/ticket_image_cache.h"

#include <QBuffer>
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QHostAddress>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include <qcoro/qcorofuture.h>

namespace zorva {

namespace {

// Atomic because the image thread and the pool threads both count here.
std::atomic<int> gDecodes{0};

// No width and width 0 share a key, which fits: decodeScaled leaves the size alone for both.
QString cacheKey(const QString& source, std::optional<int> width) {
  return source + QLatin1Char('@') + QString::number(width.value_or(0));
}

// Decodes at the wanted width; the reader scales while decoding, so a large
// picture never exists at full size.
QImage decodeScaled(QImageReader& reader, std::optional<int> width) {
  if (width && *width > 0) {
    // Shrinks but never enlarges: 4000x3000 at width 400 becomes 400x300. A very flat 4000x3 would
    // round to height 0, so the height is held at 1 or more. If the format cannot tell its size
    // beforehand, the picture is decoded whole.
    const QSize full = reader.size();
    if (full.isValid() && full.width() > *width) {
      const int h = std::max(1, int(std::lround(double(full.height()) * *width / full.width())));
      reader.setScaledSize(QSize(*width, h));
    }
  }
  QImage image = reader.read();
  if (!image.isNull()) ++gDecodes;
  return image;
}

using ImagePromise = std::shared_ptr<QPromise<QImage>>;

// finish() is what wakes the waiters; the exception set before it is rethrown at their co_await.
void finishWithError(const ImagePromise& promise, const QString& text) {
  promise->setException(std::make_exception_ptr(std::runtime_error(text.toStdString())));
  promise->finish();
}

// Lives on the image thread: its QNetworkAccessManager, the disk cache and
// the decoding of answers.
class ImageFetcher : public QObject {
 public:
  explicit ImageFetcher(QString cacheFolder) : folder_(std::move(cacheFolder)) {}

  void fetch(const QUrl& url, std::optional<int> width, const ImagePromise& promise, int attempt) {
    // Created on the first fetch, not in the constructor, which runs on the caller's thread; the
    // manager must belong to the thread that uses it.
    if (!network_) {
      network_ = new QNetworkAccessManager(this);
      auto* disk = new QNetworkDiskCache(network_);
      disk->setCacheDirectory(folder_);
      disk->setMaximumCacheSize(200LL * 1024 * 1024);
      network_->setCache(disk);
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
      // abort() leads to finished with an error, so an oversized answer takes the same retry path
      // as a failed one.
      if (received > TicketImageCache::kMaxImageBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, width, promise, attempt] {
      reply->deleteLater();
      QString failure;
      if (reply->error() != QNetworkReply::NoError) {
        failure = QStringLiteral("image load failed: ") + reply->errorString();
      } else if (!TicketImageCache::isFetchable(reply->url().toString())) {
        // reply->url() is the address after redirects. The redirect policy still lets http lead to
        // http on another host, and such an answer is dropped here.
        failure = QStringLiteral("image load failed: redirected away from https");
      } else {
        const QByteArray bytes = reply->readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage image = decodeScaled(reader, width);
        if (!image.isNull()) {
          promise->addResult(std::move(image));
          promise->finish();
          return;
        }
        failure = QStringLiteral("not an image: ") + reader.errorString();
      }
      // attempt starts at 0, so 3 retries mean up to 4 requests. The promise stays unfinished in
      // between, and waiters see just the last outcome.
      if (attempt < TicketImageCache::kRetries) {
        QTimer::singleShot(TicketImageCache::kRetryDelay, this,
                           [this, url, width, promise, attempt] { fetch(url, width, promise, attempt + 1); });
        return;
      }
      finishWithError(promise, failure);
    });
  }

 private:
  QString folder_;
  QNetworkAccessManager* network_ = nullptr;
};

class ImageStore {
 public:
  static ImageStore& instance() {
    static ImageStore store;
    return store;
  }

  // The fetcher's network manager belongs to the image thread, so it is deleted there while that
  // event loop still runs. The thread quits after that, and must have ended before its QThread is
  // deleted.
  ~ImageStore() {
    if (!thread_) return;
    QMetaObject::invokeMethod(fetcher_, [f = fetcher_] { delete f; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
  }

  // Starts the thread on first use. folder_ is read at that moment, so later changes do not reach
  // the running fetcher.
  ImageFetcher* fetcher() {
    if (!thread_) {
      thread_ = new QThread();
      thread_->setObjectName(QStringLiteral("ticket-images"));
      QString folder = folder_;
      if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ticket_images");
      fetcher_ = new ImageFetcher(folder);
      fetcher_->moveToThread(thread_);
      thread_->start();
    }
    return fetcher_;
  }

  QCache<QString, QImage> memory{64 * 1024};  // KiB
  QHash<QString, QFuture<QImage>> inFlight;
  QString folder_;

 private:
  QThread* thread_ = nullptr;
  ImageFetcher* fetcher_ = nullptr;
};

void remember(const QString& key, const QImage& image) {
  // The cost is in KiB and at least 1: 200x200 at 4 bytes a pixel is 160000 bytes, cost 156.
  // QCache drops an image that costs more than its whole limit, so a later lookup can miss.
  ImageStore::instance().memory.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

QImage readLocalFile(const QString& path, std::optional<int> width) {
  std::error_code ec;
  const std::filesystem::path p(path.toStdString());
  // Checked before opening, since opening a FIFO could block the pool thread.
  if (!std::filesystem::is_regular_file(p, ec) || ec) return {};
  const auto size = std::filesystem::file_size(p, ec);
  if (ec || size > std::uintmax_t(QImageReader::allocationLimit()) * 1024 * 1024) return {};
  QImageReader reader(path);
  return decodeScaled(reader, width);
}

}  // namespace

bool TicketImageCache::isFetchable(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  // Plain http only where it never leaves the machine (the local test backend).
  if (url.scheme() != QLatin1String("http")) return false;
  if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  // Covers numeric loopback hosts. Names are not resolved, so any name but localhost gives a null
  // address and is refused.
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

bool TicketImageCache::isNetworkImage(const QString& text) {
  const QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme();  // lower case
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QImage TicketImageCache::cached(const QString& source, std::optional<int> cacheWidth) {
  const QImage* hit = ImageStore::instance().memory.object(cacheKey(source, cacheWidth));
  return hit ? *hit : QImage();
}

QCoro::Task<QImage> TicketImageCache::network(QString url, std::optional<int> cacheWidth) {
  auto& store = ImageStore::instance();
  const QString key = cacheKey(url, cacheWidth);
  if (const QImage* hit = store.memory.object(key)) co_return *hit;
  if (!isNetworkImage(url)) throw std::invalid_argument("not a network image");
  if (!isFetchable(url)) throw std::invalid_argument("ticket images are only fetched over https");
  QFuture<QImage> future;
  if (auto it = store.inFlight.constFind(key); it != store.inFlight.constEnd()) {
    future = *it;
  } else {
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    future = promise->future();
    store.inFlight.insert(key, future);
    ImageFetcher* fetcher = store.fetcher();
    const QUrl target(url);
    QMetaObject::invokeMethod(fetcher, [fetcher, target, cacheWidth, promise] {
      fetcher->fetch(target, cacheWidth, promise, 0);
    });
  }
  // The error is held until the entry has left inFlight; a failed load left there would hand its
  // old failure to later calls.
  std::exception_ptr error;
  QImage image;
  try {
    image = co_await future;
  } catch (...) {
    error = std::current_exception();
  }
  auto& after = ImageStore::instance();
  after.inFlight.remove(key);
  if (error) std::rethrow_exception(error);
  remember(key, image);
  co_return image;
}

QCoro::Task<QImage> TicketImageCache::local(QString path, std::optional<int> cacheWidth) {
  const QString key = cacheKey(QStringLiteral("file:") + path, cacheWidth);
  if (const QImage* hit = ImageStore::instance().memory.object(key)) co_return *hit;
  QImage image = co_await QtConcurrent::run(readLocalFile, path, cacheWidth);
  if (!image.isNull()) remember(key, image);
  co_return image;
}

QCoro::Task<> TicketImageCache::precacheNetworkImage(QString url, std::optional<int> cacheWidth) {
  if (!isNetworkImage(url)) co_return;
  try {
    co_await network(url, cacheWidth);
  } catch (...) {
    // Pre-loading never reports; the thumbnail shows its own failure.
  }
}

QCoro::Task<> TicketImageCache::precacheNetworkImages(QStringList urls, std::optional<int> cacheWidth) {
  const QStringList copy = urls;
  for (qsizetype i = 0; i < copy.size(); i += 2) {
    // A QCoro task starts running when it is called, so both loads are under way before the first
    // await. With 5 entries: 0 and 1, then 2 and 3, then 4 alone.
    auto first = precacheNetworkImage(copy[i], cacheWidth);
    if (i + 1 < copy.size()) {
      auto second = precacheNetworkImage(copy[i + 1], cacheWidth);
      co_await first;
      co_await second;
    } else {
      co_await first;
    }
  }
}

void TicketImageCache::setDiskCacheDirectory(const QString& folder) { ImageStore::instance().folder_ = folder; }

void TicketImageCache::clearMemory() { ImageStore::instance().memory.clear(); }

int TicketImageCache::decodeCount() { return gDecodes.load(); }

}  // namespace zorva
