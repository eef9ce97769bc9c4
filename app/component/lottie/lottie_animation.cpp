/*
 * Shows a Lottie composition from the shared cache and advances it by the clock or by setProgress.
 * The constructor takes a finished result at once, or waits for the decode through a future
 * watcher; both ways lead to loaded(). From then on progress_, a fraction from 0 to 1, is the
 * single playback position: tick and setProgress write it, currentFrame maps it to a frame, and
 * paintEvent renders again only when the frame or pixel size differs from the kept image. Hiding
 * stops the ticker and showing resumes it.
 */
#include "component/lottie/lottie_animation.h"

#include <QPainter>
#include <cmath>

namespace zorva {

LottieAnimation::LottieAnimation(LottieAnimationParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)), clock_(&clock) {
  setObjectName("lottie_animation");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setProperty("zorvaRole", "image");
  auto future = LottieCache::instance().load(p_.assetPath);
  // With a finished future, onLoaded runs inside this constructor, before the caller has the
  // widget. result() rethrows a decode error, which ends up as failed_.
  if (future.isFinished()) {
    try {
      loaded(future.result());
    } catch (...) {
      failed_ = true;
    }
    return;
  }
  watcher_ = new QFutureWatcher<LottieCache::Composition>(this);
  connect(watcher_, &QFutureWatcherBase::finished, this, [this] {
    try {
      loaded(watcher_->future().result());
    } catch (...) {
      failed_ = true;
    }
  });
  // Set after connecting, so that the finished signal can't be missed.
  watcher_->setFuture(future);
}

LottieAnimation::~LottieAnimation() = default;

void LottieAnimation::loaded(LottieCache::Composition c) {
  composition_ = std::move(c);
  updateGeometry();
  if (p_.onLoaded) p_.onLoaded(*composition_);
  // A widget not yet visible is started by showEvent instead.
  if (!p_.driven && composition_->frameCount() > 1 && isVisible()) startPlaying();
  update();
}

// At progress 0.25 of 2000 ms the start is put 500 ms in the past, so the next tick goes on from
// there. A zero duration is refused because tick divides by it.
void LottieAnimation::startPlaying() {
  if (ticker_.isActive() || !composition_ || composition_->duration().count() <= 0) return;
  // Resume from the frame on screen.
  playStart_ = clock_->elapsed() - Milliseconds(std::llround(progress_ * composition_->duration().count()));
  ticker_ = clock_->startTimer(
      Milliseconds(16), [this] { tick(); }, true);
}

void LottieAnimation::tick() {
  const double total = static_cast<double>(composition_->duration().count());
  double t = static_cast<double>((clock_->elapsed() - playStart_).count()) / total;
  // 2500 ms into a 2000 ms loop gives 1.25, wrapped to 0.25. Without repeat it stays at 1.0, which
  // also keeps showEvent from starting it again.
  if (p_.repeat.value_or(true)) {
    t = std::fmod(t, 1.0);
  } else if (t >= 1.0) {
    t = 1.0;
    ticker_.cancel();
  }
  progress_ = t;
  if (currentFrame() != frameOf_) update();
}

void LottieAnimation::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  if (currentFrame() != frameOf_) update();
}

int LottieAnimation::currentFrame() const { return composition_ ? composition_->frameAt(progress_) : 0; }

QSize LottieAnimation::sizeHint() const {
  const QSize own = composition_ ? composition_->size() : QSize(0, 0);
  return QSize(static_cast<int>(std::ceil(p_.width.value_or(own.width()))),
               static_cast<int>(std::ceil(p_.height.value_or(own.height()))));
}

void LottieAnimation::showEvent(QShowEvent*) {
  if (composition_ && !p_.driven && composition_->frameCount() > 1 &&
      (p_.repeat.value_or(true) || progress_ < 1.0))
    startPlaying();
}

void LottieAnimation::hideEvent(QHideEvent*) { ticker_.cancel(); }

void LottieAnimation::paintEvent(QPaintEvent*) {
  if (!composition_ || composition_->size().isEmpty()) return;
  QSizeF box = size();
  // A 100x100 animation kept in ratio in a 50x80 box is drawn 50x50, 15 down from the top; at a
  // pixel ratio of 2 it is rendered at 100x100 pixels.
  QSizeF drawn = QSizeF(composition_->size()).scaled(box, p_.fit);
  const double dpr = devicePixelRatioF();
  const QSize px(std::max(1, static_cast<int>(std::ceil(drawn.width() * dpr))),
                 std::max(1, static_cast<int>(std::ceil(drawn.height() * dpr))));
  const int frame = currentFrame();
  if (frame != frameOf_ || frameImage_.size() != px) {
    // Let go of the last frame first, so that it is drawn over, not copied.
    frameImage_ = QImage();
    frameImage_ = composition_->render(frame, px, dpr);
    frameOf_ = frame;
  }
  QPainter p(this);
  p.setClipRect(rect());
  const QPointF at((box.width() - drawn.width()) / 2, (box.height() - drawn.height()) / 2);
  p.drawImage(QRectF(at, drawn), frameImage_);
}

}  // namespace zorva
