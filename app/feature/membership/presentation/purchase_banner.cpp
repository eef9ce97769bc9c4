/*
 * Draws a black banner with two pictures and places a Lottie animation over them. Painting and
 * placement are free functions, so the same artwork can be drawn by the banner itself or by a
 * widget behind it. Pictures pass through QPixmapCache twice, once as loaded and once at the size
 * drawn. The height is fixed at construction, so a new width only shifts the animation sideways.
 */
#include "feature/membership/presentation/purchase_banner.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include "component/lottie/lottie_animation.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {

// QPixmapCache may drop entries at any time, so a miss just loads the picture again.
QPixmap pbPicture(const AssetGenImage& image) {
  QPixmap pm;
  if (!QPixmapCache::find(image.resource(), &pm)) {
    pm.load(image.resource());
    QPixmapCache::insert(image.resource(), pm);
  }
  return pm;
}

// Fitted inside `frame`, centred; the scaled copy is kept, since the page
// paints it on every scroll step.
void pbDrawContained(QPainter& p, const AssetGenImage& image, const QRectF& frame) {
  const QPixmap pm = pbPicture(image);
  if (pm.isNull() || frame.isEmpty()) return;
  // A 300 x 300 picture in a 375 x 394 frame becomes 375 x 375, because the width is the tighter
  // limit.
  const QSizeF s = QSizeF(pm.size()).scaled(frame.size(), Qt::KeepAspectRatio);
  const QRectF target(frame.center().x() - s.width() / 2, frame.center().y() - s.height() / 2, s.width(),
                      s.height());
  // The cache key counts device pixels: at a ratio of 2 a 375 x 375 target is kept as 750 x 750,
  // apart from the entry for a ratio of 1.
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  const QSize px = (s * dpr).toSize();
  const QString key = QStringLiteral("%1@%2x%3").arg(image.resource()).arg(px.width()).arg(px.height());
  QPixmap scaled;
  if (!QPixmapCache::find(key, &scaled)) {
    // The proportions are already settled in the target size, so this fills the rounded pixel size
    // exactly.
    scaled = pm.scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, scaled);
  }
  p.drawPixmap(target, scaled, QRectF(scaled.rect()));
}

}  // namespace

void paintPurchaseBannerArtwork(QPainter& p, const QRectF& b) {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(b, Qt::black);
  // Both frames start above the banner and end at its bottom edge.
  pbDrawContained(p, assets::images::purchaseBannerStarts,
                  QRectF(b.left(), b.top() - 150, b.width(), b.height() + 150));
  pbDrawContained(p, assets::images::purchaseBannerPlant,
                  QRectF(b.left(), b.top() - 106, b.width(), b.height() + 106));
  p.restore();
}

QRectF purchaseBannerIllustrationRect(double height, double width) {
  // With height 244 and width 500 the factor is 1, giving x = 62.5 + 158 = 220.5, y = 54 and a 200
  // x 200 square.
  const double f = height / 244.0;
  return QRectF((width - 375 * f) / 2 + 158 * f, 54 * f, 200 * f, 200 * f);
}

PurchaseBanner::PurchaseBanner(double height, QWidget* parent, Clock& clock)
    : QWidget(parent), height_(height) {
  setObjectName("purchase.banner");
  setFixedHeight(static_cast<int>(std::lround(height)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  LottieAnimationParams lp;
  lp.assetPath = QString::fromLatin1(assets::animation::subscriptionCatBathing.path);
  // Only the size is taken from this rectangle, and it depends on the height alone; the position
  // follows in resizeEvent, which knows the real width.
  const QRectF r = purchaseBannerIllustrationRect(height, 375);
  lp.width = r.width();
  lp.height = r.height();
  lp.fit = Qt::KeepAspectRatio;
  illustration_ = new LottieAnimation(lp, this, clock);
  illustration_->setObjectName("purchase.banner.illustration");
}

void PurchaseBanner::resizeEvent(QResizeEvent*) {
  illustration_->setGeometry(purchaseBannerIllustrationRect(height_, width()).toRect());
}

void PurchaseBanner::setPaintsArtwork(bool on) {
  if (paintsArtwork_ == on) return;
  paintsArtwork_ = on;
  update();
}

void PurchaseBanner::paintEvent(QPaintEvent*) {
  if (!paintsArtwork_) return;
  // On its own the banner can only show what lies inside it.
  QPainter p(this);
  paintPurchaseBannerArtwork(p, QRectF(0, 0, width(), height_));
}

}  // namespace zorva
