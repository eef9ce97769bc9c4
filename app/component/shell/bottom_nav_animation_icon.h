#pragma once
// The icon of a selected bottom tab: its animation once from the start, then
// the static selected picture. A new selection makes a new icon, so each
// selection plays it once.
#include <QWidget>

#include "core/asset/asset_refs.h"
#include "platform/time/clock.h"

namespace zorva {

class LottieAnimation;
class SvgImage;

class BottomNavAnimationIcon : public QWidget {
 public:
  BottomNavAnimationIcon(LottieGenAsset lottie, SvgGenImage activeSvg, double width, double height,
                         QWidget* parent = nullptr, Clock& clock = Clock::system());
  bool showsAnimation() const { return showAnimation_; }
  QSize sizeHint() const override { return size_.toSize(); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void rest();
  QSizeF size_;
  Clock* clock_;
  bool showAnimation_ = true;
  LottieAnimation* animation_;
  SvgImage* still_;
  Timer ticker_;
  Milliseconds startedAt_{0};
  Milliseconds duration_{0};
};

}  // namespace zorva
