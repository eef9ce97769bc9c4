#pragma once
// Decoded animations by asset path: each path is read and decoded once, on a
// worker thread; every view of the same path shares the result.
#include <QFuture>
#include <QHash>
#include <QString>
#include <memory>

#include "component/lottie/lottie_composition.h"

namespace zorva {

class LottieCache {
 public:
  using Composition = std::shared_ptr<const LottieComposition>;
  static LottieCache& instance();

  // UI thread. The future fails with LottieDecodeError for an unreadable asset.
  QFuture<Composition> load(const QString& assetPath);
  int decodeCount() const { return decodes_; }

  // The decoding itself: a ".lottie" path (any case) is an archive, anything
  // else plain Lottie JSON. Resource paths (":/…") and files alike.
  static Composition decode(const QString& assetPath);

 private:
  QHash<QString, QFuture<Composition>> futures_;
  int decodes_ = 0;
};

}  // namespace zorva
