#pragma once
// A tappable icon that plays its animation once per tap: the static picture
// at rest; a tap plays the animation from its start; taps while it plays are
// ignored; at its end the picture returns.
#include <QWidget>

#include "core/asset/asset_refs.h"
#include "platform/time/clock.h"

namespace zorva {

class LottieAnimation;

class LottieIconAnimation : public QWidget {
 public:
  LottieIconAnimation(SvgGenImage svg, LottieGenAsset lottie, double size, QWidget* parent = nullptr,
                      Clock& clock = Clock::system());
  bool isPlaying() const { return showAnimation_; }
  LottieAnimation* animation() const { return animation_; }
  int plays() const { return plays_; }
  QSize sizeHint() const override { return QSize(static_cast<int>(size_), static_cast<int>(size_)); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  void start();
  void tick();
  void finish();
  SvgGenImage svg_;
  LottieGenAsset lottie_;
  double size_;
  Clock* clock_;
  bool showAnimation_ = false;
  LottieAnimation* animation_ = nullptr;
  Timer ticker_;
  Milliseconds startedAt_{0};
  Milliseconds duration_{0};
  int plays_ = 0;
};

}  // namespace zorva
