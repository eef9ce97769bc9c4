/*
 * Paints the rewards artwork with QPainter shapes and wraps it as pixmaps or as a fixed-size
 * widget. Both routes end in paintRewardPicture, which fits the picture's proportions into the
 * given box and hands the fitted box to one drawing helper. The helpers set pens, brushes and
 * fonts without putting them back, and rely on paintRewardPicture to save and restore the painter
 * around them. Two further functions rasterise SVG and bitmap assets into pixmaps in the same way.
 */
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "component/asset/svg_image.h"

namespace zorva {

namespace {

// The golds work as a set: the light one for highlights, this one for faces, the deep one for
// rims, outlines and the star on a coin.
const QColor kGold(0xFF, 0xC8, 0x00);
const QColor kGoldDeep(0xF5, 0x93, 0x00);
const QColor kGoldLight(0xFF, 0xE2, 0x7A);
const QColor kPink(0xFC, 0x14, 0x82);
const QColor kViolet(0x51, 0x31, 0xE8);
const QColor kVioletLight(0xB2, 0xA8, 0xF6);

// Builds a closed star by alternating between the outer and inner radius. It starts at -90
// degrees, which is straight up because y grows downwards. Five points give ten corners 36 degrees
// apart, and even indices are the tips.
QPainterPath starPath(QPointF c, double outer, double inner, int points = 5) {
  QPainterPath path;
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 ? inner : outer;
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    i ? path.lineTo(pt) : path.moveTo(pt);
  }
  path.closeSubpath();
  return path;
}

// One coin seen from the front, or from the side as a flat disc of a pile.
void drawCoin(QPainter& p, QPointF c, double r) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGoldDeep);
  // This disc sits 0.08 r lower than the face, so a thin deep-gold crescent stays visible beneath
  // it as the coin's edge.
  p.drawEllipse(c + QPointF(0, r * 0.08), r, r);
  // The gradient's centre is moved up and to the left, which puts the highlight there and lets the
  // far side darken to the rim colour.
  QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.4);
  g.setColorAt(0, kGoldLight);
  g.setColorAt(0.55, kGold);
  g.setColorAt(1, kGoldDeep);
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 240, 180), r * 0.07));
  p.drawEllipse(c, r * 0.78, r * 0.78);
  p.setPen(Qt::NoPen);
  // The deep-gold brush and the missing pen stay set on return, so a caller that paints on after a
  // coin has to choose its own brush.
  p.setBrush(kGoldDeep);
  p.drawPath(starPath(c, r * 0.45, r * 0.2));
}

// Draws the same ellipse twice, the lower one 0.35 h down, so the coin appears to have thickness.
// It therefore reaches 0.35 h below the height h centred on c.
void drawFlatCoin(QPainter& p, QPointF c, double w, double h) {
  p.setPen(Qt::NoPen);
  p.setBrush(kGoldDeep);
  p.drawEllipse(QRectF(c.x() - w / 2, c.y() - h / 2 + h * 0.35, w, h));
  p.setBrush(kGold);
  p.drawEllipse(QRectF(c.x() - w / 2, c.y() - h / 2, w, h));
  p.setBrush(kGoldLight);
  p.drawEllipse(QRectF(c.x() - w * 0.32, c.y() - h * 0.3, w * 0.64, h * 0.6));
}

void drawPile(QPainter& p, const QRectF& b, int coins) {
  // Stacks of flat coins with the last coin upright in front.
  const int stacks = coins >= 10 ? 3 : coins >= 5 ? 2 : 1;
  // One coin is held back for the upright one in front, so the picture shows exactly the number
  // asked for: 10 gives 9 flat coins and 1 upright.
  const int flat = std::max(0, coins - 1);
  const double w = b.width() * (stacks == 1 ? 0.5 : 0.36);
  const double h = w * 0.34;
  int drawn = 0;
  for (int s = 0; s < stacks; ++s) {
    // Centres the row of stacks on the box: three stand at -0.82 w, 0 and +0.82 w, two at -0.41 w
    // and +0.41 w. A step below w makes neighbours overlap slightly.
    const double x = b.center().x() + (s - (stacks - 1) / 2.0) * w * 0.82;
    // Shares the coins still to be placed over the stacks still to come, rounding up, so that no
    // coin is lost to integer division. Nine flat coins on three stacks give 3, 3, 3; four on two
    // give 2, 2.
    const int inStack = (flat - drawn + (stacks - s) - 1) / (stacks - s);
    for (int k = 0; k < inStack; ++k)
      drawFlatCoin(p, QPointF(x, b.bottom() - h - k * h * 0.55 - b.height() * 0.05), w, h);
    drawn += inStack;
  }
  const double r = b.height() * 0.24;
  // Painted last so that it covers the stacks. Beside a single stack it moves right by 0.45 w,
  // otherwise it would hide the pile behind it.
  drawCoin(p, QPointF(b.center().x() + (stacks == 1 ? w * 0.45 : 0), b.bottom() - r - b.height() * 0.06), r);
}

