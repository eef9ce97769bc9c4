#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "component/paint/kept_picture.h"

namespace zorva {
namespace {

// An antialiased badge with text, the kind of drawing a list row keeps.
void badge(QPainter& p, const QRectF& box) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xEC, 0xF8, 0xEB));
  p.drawRoundedRect(box, 12, 12);
  p.setPen(QPen(QColor(0x6D, 0x6B, 0x75), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(box.adjusted(4, 4, -box.width() + 20, -4));
  QFont f;
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(0x1E, 0x1C, 0x23));
  p.drawText(box, Qt::AlignCenter, "Enabled");
}

QImage canvas(QColor backdrop, double dpr) {
  QImage img(QSize(200, 60) * dpr, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dpr);
  img.fill(backdrop);
  return img;
}

// Kept and copied, the badge is what painting it directly gives, pixel for
// pixel: on whole and fractional positions, at whole device pixel ratios (a
// copy) and at 125 % and 150 % (painted directly), the first time and again.
TEST(KeptPictureTest, CopyMatchesADirectPaint) {
  const QColor backdrop(0xF4, 0xF3, 0xF7);
  struct Case {
    double dpr;
    QPointF shift;  // the painter's own translation
    QRectF box;
  };
  for (const Case& c : {Case{1, {0, 0}, {20, 12, 90, 24}}, Case{1, {3, 7}, {847.14 - 800, 12, 90, 24}},
                        Case{2, {0, 0}, {20.5, 12.25, 90, 24}}, Case{2, {5, 1}, {33.3, 11, 90, 24}},
                        Case{1.25, {0, 0}, {20.4, 12, 90, 24}}, Case{1.5, {1, 1}, {21, 12.5, 90, 24}}}) {
    const std::string what = "dpr " + std::to_string(c.dpr) + " box x " + std::to_string(c.box.x());
    QImage want = canvas(backdrop, c.dpr);
    {
      QPainter p(&want);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.shift);
      badge(p, c.box);
    }
    for (const char* pass : {"first", "copied again"}) {
      QImage got = canvas(backdrop, c.dpr);
      QPainter p(&got);
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c.shift);
      paintKept(p, c.box, backdrop, "test badge", [&](QPainter& q) { badge(q, c.box); });
      p.end();
      EXPECT_EQ(got, want) << what << " " << pass;
    }
  }
}

// Different keys, colours under the picture or boxes are kept apart; without
// an opaque backdrop the drawing is painted directly.
TEST(KeptPictureTest, KeepsApartWhatDiffers) {
  const QRectF box(20, 12, 90, 24);
  auto paintWith = [&](QColor backdrop, QColor fill, const QString& key, QColor under) {
    QImage img = canvas(under, 1);
    QPainter p(&img);
    paintKept(p, box, backdrop, key, [&](QPainter& q) { q.fillRect(box.adjusted(10, 4, -10, -4), fill); });
    return img;
  };
  const QImage red = paintWith(Qt::white, Qt::red, "fill red", Qt::white);
  EXPECT_EQ(red.pixelColor(60, 24), QColor(Qt::red));
  const QImage blue = paintWith(Qt::white, Qt::blue, "fill blue", Qt::white);
  EXPECT_EQ(blue.pixelColor(60, 24), QColor(Qt::blue));
  const QImage onGrey = paintWith(Qt::gray, Qt::red, "fill red", Qt::gray);
  EXPECT_EQ(onGrey.pixelColor(22, 14), QColor(Qt::gray));
  // A see-through backdrop cannot be kept: what lies under shows through.
  const QImage clear = paintWith(QColor(0, 0, 0, 0), Qt::red, "fill red", Qt::green);
  EXPECT_EQ(clear.pixelColor(22, 14), QColor(Qt::green));
  EXPECT_EQ(clear.pixelColor(60, 24), QColor(Qt::red));
}

}  // namespace
}  // namespace zorva
