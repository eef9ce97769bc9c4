/*
 * Renders membership tags in a themed window and checks their text, colours and size, partly by
 * reading pixels from grabbed images. The three tags stay in one row, and later steps index them
 * in the order standard, pro, premium. A fourth tag then goes under a skeleton.
 */
#include <gtest/gtest.h>
#include <QHBoxLayout>
#include <QImage>
#include <cmath>

#include "component/badge/membership_tag.h"
#include "component/skeleton/skeleton_effect.h"
#include "core/theme/theme_accessor.h"
#include "themed_window.h"

namespace zorva {
namespace {

TEST(MembershipTagTest, NamesTheLineOnItsColourAndBecomesOneBoneUnderASkeleton) {
  struct Case {
    LineType line;
    const char* text;
    QRgb colour;
  };
  test::ThemedWindow w(QSize(300, 120));
  auto* row = new QHBoxLayout(w.window.get());
  std::vector<MembershipTag*> tags;
  // A colour of 0 means the exact value is not checked; pro and premium are only compared with
  // each other below.
  for (const Case& c : {Case{LineType::standard, "Standard", 0xFFFF9933}, Case{LineType::pro, "Pro", 0},
                        Case{LineType::premium, "Premium", 0}}) {
    auto* tag = new MembershipTag(c.line);
    row->addWidget(tag);
    tags.push_back(tag);
    EXPECT_EQ(tag->text(), c.text);
    EXPECT_EQ(tag->accessibleName(), c.text);
    if (c.colour) EXPECT_EQ(tag->background().rgba(), c.colour);
  }
  EXPECT_NE(tags[1]->background(), tags[2]->background());
  QApplication::processEvents();
  w.grab("membership_tags");
  const QImage plain = tags[0]->grab().toImage();
  // x = 3 lies inside the 8 px left inset, so the sample hits background, not label ink.
  EXPECT_EQ(plain.pixelColor(3, plain.height() / 2).rgb(), QColor(0xFF9933).rgb());

  // Sized to its 12 px medium label with 8/4 insets; corners of radius 4, not a pill.
  for (MembershipTag* tag : tags) {
    AppTextStyle style = textOf(tag).caption;
    style.fontSize = 12;
    style.fontWeight = 500;
    const QFontMetricsF fm(style.font());
    EXPECT_EQ(tag->size(),
              QSize(int(std::ceil(fm.horizontalAdvance(tag->text()) + 16)), int(std::ceil(fm.height() + 8))))
        << tag->text().toStdString();
  }
  const QImage pro = tags[1]->grab().toImage();
  EXPECT_EQ(qAlpha(pro.pixel(0, 0)), 0);
  // With radius 4 the pixel at (2, 2) is already filled; on a 22 px high pill it would fall
  // outside the curve.
  EXPECT_EQ(pro.pixelColor(2, 2).rgb(), tags[1]->background().rgb());
  EXPECT_GT(tags[2]->sizeHint().width(), tags[1]->sizeHint().width());

  // Under a skeleton the badge is covered whole, not drawn as it is.
  auto* holder = new QWidget;
  auto* inner = new QHBoxLayout(holder);
  auto* covered = new MembershipTag(LineType::standard);
  inner->addWidget(covered);
  auto* skeleton = new SkeletonEffect(holder);
  row->addWidget(skeleton);
  QApplication::processEvents();
  const QImage shown = skeleton->grab().toImage();
  // mapTo needs an ancestor as its target, so this relies on the skeleton having taken holder in.
  const QPoint at = covered->mapTo(skeleton, QPoint(covered->width() / 2, covered->height() / 2));
  EXPECT_NE(shown.pixelColor(at).rgb(), QColor(0xFF9933).rgb());
}

}  // namespace
}  // namespace zorva
