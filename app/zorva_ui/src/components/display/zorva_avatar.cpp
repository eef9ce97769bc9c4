/*
 * Paints a circle that holds an SVG picture, a bitmap or a drawn placeholder figure. setParams
 * does the costly work once, taking the supplied pixels or decoding the file, and fixes the widget
 * to the diameter. content() then ranks the sources: SVG first, next a bitmap that loaded, last
 * the figure. paintEvent draws by that answer, so a failed decode ends in the placeholder.
 */
#include "components/display/zorva_avatar.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "foundation/icons/zorva_svg.h"

namespace zorva::ui {
namespace {

// A bundled picture, read at no more than the size an avatar shows and
// never one of a size no avatar needs.
QImage decodeBounded(const QString& file) {
  constexpr qint64 kMaxPixels = 40'000'000;
  constexpr int kSide = 384;
  // The longer side is bounded too, so a picture of an extreme shape is
  // decoded small.
  constexpr int kLongSide = 4 * kSide;
  QImageReader reader(file);
  const QSize full = reader.size();
  // The size is asked for before the pixels are decoded, so an oversized picture is refused early,
  // as is one whose size cannot be read. The product is taken in 64 bits, since 60000 by 60000
  // would overflow an int.
  if (!full.isValid() || full.isEmpty() || qint64(full.width()) * full.height() > kMaxPixels) return {};
  const int shorter = std::min(full.width(), full.height());
  const int longer = std::max(full.width(), full.height());
  // The smallest factor wins, and 1.0 keeps small pictures from being enlarged. For 3000 by 2000
  // it is 0.192, from the shorter side, giving 576 by 384. For 10000 by 400 the longer side
  // decides with 0.1536, giving 1536 by 61.
  const double k = std::min({1.0, double(kSide) / shorter, double(kLongSide) / longer});
  if (k < 1.0) {
    // The floor of 1 is for very thin pictures, whose short side could round to zero.
    reader.setScaledSize(
        QSize(std::max(1, qRound(full.width() * k)), std::max(1, qRound(full.height() * k))));
  }
  return reader.read();
}

}  // namespace

ZorvaAvatar::ZorvaAvatar(ZorvaAvatarParams params, QWidget* parent) : QWidget(parent) {
  setObjectName("zorva_avatar.surface");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setProperty("zorvaRole", "hidden");  // the avatar is decoration
  setParams(std::move(params));
}

void ZorvaAvatar::setParams(ZorvaAvatarParams params) {
  p_ = std::move(params);
  // Supplied pixels, even null ones, keep the file from being decoded here. Without an image path
  // they are ignored.
  loaded_ = !p_.image ? QImage() : p_.pixels ? *p_.pixels : decodeBounded(*p_.image);
  int d = static_cast<int>(std::ceil(diameter()));
  setFixedSize(d, d);
  update();
}

const ZorvaAvatarSizeStyle& ZorvaAvatar::style() const {
  const auto& t = ZorvaAvatarThemeData::of(this);
  switch (p_.size) {
    case ZorvaAvatarSize::small:
      return t.smallSizeStyle;
    case ZorvaAvatarSize::medium:
      return t.mediumSizeStyle;
    case ZorvaAvatarSize::large:
      return t.largeSizeStyle;
  }
  return t.mediumSizeStyle;
}

double ZorvaAvatar::diameter() const { return p_.diameter.value_or(style().diameter); }

double ZorvaAvatar::iconSize() const {
  const auto& s = style();
  // A custom diameter scales the icon in proportion: an icon of 24 in a circle of 40 becomes 48 at
  // a diameter of 80.
  return p_.diameter ? s.iconSize * *p_.diameter / s.diameter : s.iconSize;
}

QString ZorvaAvatar::content() const {
  if (p_.picture) return "picture";
  if (p_.image && !loaded_.isNull()) return "image";
  return "empty_icon";
}

QSize ZorvaAvatar::sizeHint() const {
  int d = static_cast<int>(std::ceil(diameter()));
  return {d, d};
}

void ZorvaAvatar::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaAvatarThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  double d = diameter();
  QRectF box(0, 0, d, d);
  QPainterPath circle;
  circle.addEllipse(box);
  p.setClipPath(circle);
  p.fillPath(circle, p_.backgroundColor.value_or(t.backgroundColor));
  QString c = content();
  if (c == "picture") {
    paintSvg(p, box, {*p_.picture});
  } else if (c == "image") {
    // Cover: crop the picture to fill the circle.
    QSizeF s = QSizeF(loaded_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // Centring cuts the overhang evenly through the clip. A picture of 200 by 100 in a circle of
    // 40 is drawn at 80 by 40 and loses 20 on each side.
    p.drawImage(QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s), loaded_);
  } else {
    double s = iconSize();
    // The parts below are placed on a grid of 24 units. With an icon size of 48, k is 2 and the
    // head starts 12.5 across and 4.5 down, with a side of 23.
    double k = s / 24.0;
    QPointF o = box.center() - QPointF(s / 2, s / 2);
    auto part = [&](const char* path, double l, double tp, double w, double h) {
      QRectF r(o.x() + l * k, o.y() + tp * k, w * k, h * k);
      paintSvg(p, r, {path}, t.iconColor, r.size());
    };
    part("assets/icons/avatar_empty_shoulders.svg", 3.25, 15.25, 17.5, 6.5);
    part("assets/icons/avatar_empty_baseline.svg", 3.25, 20.25, 17.5, 1.5);
    part("assets/icons/avatar_empty_head.svg", 6.25, 2.25, 11.5, 11.5);
  }
}

}  // namespace zorva::ui
