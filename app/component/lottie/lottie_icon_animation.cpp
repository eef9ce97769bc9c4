/*
 * Swaps a static SVG for a Lottie child widget while one play runs. A left click released inside
 * calls start, which creates the child; once that reports its composition, a 16 ms timer drives
 * tick, and tick ends in finish, which brings the picture back.
 */
#include "component/lottie/lottie_icon_animation.h"

#include <QMouseEvent>
#include <QPainter>

#include "component/asset/svg_image.h"
#include "component/lottie/lottie_animation.h"

namespace zorva {

LottieIconAnimation::LottieIconAnimation(SvgGenImage svg, LottieGenAsset lottie, double size, QWidget* parent,
                                         Clock& clock)
    : QWidget(parent), svg_(svg), lottie_(lottie), size_(size), clock_(&clock) {
  setObjectName("lottie_icon_animation");
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
}

// Accepting the press keeps it from the parent and makes the release arrive here.
void LottieIconAnimation::mousePressEvent(QMouseEvent* e) { e->accept(); }

void LottieIconAnimation::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) start();
}

void LottieIconAnimation::start() {
  if (showAnimation_) return;
  showAnimation_ = true;
  ++plays_;
  LottieAnimationParams p;
  p.assetPath = lottie_.path;
  p.width = size_;
  p.height = size_;
  p.driven = true;
  // Time counts from loading, not from the tap, so a slow decode skips no frames.
  p.onLoaded = [this](const LottieComposition& c) {
    duration_ = c.duration();
    startedAt_ = clock_->elapsed();
    ticker_ = clock_->startTimer(
        Milliseconds(16), [this] { tick(); }, true);
  };
  animation_ = new LottieAnimation(p, this, *clock_);
  animation_->setGeometry(rect());
  animation_->show();
  update();
}

void LottieIconAnimation::tick() {
  // An empty duration finishes on the first tick; otherwise 500 ms into 2000 ms gives 0.25.
  const double t = duration_.count() <= 0
                       ? 1.0
                       : static_cast<double>((clock_->elapsed() - startedAt_).count()) / duration_.count();
  animation_->setProgress(std::min(1.0, t));
  if (t >= 1.0) finish();
}

void LottieIconAnimation::finish() {
  ticker_.cancel();
  showAnimation_ = false;
  animation_->deleteLater();
  animation_ = nullptr;
  update();
}

void LottieIconAnimation::paintEvent(QPaintEvent*) {
  if (showAnimation_) return;
  QPainter p(this);
  paintSvg(p, QRectF(rect()), svg_);
}

}  // namespace zorva
