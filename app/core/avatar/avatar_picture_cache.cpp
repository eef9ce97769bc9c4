/*
 * Keeps decoded avatar pictures in memory, keyed by file path. picture() answers from memory_,
 * joins a decode listed in inFlight_ or starts one on a worker, then moves the result into
 * memory_. Neither container is locked, so calls must come from one thread; only the decode
 * function runs elsewhere.
 */
#include "core/avatar/avatar_picture_cache.h"

#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include <qcoro/qcorofuture.h>

#include "platform/state/provider_container.h"

namespace zorva {

AvatarPictureCache::AvatarPictureCache(Decode decode)
    : decode_(decode ? std::move(decode) : Decode(&AvatarPictureCache::decodeFile)) {}

QImage AvatarPictureCache::decodeFile(const QString& file) {
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (!full.isValid() || full.isEmpty() || qint64(full.width()) * full.height() > kMaxPixels) return {};
  if (const QSize decoded = decodedSize(full); decoded != full) reader.setScaledSize(decoded);
  return reader.read();
}

QSize AvatarPictureCache::decodedSize(const QSize& full) {
  const int shorter = std::min(full.width(), full.height());
  const int longer = std::max(full.width(), full.height());
  if (shorter <= 0) return full;
  // The strictest limit wins and nothing is enlarged. 4000 x 3000 gives k = 384 / 3000 = 0.128 and
  // 512 x 384; 300 x 100,000 gives k = 1536 / 100,000 and 5 x 1536.
  const double k = std::min({1.0, double(kSide) / shorter, double(kLongSide) / longer});
  if (k >= 1.0) return full;
  return {std::max(1, qRound(full.width() * k)), std::max(1, qRound(full.height() * k))};
}

std::optional<QImage> AvatarPictureCache::cached(const QString& file) const {
  if (const QImage* hit = memory_.object(file)) return *hit;
  return std::nullopt;
}

QCoro::Task<QImage> AvatarPictureCache::picture(QString file) {
  if (const QImage* hit = memory_.object(file)) co_return *hit;
  QFuture<QImage> future;
  if (auto it = inFlight_.constFind(file); it != inFlight_.constEnd()) {
    future = *it;
  } else {
    future = QtConcurrent::run(decode_, file);
    inFlight_.insert(file, future);
  }
  const QImage image = co_await future;
  // Everyone who shared the decode resumes here, but only the first still finds the entry and
  // stores the picture. The cost is in KiB and at least 1, so null images count too.
  if (inFlight_.remove(file) > 0) {
    // A refused picture is kept too, so it is not decoded again.
    memory_.insert(file, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  }
  co_return image;
}

const Provider<std::shared_ptr<AvatarPictureCache>> avatarPictureCacheProvider(
    "avatarPictureCacheProvider", [](Ref) { return std::make_shared<AvatarPictureCache>(); });

}  // namespace zorva