void drawSparkles(QPainter& p, const QRectF& b, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Star sizes follow the shorter side while their positions follow both sides, so a wide box
  // spreads the sparkles without stretching them.
  const double u = std::min(b.width(), b.height());
  p.drawPath(starPath(b.topLeft() + QPointF(b.width() * 0.12, b.height() * 0.2), u * 0.06, u * 0.02, 4));
  p.drawPath(starPath(b.topLeft() + QPointF(b.width() * 0.88, b.height() * 0.3), u * 0.05, u * 0.017, 4));
  p.drawPath(starPath(b.topLeft() + QPointF(b.width() * 0.8, b.height() * 0.85), u * 0.04, u * 0.014, 4));
}

void drawGift(QPainter& p, const QRectF& b) {
  const double u = std::min(b.width(), b.height());
  const QRectF box(b.center().x() - u * 0.36, b.center().y() - u * 0.1, u * 0.72, u * 0.46);
  // The lid is 0.04 u wider than the box on both sides and reaches 0.02 u down over it, which
  // leaves no gap between the two.
  const QRectF lid(box.left() - u * 0.04, box.top() - u * 0.14, box.width() + u * 0.08, u * 0.16);
  p.setPen(Qt::NoPen);
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, QColor(0xFF, 0x5C, 0xA8));
  g.setColorAt(1, kPink);
  p.setBrush(g);
  p.drawRoundedRect(box, u * 0.04, u * 0.04);
  p.setBrush(QColor(0xFF, 0x7D, 0xBB));
  p.drawRoundedRect(lid, u * 0.04, u * 0.04);
  p.setBrush(kGold);
  // The ribbon runs from the top of the lid to the bottom of the box, so it has to be painted
  // after both.
  p.drawRect(QRectF(b.center().x() - u * 0.06, lid.top(), u * 0.12, box.bottom() - lid.top()));
  // The bow.
  QPainterPath bow;
  const QPointF knot(b.center().x(), lid.top());
  bow.moveTo(knot);
  // Both loops are single cubic curves that start and end at the knot; the control points pull
  // them outwards, mirrored left and right. The small ellipse painted later covers the point where
  // they meet.
  bow.cubicTo(knot + QPointF(-u * 0.3, -u * 0.28), knot + QPointF(-u * 0.34, u * 0.02), knot);
  bow.moveTo(knot);
  bow.cubicTo(knot + QPointF(u * 0.3, -u * 0.28), knot + QPointF(u * 0.34, u * 0.02), knot);
  p.setBrush(kGold);
  p.setPen(QPen(kGoldDeep, u * 0.015));
  p.drawPath(bow);
  p.setPen(Qt::NoPen);
  p.drawEllipse(knot, u * 0.05, u * 0.05);
  drawSparkles(p, b, kGold);
}

