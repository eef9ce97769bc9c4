#pragma once
// Decoded tiles of every layer, kept under a byte cap (least recently drawn
// goes first). A missing tile is read whole and closed at once (Windows
// cannot rename a file that is open) and decoded on the worker pool; the
// picture arrives on the UI thread, which never waits for it. Pictures wider
// or taller than 1024 px are refused. Opaque pictures are kept without an
// alpha channel.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <list>
#include <memory>

#include "platform/state/provider.h"

namespace zorva {

class MapTileCache : public QObject {
 public:
  static constexpr qint64 kDefaultCapBytes = 64ll * 1024 * 1024;
  static constexpr int kMaxSide = 1024;

  explicit MapTileCache(qint64 capBytes = kDefaultCapBytes, QObject* parent = nullptr);
  ~MapTileCache() override;

  // The tile when decoded; otherwise starts its load (once) and gives null.
  // A path that failed gives null and is not tried again.
  const QImage* find(const QString& path);
  // Called on the UI thread after a tile arrived.
  void setOnTileReady(std::function<void()> f) { onReady_ = std::move(f); }

  // Being read or decoded now (a later find may give it).
  bool isPending(const QString& path) const { return pending_.contains(path); }
  qint64 bytes() const { return bytes_; }
  int pendingLoads() const { return pending_.size(); }
  // Reads and decodes one tile (the worker's part): null when unreadable,
  // undecodable or over kMaxSide.
  static QImage load(const QString& path);

 private:
  void arrived(const QString& path, QImage image);
  void trim();

  struct Entry {
    QImage image;
    std::list<QString>::iterator use;
  };
  qint64 cap_;
  qint64 bytes_ = 0;
  QHash<QString, Entry> images_;
  std::list<QString> uses_;  // front: most recently drawn
  QSet<QString> pending_;
  QSet<QString> failed_;
  std::function<void()> onReady_;
};

// The tiles of the process, shared by every map view.
extern const Provider<std::shared_ptr<MapTileCache>> mapTileCacheProvider;

}  // namespace zorva
