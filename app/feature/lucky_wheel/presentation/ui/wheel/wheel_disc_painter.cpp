/*
 * Renders the wheel into pixmaps for one scale, label set and pixel ratio, so that drawing a frame
 * is one rotated pixmap. The constructor paints the sectors, then the front layer of rim, dots,
 * icons and labels, then the glows, which come last because their image takes its size from the
 * sector pixmap. disc() stacks these layers into one pixmap per lit segment on first request, and
 * paint() turns that pixmap about a centre. The layers share one square canvas, the diameter plus
 * a margin on both sides, so they line up when drawn at (0, 0).
 */
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_disc_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <vector>

#include "component/asset/svg_image.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_segments.h"

namespace zorva {

namespace {

// Starting at the centre lets arcTo draw the first radius and closeSubpath the second. Index 3
// begins at 90 − 90 = 0°, which is 3 o'clock, and sweeps 30° clockwise to 4 o'clock.
QPainterPath sectorPath(QPointF c, double r, int index) {
  QPainterPath path;
  path.moveTo(c);
  // Qt counts degrees anticlockwise from 3 o'clock; segments run clockwise from 12.
  path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 - index * 30.0, -30.0);
  path.closeSubpath();
  return path;
}

// The stride lets one routine blur rows (1) and columns (the image width). `in` and `out` must not
// overlap, since samples behind the current one are read again when they leave the window. n must
// be at least 1.
void boxBlurLine(const int* in, int* out, int n, int stride, int radius) {
  // Running sum over a window of 2r+1, edges clamped. Plain pointer steps:
  // the glow is blurred whenever a wheel is built, and an index call with a
  // clamp per sample made that the wheel's slowest step.
  const int first = in[0];
  const int last = in[(n - 1) * stride];
  long sum = static_cast<long>(radius + 1) * first;
  for (int i = 1; i <= radius; ++i) sum += i < n ? in[i * stride] : last;
  const int w = 2 * radius + 1;
  for (int i = 0; i < n; ++i) {
    out[i * stride] = static_cast<int>(sum / w);
    const int enter = i + radius + 1;
    const int leave = i - radius;
    sum += (enter < n ? in[enter * stride] : last) - (leave > 0 ? in[leave * stride] : first);
  }
}

}  // namespace

// Colours of the source are dropped: its alpha is blurred and then filled with `color`. Sigma
// counts device pixels, so callers working in logical units must multiply by the pixel ratio.
QImage blurredAlpha(const QImage& source, double sigma, QColor color) {
  // The conversion guarantees one 32-bit word per pixel, which the QRgb casts on the scan lines
  // rely on.
  const QImage src = source.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width(), h = src.height();
  std::vector<int> a(static_cast<std::size_t>(w) * h), b(a.size());
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) a[static_cast<std::size_t>(y) * w + x] = qAlpha(line[x]);
  }
  // Three box passes of this radius approach a gaussian of sigma.
  const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  // Rows go from a to b and columns back from b to a, so the result is in a after each pass. For
  // sigma 12 the radius is (√577 − 1) / 2 ≈ 11.5, rounded to 12, which makes a window of 25
  // samples.
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) boxBlurLine(a.data() + y * w, b.data() + y * w, w, 1, radius);
    for (int x = 0; x < w; ++x) boxBlurLine(b.data() + x, a.data() + x, h, w, radius);
  }
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  // Without the source's ratio the glow would be drawn at the wrong logical size on a scaled
  // display.
  out.setDevicePixelRatio(source.devicePixelRatio());
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Blurred coverage scales the colour's own alpha: full coverage of 255 with a colour alpha
      // of 140 gives 140.
      const int alpha = a[static_cast<std::size_t>(y) * w + x] * color.alpha() / 255;
      line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
  }
  return out;
}

// All that is rendered here is bound to these three values. They have no setters, and matches()
// compares against them, so other values need a new painter.
WheelDiscPainter::WheelDiscPainter(double scale, std::array<QString, 12> labels, qreal dpr)
    : scale_(scale), labels_(std::move(labels)), dpr_(dpr) {
  sectors_ = blankPixmap();
  {
    // The inner block ends the painter before the pixmap serves as a source for other drawing.
    QPainter p(&sectors_);
    paintSectors(p);
  }
  front_ = blankPixmap();
  {
    QPainter p(&front_);
    paintFront(p);
  }
  makeGlow();
}

QPixmap WheelDiscPainter::blankPixmap() const {
  const double side = diameter() + 2 * margin();
  // Rounding up keeps a fractional last pixel: at scale 1 and ratio 1.25 the side is 350 × 1.25 =
  // 437.5, so 438 pixels are allotted.
  QPixmap pm(QSize(static_cast<int>(std::ceil(side * dpr_)), static_cast<int>(std::ceil(side * dpr_))));
  pm.setDevicePixelRatio(dpr_);
  // A new pixmap has undefined contents, and the layers need transparency where they paint
  // nothing.
  pm.fill(Qt::transparent);
  return pm;
}

void WheelDiscPainter::paintSectors(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(margin() + diameter() / 2, margin() + diameter() / 2);
  // The sectors end on the centre line of the rim. At scale 1 that is radius 153, and the rim's
  // pen covers 148 to 158, which hides the sectors' outer edge.
  const double r = diameter() / 2 - 6 * scale_;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < kWheelSegmentCount; ++i) {
    p.setBrush(QColor::fromRgba(i % 2 == 0 ? kEvenColor : kOddColor));
    p.drawPath(sectorPath(c, r, i));
  }
}