void drawStreak(QPainter& p, const QRectF& b, const QString& days) {
  const double u = std::min(b.width(), b.height());
  const QRectF page(b.center().x() - u * 0.34, b.center().y() - u * 0.3, u * 0.68, u * 0.62);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 30));
  p.drawRoundedRect(page.translated(0, u * 0.03), u * 0.08, u * 0.08);
  p.setBrush(Qt::white);
  p.drawRoundedRect(page, u * 0.08, u * 0.08);
  QPainterPath head;
  head.addRoundedRect(QRectF(page.left(), page.top(), page.width(), u * 0.18), u * 0.08, u * 0.08);
  head.addRect(QRectF(page.left(), page.top() + u * 0.1, page.width(), u * 0.08));
  // The 30-day page is violet and other day texts are pink; the number below repeats the same test
  // so that it matches its header.
  p.setBrush(days == "30" ? kViolet : kPink);
  p.drawPath(head.simplified());
  p.setBrush(QColor(0xE7, 0xE6, 0xEA));
  // Two binder rings, 0.16 u to either side of the middle, standing 0.06 u above the page's top
  // edge.
  for (int i : {-1, 1}) p.drawRoundedRect(QRectF(page.center().x() + i * u * 0.16 - u * 0.03, page.top() - u * 0.06, u * 0.06, u * 0.14), u * 0.03, u * 0.03);
  QFont f;
  f.setBold(true);
  f.setPixelSize(static_cast<int>(u * 0.3));
  p.setFont(f);
  p.setPen(days == "30" ? kViolet : kPink);
  // The text box starts 0.18 u down, the height of the coloured header, so the number is centred
  // in the white part and not on the whole page.
  p.drawText(QRectF(page.left(), page.top() + u * 0.18, page.width(), page.height() - u * 0.18), Qt::AlignCenter, days);
  p.setPen(Qt::NoPen);
  drawCoin(p, QPointF(page.right() - u * 0.02, page.bottom() - u * 0.04), u * 0.13);
  drawSparkles(p, b, kGold);
}

void drawStarsBackdrop(QPainter& p, const QRectF& b) {
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0, QColor(0x6F, 0x57, 0xED));
  g.setColorAt(0.6, QColor(0x8F, 0x7F, 0xF1));
  g.setColorAt(1, QColor(0xFF, 0xEC, 0xF2));
  p.fillRect(b, g);
  p.setPen(Qt::NoPen);
  // A fixed scatter of small stars (a pseudo-random walk, the same every time).
  unsigned seed = 7;
  for (int i = 0; i < 40; ++i) {
    // Unsigned arithmetic wraps on overflow, which this generator depends on. The lowest eight
    // bits are shifted away because they repeat after short cycles in a generator of this kind.
    // The fixed starting seed keeps the stars in place from one repaint to the next.
    seed = seed * 1103515245u + 12345u;
    const double x = b.left() + ((seed >> 8) % 1000) / 1000.0 * b.width();
    seed = seed * 1103515245u + 12345u;
    // The factor 0.7 keeps star centres in the upper 70 percent of the box, clear of the pale foot
    // of the gradient.
    const double y = b.top() + ((seed >> 8) % 1000) / 1000.0 * b.height() * 0.7;
    // Radii cycle through 1.5, 2.5, 3.5 and 4.5 and do not grow with the box, unlike the star
    // positions.
    const double r = 1.5 + (i % 4);
    p.setBrush(QColor(255, 255, 255, 90 + (i % 3) * 50));
    p.drawPath(starPath(QPointF(x, y), r * 1.6, r * 0.5, 4));
  }
}

void drawCloud(QPainter& p, const QRectF& b, const QColor& c) {
  QPainterPath cloud;
  const double w = b.width(), h = b.height();
  // The three ellipses together touch all four sides of the box, so the cloud's size is the size
  // of the box it is given.
  cloud.addEllipse(QRectF(b.left(), b.top() + h * 0.4, w * 0.42, h * 0.6));
  cloud.addEllipse(QRectF(b.left() + w * 0.2, b.top(), w * 0.5, h * 0.9));
  cloud.addEllipse(QRectF(b.left() + w * 0.52, b.top() + h * 0.3, w * 0.48, h * 0.7));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(cloud.simplified());
}

