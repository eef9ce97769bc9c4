/*
 * Draws one of three card pictures over the whole widget, clipped to rounded corners. The type
 * given at construction picks the image through imageFor, which sizeHint and paintEvent both call,
 * so the proportions come from the picture that is painted.
 */
#include "component/row/qelt_vip_card.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "component/asset/svg_image.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr double kWidth = 300;
constexpr double kRadius = 12.8;
}  // namespace

QeltVipCard::QeltVipCard(QeltVipCardType type, QWidget* parent) : QWidget(parent), type_(type) {
  setObjectName("vip_card");
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

AssetGenImage QeltVipCard::imageFor(QeltVipCardType type) {
  switch (type) {
    case QeltVipCardType::std:
      return assets::images::lotteryStdCard;
    case QeltVipCardType::pro:
      return assets::images::lotteryProCard;
    default:
      return assets::images::lotteryPremCard;
  }
}

QSize QeltVipCard::sizeHint() const {
  const QSizeF s = assetSize(imageFor(type_));
  // An empty picture size would mean dividing by zero, so the height falls back to 300 × 0.63 =
  // 189. A 600 × 400 picture gives 300 × 400 / 600 = 200.
  const double h = s.isEmpty() ? kWidth * 0.63 : kWidth * s.height() / s.width();
  return QSize(static_cast<int>(kWidth), static_cast<int>(std::round(h)));
}

void QeltVipCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  p.setClipPath(clip);
  paintAssetImage(p, QRectF(rect()), imageFor(type_));
}

}  // namespace zorva
