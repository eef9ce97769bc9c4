#include "feature/membership/presentation/purchase_banner.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include "gen/assets.gen.h"
#include "view/component/lottie/lottie_animation.h"

namespace zorva {

namespace {

QPixmap pbPicture(const AssetGenImage& image) {
  QPixmap pm;
  if (!QPixmapCache::find(image.resource(), &pm)) {
    pm.load(image.resource());
    QPixmapCache::insert(image.resource(), pm);
  }
  return pm;
}

// Fitted inside `frame`, centred.
void pbDrawContained(QPainter& p, const QPixmap& pm, const QRectF& frame) {
  if (pm.isNull() || frame.isEmpty()) return;
  const QSizeF s = QSizeF(pm.size()).scaled(frame.size(), Qt::KeepAspectRatio);
  p.drawPixmap(
      QRectF(frame.center().x() - s.width() / 2, frame.center().y() - s.height() / 2, s.width(), s.height()),
      pm, QRectF(pm.rect()));
}

}  // namespace

QRectF purchaseBannerIllustrationRect(double height, double width) {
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

void PurchaseBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(rect(), Qt::black);
  // Both frames start above the banner and end at its bottom edge; what lies
  // above the widget is the page's own black.
  pbDrawContained(p, pbPicture(assets::images::purchaseBannerStarts),
                  QRectF(0, -150, width(), height_ + 150));
  pbDrawContained(p, pbPicture(assets::images::purchaseBannerPlant), QRectF(0, -106, width(), height_ + 106));
}

}  // namespace zorva
