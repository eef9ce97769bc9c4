/*
 * Parses Lottie JSON into a shared composition and draws its frames on request. fromJson reads
 * size, frame count and timing from a first parse and keeps the JSON text, because render parses
 * it again for a pixel size it holds no animation for. frameAt turns a progress into the index
 * that render takes.
 */
#include "component/lottie/lottie_composition.h"

#include <rlottie.h>
#include <algorithm>
#include <cmath>

#include "component/lottie/dot_lottie.h"

namespace zorva {

LottieComposition::~LottieComposition() = default;

std::shared_ptr<LottieComposition> LottieComposition::fromJson(const QByteArray& json, const QString& key) {
  auto anim = rlottie::Animation::loadFromData(json.toStdString(), key.toStdString(), "", false);
  if (!anim) throw LottieDecodeError("not a Lottie animation");
  std::shared_ptr<LottieComposition> c(new LottieComposition());
  size_t w = 0, h = 0;
  anim->size(w, h);
  c->size_ = QSize(static_cast<int>(w), static_cast<int>(h));
  c->frames_ = static_cast<int>(anim->totalFrame());
  c->frameRate_ = anim->frameRate();
  c->duration_ = std::chrono::milliseconds(std::llround(anim->duration() * 1000.0));
  c->animation_ = std::move(anim);
  c->json_ = json.toStdString();
  c->key_ = key.toStdString();
  return c;
}

int LottieComposition::frameAt(double progress) const {
  if (frames_ <= 1) return 0;
  progress = std::clamp(progress, 0.0, 1.0);
  // Rounds to the nearest frame; with 61 frames, 0.5 gives floor(30.5) = 30 and 1.0 gives 60, the
  // last.
  return std::min(frames_ - 1, static_cast<int>(std::floor(progress * (frames_ - 1) + 0.5)));
}

QImage LottieComposition::render(int frame, QSize pixels, qreal devicePixelRatio) const {
  if (pixels.isEmpty()) return {};
  frame = std::clamp(frame, 0, std::max(0, frames_ - 1));
  std::lock_guard lock(renderLock_);
  const std::pair<int, int> sizeKey{pixels.width(), pixels.height()};
  // Sizes come and go with window sizes.
  if (!drawn_.count(sizeKey) && drawn_.size() >= 8) drawn_.clear();
  // A new entry starts with lastFrame at -1, which no clamped frame equals, so its first request
  // draws.
  Drawn& d = drawn_[sizeKey];
  if (!d.animation) {
    d.animation = rlottie::Animation::loadFromData(json_, key_, "", false);
    if (!d.animation) return {};
  }
  if (frame == d.lastFrame) {
    d.last.setDevicePixelRatio(devicePixelRatio);
    return d.last;
  }
  // The last picture is drawn over when no caller holds it any more: a fresh
  // image a frame would be allocated, cleared and faulted in anew.
  QImage img = std::move(d.last);
  // A null image counts as not detached, so the first draw at a size allocates too.
  if (!img.isDetached()) img = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(devicePixelRatio);
  img.fill(Qt::transparent);
  rlottie::Surface surface(reinterpret_cast<uint32_t*>(img.bits()), static_cast<size_t>(pixels.width()),
                           static_cast<size_t>(pixels.height()), static_cast<size_t>(img.bytesPerLine()));
  d.animation->renderSync(static_cast<size_t>(frame), surface);
  // Shares its pixels with the returned image, which is how the next call notices a caller still
  // holding it.
  d.last = img;
  d.lastFrame = frame;
  return img;
}

}  // namespace zorva
