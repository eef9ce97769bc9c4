#pragma once
// The black artwork at the top of the narrow purchase page: stars and
// plants behind the bathing cat, scaled with the banner's height.
#include <QRectF>
#include <QWidget>

#include "platform/time/clock.h"

namespace zorva {

class LottieAnimation;

// Where the cat goes: a 375 x 244 design in which it fills (158, 54) to
// (358, 254), scaled by height / 244 and centred across `width`.
QRectF purchaseBannerIllustrationRect(double height, double width);

class PurchaseBanner : public QWidget {
 public:
  PurchaseBanner(double height, QWidget* parent = nullptr, Clock& clock = Clock::system());
  LottieAnimation* illustration() const { return illustration_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double height_;
  LottieAnimation* illustration_;
};

}  // namespace zorva
