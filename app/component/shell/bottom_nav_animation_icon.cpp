/*
 * Plays a tab icon's animation once and then swaps it for a still picture. Loading the composition
 * starts a repeating timer, whose ticks turn elapsed clock time into progress until rest() stops
 * it. Both widgets fill the same rectangle, and one of them is hidden at a time.
 */
#include "component/shell/bottom_nav_animation_icon.h"

#include "component/asset/svg_image.h"
#include "component/lottie/lottie_animation.h"

namespace zorva {

BottomNavAnimationIcon::BottomNavAnimationIcon(LottieGenAsset lottie, SvgGenImage activeSvg, double width,
                                               double height, QWidget* parent, Clock& clock)
    : QWidget(parent), size_(width, height), clock_(&clock) {
  setObjectName("bottom_nav_animation_icon");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(size_.toSize());
  still_ = new SvgImage(activeSvg, size_, std::nullopt, this);
  still_->hide();
  LottieAnimationParams p;
  p.assetPath = lottie.path;
  p.width = width;
  p.height = height;
  p.driven = true;
  // The timer belongs to this icon: once it is gone, nothing runs.
  p.onLoaded = [this](const LottieComposition& c) {
    duration_ = c.duration();
    startedAt_ = clock_->elapsed();
    ticker_ = clock_->startTimer(
        Milliseconds(16),
        [this] {
          // Progress comes from the clock and not from counting ticks, so late ticks do not slow
          // the animation: 250 ms into 1000 ms gives 0.25. An empty duration gives 1.0 and rests
          // on the first tick, without a division by zero.
          const double t =
              duration_.count() > 0
                  ? static_cast<double>((clock_->elapsed() - startedAt_).count()) / duration_.count()
                  : 1.0;
          animation_->setProgress(std::min(1.0, t));
          if (t >= 1.0) rest();
        },
        true);
  };
  animation_ = new LottieAnimation(p, this, clock);
}

void BottomNavAnimationIcon::rest() {
  ticker_.cancel();
  showAnimation_ = false;
  animation_->hide();
  still_->show();
}

void BottomNavAnimationIcon::resizeEvent(QResizeEvent*) {
  animation_->setGeometry(rect());
  still_->setGeometry(rect());
}

}  // namespace zorva
