#pragma once
// The banner of the invite page: sky, stage, the two side pictures, the cat
// and over it all a dimming mask that leaves a faint yellow circle clear.
#include <QPainterPath>
#include <QWidget>

namespace zorva {

class LottieAnimation;

// The mask over a banner of the given size: a disc of diameter d = 0.7 h at
// c = (w/2 - 0.07 d, h/2 + 0.03 d) with the yellow glow, and the dimming
// filled with the even-odd rule over the rectangle and that circle.
class ReferralBannerMaskPainter {
 public:
  static QRectF circle(QSizeF size);
  static QPainterPath dimming(QSizeF size);
  static void paint(QPainter& painter, QSizeF size);
  // The mask never changes with its inputs: the banner repaints it with itself.
  bool shouldRepaint() const { return false; }
};

class ReferralBanner : public QWidget {
 public:
  ReferralBanner(double height, QWidget* parent = nullptr);
  LottieAnimation* cat() const { return cat_; }
  QSize sizeHint() const override;
  // Where a side picture of that natural size goes in a banner of that size:
  // at the left or right edge, vertically centred, shrunk to fit (never grown).
  static QRectF sidePictureBox(QSizeF natural, QSizeF banner, bool leftEdge);
  // The sky picture's place for a banner of width w and height h: it reaches
  // above the banner's top, where the page behind draws that part.
  static QRectF skyBox(double w, double h);
  static void paintSky(QPainter& painter, const QRectF& box);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  class Mask;
  double height_;
  LottieAnimation* cat_;
  QWidget* mask_;
};

}  // namespace zorva
