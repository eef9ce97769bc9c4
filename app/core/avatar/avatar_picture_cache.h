#pragma once
// Avatar pictures decoded once, on a worker, at the largest size an avatar is
// shown, and kept in memory: building an avatar view then costs no file read
// and no decode. A picture of more pixels than any avatar could need is
// refused from its header, before it is decoded.
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"

namespace zorva {

class AvatarPictureCache {
 public:
  static constexpr qint64 kMaxPixels = 40'000'000;
  // The shorter side kept: the largest avatar (under 128 logical pixels)
  // at a device pixel ratio of 3.
  static constexpr int kSide = 384;
  // The longer side kept: a picture of an extreme shape (300 x 100,000) is
  // decoded small too, so it fits the cache and is decoded once.
  static constexpr int kLongSide = 4 * kSide;
  // Runs on a worker thread; a null image when the file is no picture or
  // is refused.
  using Decode = std::function<QImage(const QString& file)>;

  explicit AvatarPictureCache(Decode decode = {});

  // The picture of `file` when decoded already (a null one when refused).
  std::optional<QImage> cached(const QString& file) const;
  // The picture of `file`, decoded on a worker the first time; callers
  // asking while it decodes share that one decode.
  QCoro::Task<QImage> picture(QString file);

  // Reads the header, refuses above kMaxPixels, decodes scaled so the shorter
  // side is at most kSide and the longer at most kLongSide. Blocking.
  static QImage decodeFile(const QString& file);
  // The size a picture of `full` is decoded at.
  static QSize decodedSize(const QSize& full);

 private:
  Decode decode_;
  QCache<QString, QImage> memory_{32 * 1024};  // KiB
  QHash<QString, QFuture<QImage>> inFlight_;
};

extern const Provider<std::shared_ptr<AvatarPictureCache>> avatarPictureCacheProvider;

}  // namespace zorva
