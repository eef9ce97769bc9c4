#include "component/lottie/lottie_cache.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent>

#include "component/lottie/dot_lottie.h"
#include "core/asset/asset_refs.h"

namespace zorva {

namespace {
constexpr qint64 kMaxAssetSize = 32LL * 1024 * 1024;

// One decode at a time, on a thread of their own: the first screen asks for
// several animations at once, and decoded side by side the archive buffers and
// parse trees of all of them were resident together.
QThreadPool& decodeThread() {
  static QThreadPool pool;
  static const bool once = (pool.setMaxThreadCount(1), true);
  (void)once;
  return pool;
}
}

LottieCache& LottieCache::instance() {
  static LottieCache cache;
  return cache;
}

LottieCache::Composition LottieCache::decode(const QString& assetPath) {
  QFile f(assetPath.startsWith(":/") || assetPath.startsWith('/') ? assetPath : ":/" + assetPath);
  if (!f.open(QIODevice::ReadOnly)) throw LottieDecodeError("cannot open " + assetPath.toStdString());
  if (f.size() > kMaxAssetSize) throw LottieDecodeError("animation too large");
  const QByteArray bytes = f.readAll();
  const QByteArray json = isDotLottiePath(assetPath) ? readDotLottie(bytes).json : bytes;
  return LottieComposition::fromJson(json, assetPath);
}

QFuture<LottieCache::Composition> LottieCache::load(const QString& assetPath) {
  auto it = futures_.constFind(assetPath);
  if (it != futures_.constEnd()) return *it;
  ensureAppAssets();
  ++decodes_;
  auto future = QtConcurrent::run(&decodeThread(), [assetPath] { return decode(assetPath); });
  futures_.insert(assetPath, future);
  return future;
}

}  // namespace zorva