void WheelDiscPainter::paintFront(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double s = scale_;
  const double d = diameter();
  const QPointF c(margin() + d / 2, margin() + d / 2);
  const double rimR = d / 2 - 6 * s;
  // The rim.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x51, 0x31, 0xE8), 10 * s));
  p.drawEllipse(c, rimR, rimR);
  // A dot at the middle of every segment.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  for (int i = 0; i < kWheelSegmentCount; ++i) {
    // With y pointing down, growing angles run clockwise from 3 o'clock; the −90 moves the start
    // to 12 o'clock. Segment 0's dot is at −75°, that is 15° past the top.
    const double a = (30.0 * i + 15 - 90) * std::numbers::pi / 180;
    p.drawEllipse(c + QPointF(rimR * std::cos(a), rimR * std::sin(a)), 2 * s, 2 * s);
  }
  // The dashed circle: n dashes of π/n each.
  const double dashR = d / 2 - 16 * s;
  // The scale cancels out, so the count does not depend on it: 2π × 143 / 8 ≈ 112.3 gives 112
  // dashes. Rounding down to a whole number closes the circle without a cut dash.
  const int n = static_cast<int>(std::floor(2 * std::numbers::pi * dashR / (8 * s)));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, 0.5 * s));
  const QRectF dashBox(c.x() - dashR, c.y() - dashR, 2 * dashR, 2 * dashR);
  for (int i = 0; i < n; ++i) {
    const double start = i * 360.0 / n;
    // drawArc counts sixteenths of a degree anticlockwise; the dashes are symmetric.
    p.drawArc(dashBox, static_cast<int>(std::lround(-start * 16)), static_cast<int>(std::lround(-180.0 / n * 16)));
  }
  // Icons and labels, each turned so that its top faces the rim.
  QFont font;
  font.setFamilies({QStringLiteral("Manrope"), QStringLiteral("Noto Sans CJK SC")});
  font.setBold(true);
  // Qt needs a positive pixel size, hence the lower bound for very small scales.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * s))));
  p.setFont(font);
  for (int k = 0; k < kWheelSegmentCount; ++k) {
    p.save();
    p.translate(c);
    // After this turn the middle of segment k points straight up, so the icon and label below are
    // placed as if it stood at 12 o'clock.
    p.rotate(30.0 * k + 15);
    const QPointF iconCentre(0, -(d / 2 - 46 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kIconDiscColor));
    p.drawEllipse(iconCentre, 18 * s, 18 * s);
    paintSvg(p, QRectF(iconCentre - QPointF(18 * s, 18 * s), QSizeF(36 * s, 36 * s)), giftIcon(wheelSegments[k]));
    // At scale 1 the label box spans radii 81 to 101 and the icon disc 95 to 131. They overlap, so
    // the label is drawn after the icon to stay on top.
    const QRectF label(-18 * s, -(d / 2 - 68 * s) - 10 * s, 36 * s, 20 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(label, 4 * s, 4 * s);
    p.drawText(label, Qt::AlignCenter, labels_[k]);
    p.restore();
  }
}

void WheelDiscPainter::makeGlow() {
  // Segment 0's light on radius D/2 − 12, then blurred twice and shifted.
  const double r = diameter() / 2 - 12 * scale_;
  const QPointF c(margin() + diameter() / 2, margin() + diameter() / 2);
  QImage shape(sectors_.size(), QImage::Format_ARGB32_Premultiplied);
  shape.setDevicePixelRatio(dpr_);
  shape.fill(Qt::transparent);
  {
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(sectorPath(c, r, 0));
  }
  const QColor glow = QColor::fromRgba(kGlowColor);
  // The shape is drawn in logical units but blurred in device pixels, so sigma takes the ratio: at
  // scale 1 and ratio 2 the wide glow uses 24.
  wideGlow_ = blurredAlpha(shape, 12 * scale_ * dpr_, glow);
  narrowGlow_ = blurredAlpha(shape, 8 * scale_ * dpr_, glow);
}

// An empty or out-of-range segment falls to slot 12, the unlit disc. The returned reference points
// into this object's cache and must not outlive it.
const QPixmap& WheelDiscPainter::disc(std::optional<int> lit) {
  const int slot = lit && *lit >= 0 && *lit < kWheelSegmentCount ? *lit : 12;
  QPixmap& pm = discs_[slot];
  if (!pm.isNull()) return pm;
  pm = blankPixmap();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The order sets what covers what: glows lie over the neighbouring sectors, the lit sector over
  // its glows, and the front layer over both, so rim, icon and label stay visible.
  p.drawPixmap(0, 0, sectors_);
  if (slot < 12) {
    const double half = margin() + diameter() / 2;
    // Segment 0's glows turned onto the segment; their shifts (4 down, 4 up)
    // stay in the disc's own frame.
    auto turned = [&](const QImage& glow, double dy) {
      p.save();
      p.translate(half, half + dy);
      p.rotate(30.0 * slot);
      p.translate(-half, -half);
      p.drawImage(QPointF(0, 0), glow);
      p.restore();
    };
    turned(wideGlow_, 4 * scale_);
    turned(narrowGlow_, -4 * scale_);
    p.save();
    p.translate(half, half);
    p.rotate(30.0 * slot);
    p.translate(-half, -half);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kLitColor));
    p.drawPath(sectorPath(QPointF(half, half), diameter() / 2 - 12 * scale_, 0));
    p.restore();
  }
  p.drawPixmap(0, 0, front_);
  return pm;
}

void WheelDiscPainter::paint(QPainter& p, QPointF centre, double angle, std::optional<int> lit) {
  const QPixmap& pm = disc(lit);
  const double half = margin() + diameter() / 2;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(centre);
  p.rotate(angle * 180 / std::numbers::pi);
  // The origin now lies on the wheel's centre, so starting half a canvas up and left makes the
  // pixmap turn about its own middle.
  p.drawPixmap(QPointF(-half, -half), pm);
  p.restore();
}

}  // namespace zorva
