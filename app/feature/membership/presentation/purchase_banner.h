#pragma once
// The black artwork at the top of the narrow purchase page: stars and
// plants behind the bathing cat, scaled with the banner's height.
#include <QRectF>

class QPainter;
#include <QWidget>

#include "platform/time/clock.h"

namespace zorva {

class LottieAnimation;

// Where the cat goes: a 375 x 244 design in which it fills (158, 54) to
// (358, 254), scaled by height / 244 and centred across `width`.
QRectF purchaseBannerIllustrationRect(double height, double width);

// The black box and the two pictures for a banner at `banner`: the frames
// of the pictures reach 150 and 106 above the box, so they stand out of it
// at the top; the caller's painter must be able to draw there.
void paintPurchaseBannerArtwork(QPainter& p, const QRectF& banner);

class PurchaseBanner : public QWidget {
 public:
  PurchaseBanner(double height, QWidget* parent = nullptr, Clock& clock = Clock::system());
  LottieAnimation* illustration() const { return illustration_; }
  // Off when the widget behind paints the artwork whole (a widget cannot
  // paint above its own top edge); the banner then only holds the cat.
  void setPaintsArtwork(bool on);
  bool paintsArtwork() const { return paintsArtwork_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  double height_;
  bool paintsArtwork_ = true;
  LottieAnimation* illustration_;
};

}  // namespace zorva
