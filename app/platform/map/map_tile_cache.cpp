/*
 * Loads tile pictures on the worker pool and keeps the decoded ones in least-recently-used order.
 * A path moves from unknown to pending, then to either the images or the failed set, and all this
 * bookkeeping happens on the cache's thread; the worker only runs the static load. The use list
 * and the image hash hold the same paths, and the byte count follows the hash.
 */
#include "platform/map/map_tile_cache.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace zorva {

MapTileCache::MapTileCache(qint64 capBytes, QObject* parent) : QObject(parent), cap_(capBytes) {}

MapTileCache::~MapTileCache() = default;

QImage MapTileCache::load(const QString& path) {
  QByteArray bytes;
  {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    bytes = f.readAll();
  }  // closed before decoding
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  // The size is checked before the pixels are decoded, so an oversized picture costs no large
  // allocation.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  // Opaque tiles are copied, not blended, when drawn: much the cheaper.
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) != 255) return image;
  }
  image.convertTo(QImage::Format_RGB32);
  return image;
}

const QImage* MapTileCache::find(const QString& path) {
  auto it = images_.find(path);
  if (it != images_.end()) {
    // splice relinks the node without invalidating iterators, so the one stored in the entry stays
    // valid. The returned pointer holds only until the next arrival changes the hash.
    uses_.splice(uses_.begin(), uses_, it->use);
    return &it->image;
  }
  if (pending_.contains(path) || failed_.contains(path)) return nullptr;
  pending_.insert(path);
  // The watcher goes with the cache, and with it a late answer.
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, path] {
    arrived(path, watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path] { return load(path); }));
  return nullptr;
}

void MapTileCache::arrived(const QString& path, QImage image) {
  pending_.remove(path);
  if (image.isNull()) {
    failed_.insert(path);
    return;
  }
  uses_.push_front(path);
  bytes_ += image.sizeInBytes();
  images_.insert(path, Entry{std::move(image), uses_.begin()});
  trim();
  if (onReady_) onReady_();
}

void MapTileCache::trim() {
  // The newest tile stays even if it alone exceeds the cap. A 1024 by 1024 tile takes 4 MiB, so
  // the default cap of 64 MiB holds 16 of them. An evicted path is in neither set, so a later find
  // loads it again.
  while (bytes_ > cap_ && uses_.size() > 1) {
    const QString oldest = uses_.back();
    uses_.pop_back();
    auto it = images_.find(oldest);
    bytes_ -= it->image.sizeInBytes();
    images_.erase(it);
  }
}

const Provider<std::shared_ptr<MapTileCache>> mapTileCacheProvider("mapTileCacheProvider", [](Ref) {
  return std::make_shared<MapTileCache>();
});

}  // namespace zorva