void drawGuideIllustration(QPainter& p, const QRectF& b) {
  const double u = std::min(b.width(), b.height());
  const QPointF c = b.center() + QPointF(0, -u * 0.02);
  const double r = u * 0.4;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 70));
  p.drawEllipse(c, r * 1.12, r * 1.12);
  for (int i = 0; i < 12; ++i) {
    QPainterPath s;
    s.moveTo(c);
    // Qt counts arc angles anticlockwise from three o'clock. Starting at 90 and sweeping by -30
    // therefore lays the segments clockwise from the top: the first covers 90 to 60 degrees.
    // Twelve of them close the circle, and the even number keeps the two colours alternating where
    // the ends meet.
    s.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90 - i * 30, -30);
    s.closeSubpath();
    p.setBrush(i % 2 ? kVioletLight : QColor(0x6F, 0x57, 0xED));
    p.drawPath(s);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kGold, u * 0.03));
  p.drawEllipse(c, r, r);
  p.setPen(Qt::NoPen);
  drawCoin(p, c, r * 0.22);
  drawCoin(p, c + QPointF(-r * 1.05, r * 0.8), r * 0.2);
  drawCoin(p, c + QPointF(r * 1.0, r * 0.75), r * 0.16);
  p.setBrush(kPink);
  QPainterPath pointer;
  // The pointer's base lies outside the rim at 1.16 r and its tip inside at 0.86 r, so it overlaps
  // the wheel and is painted after it.
  pointer.moveTo(c + QPointF(-r * 0.12, -r * 1.16));
  pointer.lineTo(c + QPointF(r * 0.12, -r * 1.16));
  pointer.lineTo(c + QPointF(0, -r * 0.86));
  pointer.closeSubpath();
  p.drawPath(pointer);
}

void drawInvitePicture(QPainter& p, const QRectF& b) {
  // Converts the width into the height it would have at 306:229 and takes the smaller of the two,
  // so the card, 1.32 u wide, stays within the box.
  const double u = std::min(b.width() / 306 * 229, b.height());
  const QPointF c = b.center();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xEC, 0xF2));
  p.drawRoundedRect(QRectF(c.x() - u * 0.66, c.y() - u * 0.46, u * 1.32, u * 0.92), u * 0.1, u * 0.1);
  // Two people and the letter between them.
  auto person = [&](QPointF at, const QColor& col) {
    p.setBrush(col);
    p.drawEllipse(at + QPointF(0, -u * 0.16), u * 0.09, u * 0.09);
    QPainterPath body;
    body.addRoundedRect(QRectF(at.x() - u * 0.14, at.y() - u * 0.04, u * 0.28, u * 0.26), u * 0.12, u * 0.12);
    p.drawPath(body);
  };
  person(c + QPointF(-u * 0.4, u * 0.06), kViolet);
  person(c + QPointF(u * 0.4, u * 0.06), kPink);
  const QRectF letter(c.x() - u * 0.17, c.y() - u * 0.12, u * 0.34, u * 0.24);
  p.setBrush(Qt::white);
  p.drawRoundedRect(letter, u * 0.03, u * 0.03);
  p.setPen(QPen(kPink, u * 0.02));
  p.drawLine(letter.topLeft(), letter.center());
  p.drawLine(letter.topRight(), letter.center());
  p.setPen(Qt::NoPen);
  drawSparkles(p, b, kGold);
}

}  // namespace

QString rewardPicturePath(RewardPicture picture) {
  switch (picture) {
    case RewardPicture::lotteryCoin: return "assets/images/lottery_coin.webp";
    case RewardPicture::lotteryCoins2: return "assets/images/lottery_coins--2.webp";
    case RewardPicture::lotteryCoins3: return "assets/images/lottery_coins--3.webp";
    case RewardPicture::lotteryCoins5: return "assets/images/lottery_coins--5.webp";
    case RewardPicture::lotteryCoins10: return "assets/images/lottery_coins--10.webp";
    case RewardPicture::giftDaily: return "assets/images/gift_daily.webp";
    case RewardPicture::lotteryContinue7: return "assets/images/lottery_continue--7.webp";
    case RewardPicture::lotteryContinue30: return "assets/images/lottery_continue--30.webp";
    case RewardPicture::luckyWheelGuideStartsBg: return "assets/images/lucky_wheel_guide_starts_bg.webp";
    case RewardPicture::luckyWheelGuideBg: return "assets/images/lucky_wheel_guide_bg.webp";
    case RewardPicture::inviteModalBg: return "assets/images/invite_modal_bg.webp";
    case RewardPicture::wheelCloud: return "assets/images/wheel_cloud.webp";
  }
  // Reached only for a value outside the enumerators. Without a default case, compilers can warn
  // when a new enumerator has no path here.
  return {};
}

