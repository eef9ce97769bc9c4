/*
 * Builds the banner in layers, with static functions working out most places from sizes alone. The
 * widget paints the sky, the centre and the side pictures itself, while the cat and the mask are
 * child widgets and therefore land above them. A resize moves the children; the boxes of the
 * painted pictures are worked out anew at every paint. The sky's box and painting are public so
 * that the page behind can continue the same picture above the banner.
 */
#include "feature/referral/presentation/ui/referral_banner.h"

#include <QPainter>

#include "component/asset/svg_image.h"
#include "component/lottie/lottie_animation.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {

constexpr double kSkyOverhang = 150;
constexpr double kCatWidth = 144;
constexpr double kCatHeight = 174;
constexpr double kCatRightShift = 23;
constexpr double kCatBottomGap = 4;

// The picture at height h, wide as its aspect asks (it may pass the edges).
QRectF pictureBox(const AssetGenImage& image, double h, double centreX, double top) {
  // A 400 by 200 picture at h = 300 becomes 600 wide; centred on 180 it starts at x = -120. A
  // natural height of zero gives zero width instead of a division by zero.
  const QSizeF natural = assetSize(image);
  const double w = natural.height() > 0 ? natural.width() * h / natural.height() : 0;
  return {centreX - w / 2, top, w, h};
}

}  // namespace

// For a 360 by 200 banner d is 140 and the centre (170.2, 104.2), so the box starts at (100.2,
// 34.2).
QRectF ReferralBannerMaskPainter::circle(QSizeF size) {
  const double d = 0.7 * size.height();
  const QPointF c(size.width() / 2 - 0.07 * d, size.height() / 2 + 0.03 * d);
  return {c.x() - d / 2, c.y() - d / 2, d, d};
}

// A point inside both shapes is counted twice and so stays unfilled under the odd-even rule, which
// cuts the circle out of the dimming.
QPainterPath ReferralBannerMaskPainter::dimming(QSizeF size) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(QRectF(QPointF(0, 0), size));
  path.addEllipse(circle(size));
  return path;
}

void ReferralBannerMaskPainter::paint(QPainter& painter, QSizeF size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor glow(0xFF, 0xE8, 0x66);
  glow.setAlphaF(0.10);
  painter.setBrush(glow);
  painter.drawEllipse(circle(size));
  QColor dim(Qt::black);
  dim.setAlphaF(0.40);
  painter.fillPath(dimming(size), dim);
  painter.restore();
}

class ReferralBanner::Mask : public QWidget {
 public:
  // Lets presses pass through the mask, which covers the whole banner.
  explicit Mask(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    ReferralBannerMaskPainter::paint(p, QSizeF(size()));
  }
};

ReferralBanner::ReferralBanner(double height, QWidget* parent) : QWidget(parent), height_(height) {
  setObjectName("referral_banner");
  setFixedHeight(static_cast<int>(std::lround(height)));
  LottieAnimationParams lp;
  lp.assetPath = QStringLiteral("assets/animation/referral_cat.lottie");
  lp.width = kCatWidth;
  lp.height = kCatHeight;
  lp.fit = Qt::KeepAspectRatioByExpanding;
  cat_ = new LottieAnimation(lp, this);
  cat_->setObjectName("referral_banner_cat");
  mask_ = new Mask(this);
}

QSize ReferralBanner::sizeHint() const { return {360, static_cast<int>(std::lround(height_))}; }

void ReferralBanner::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const double h = height();
  // In a 360 by 200 banner the cat's left edge is 180 - 72 - 23 = 85 and its top 200 - 4 - 174 =
  // 22.
  const double x = width() / 2.0 - kCatWidth / 2 - kCatRightShift;
  cat_->setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(h - kCatBottomGap - kCatHeight)),
                    static_cast<int>(kCatWidth), static_cast<int>(kCatHeight));
  mask_->setGeometry(rect());
  mask_->raise();
}

void ReferralBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double w = width();
  const double h = height();
  // Painted from back to front, so this order decides which picture covers which.
  paintSky(p, skyBox(w, h));
  paintAssetImage(p, pictureBox(assets::images::referralBannerCenter, h, w / 2, 0),
                  assets::images::referralBannerCenter);
  const QSizeF banner(w, h);
  paintAssetImage(p, sidePictureBox(assetSize(assets::images::referralBannerLeft), banner, true),
                  assets::images::referralBannerLeft);
  paintAssetImage(p, sidePictureBox(assetSize(assets::images::referralBannerRight), banner, false),
                  assets::images::referralBannerRight);
}

// The box starts 150 above the banner and is 150 taller, so its bottom meets the banner's: for h =
// 200 it runs from -150 to 200.
QRectF ReferralBanner::skyBox(double w, double h) {
  return pictureBox(assets::images::referralBannerBg, kSkyOverhang + h, w / 2, -kSkyOverhang);
}

void ReferralBanner::paintSky(QPainter& painter, const QRectF& box) {
  paintAssetImage(painter, box, assets::images::referralBannerBg);
}

// In a 360 by 200 banner, a 100 by 400 picture shrinks to 50 by 200 and at the right edge starts
// at x = 310; an 80 by 100 one keeps its size and starts at y = 50. An empty size gives an empty
// box.
QRectF ReferralBanner::sidePictureBox(QSizeF natural, QSizeF banner, bool leftEdge) {
  if (natural.isEmpty() || banner.isEmpty()) return {};
  const QSizeF drawn = natural.width() > banner.width() || natural.height() > banner.height()
                           ? natural.scaled(banner, Qt::KeepAspectRatio)
                           : natural;
  const double x = leftEdge ? 0 : banner.width() - drawn.width();
  return {x, (banner.height() - drawn.height()) / 2, drawn.width(), drawn.height()};
}

}  // namespace zorva
