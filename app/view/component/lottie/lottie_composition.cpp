/*
 * Parses Lottie JSON into a shared composition whose size, frame count, rate and duration are read
 * once at load time. Callers turn progress into a frame number and then have that frame rasterised
 * into an image of its own.
 */
#include "view/component/lottie/lottie_composition.h"

#include <rlottie.h>
#include <algorithm>
#include <cmath>

#include "view/component/lottie/dot_lottie.h"

namespace zorva {

LottieComposition::~LottieComposition() = default;

std::shared_ptr<LottieComposition> LottieComposition::fromJson(const QByteArray& json, const QString& key) {
  // The final false turns off rlottie's model cache, so a repeated key still parses the data
  // passed in.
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
  return c;
}

int LottieComposition::frameAt(double progress) const {
  if (frames_ <= 1) return 0;
  progress = std::clamp(progress, 0.0, 1.0);
  // Rounds to the nearest frame: with 11 frames, 0.26 gives floor(3.1) = 3 and 1.0 gives
  // floor(10.5) = 10, the last index.
  return std::min(frames_ - 1, static_cast<int>(std::floor(progress * (frames_ - 1) + 0.5)));
}

QImage LottieComposition::render(int frame, QSize pixels) const {
  if (pixels.isEmpty()) return {};
  QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  rlottie::Surface surface(reinterpret_cast<uint32_t*>(img.bits()), static_cast<size_t>(pixels.width()),
                           static_cast<size_t>(pixels.height()), static_cast<size_t>(img.bytesPerLine()));
  // Renders share one animation object, so they take turns on it.
  std::lock_guard lock(renderLock_);
  animation_->renderSync(static_cast<size_t>(std::clamp(frame, 0, std::max(0, frames_ - 1))), surface);
  return img;
}

}  // namespace zorva