double rewardPictureAspect(RewardPicture picture) {
  switch (picture) {
    case RewardPicture::inviteModalBg: return 306.0 / 229.0;
    case RewardPicture::wheelCloud: return 2.0;
    case RewardPicture::luckyWheelGuideStartsBg: return 375.0 / 812.0;
    // Pictures without a case of their own are treated as square, so a new one that is not square
    // needs a case here or it is fitted to the wrong shape.
    default: return 1.0;
  }
}

void paintRewardPicture(QPainter& p, const QRectF& box, RewardPicture picture) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRectF b = box;
  if (picture != RewardPicture::luckyWheelGuideStartsBg) {
    const double aspect = rewardPictureAspect(picture);
    // Tries the full width first and falls back to the full height when that is too tall. A cloud
    // (2:1) in a 100 x 40 box would need a height of 50, so it becomes 80 x 40 with 10 free at
    // either side.
    QSizeF s(box.width(), box.width() / aspect);
    if (s.height() > box.height()) s = QSizeF(box.height() * aspect, box.height());
    b = QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
  }
  switch (picture) {
    case RewardPicture::lotteryCoin:
      drawCoin(p, b.center(), std::min(b.width(), b.height()) * 0.4);
      drawSparkles(p, b, kGold);
      break;
    case RewardPicture::lotteryCoins2: drawPile(p, b, 2); break;
    case RewardPicture::lotteryCoins3: drawPile(p, b, 3); break;
    case RewardPicture::lotteryCoins5: drawPile(p, b, 5); break;
    case RewardPicture::lotteryCoins10: drawPile(p, b, 10); break;
    case RewardPicture::giftDaily: drawGift(p, b); break;
    case RewardPicture::lotteryContinue7: drawStreak(p, b, QStringLiteral("7")); break;
    case RewardPicture::lotteryContinue30: drawStreak(p, b, QStringLiteral("30")); break;
    case RewardPicture::luckyWheelGuideStartsBg: drawStarsBackdrop(p, b); break;
    case RewardPicture::luckyWheelGuideBg: drawGuideIllustration(p, b); break;
    case RewardPicture::inviteModalBg: drawInvitePicture(p, b); break;
    case RewardPicture::wheelCloud: drawCloud(p, b, Qt::white); break;
  }
  p.restore();
}

QPixmap rewardPicturePixmap(RewardPicture picture, QSizeF size, qreal dpr) {
  // The pixmap has size times dpr real pixels, 80 x 80 for 40 x 40 at a ratio of 2. Setting the
  // ratio before the painter opens lets the drawing go on in logical units.
  QPixmap pm((size * dpr).toSize());
  pm.setDevicePixelRatio(dpr);
  // A new pixmap's contents are undefined, so it has to be cleared before shapes are painted that
  // leave parts of it uncovered.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paintRewardPicture(p, QRectF(QPointF(0, 0), size), picture);
  return pm;
}

QPixmap svgPixmap(const SvgGenImage& image, QSizeF size, qreal dpr) {
  QPixmap pm((size * dpr).toSize());
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  paintSvg(p, QRectF(QPointF(0, 0), size), image);
  return pm;
}

QPixmap assetPixmap(const AssetGenImage& image, QSizeF size, qreal dpr) {
  QPixmap pm((size * dpr).toSize());
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // Smooth scaling matters for a bitmap drawn at another size than its own; the vector version
  // above asks for antialiased edges instead.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  paintAssetImage(p, QRectF(QPointF(0, 0), size), image);
  return pm;
}

RewardPictureView::RewardPictureView(RewardPicture picture, QSizeF size, QWidget* parent)
    : QWidget(parent), picture_(picture), size_(size) {
  // The object name is the part after the last slash, for example "gift_daily.webp", so a view can
  // be found by its picture's file name.
  setObjectName(rewardPicturePath(picture).section('/', -1));
  setFixedSize(size.toSize());
}

void RewardPictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Uses the widget's actual rectangle, which is whole pixels, and not size_, which may hold
  // fractions that setFixedSize has rounded.
  paintRewardPicture(p, QRectF(rect()), picture_);
}

}  // namespace zorva
