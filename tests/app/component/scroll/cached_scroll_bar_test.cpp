#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include "component/scroll/cached_scroll_bar.h"

namespace zorva {
namespace {

// A tall bar at the edge of a filled page, the way the rules list shows it.
struct ScrollBarPage {
  explicit ScrollBarPage(QColor colour) {
    page.resize(60, 540);
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, colour);
    page.setPalette(pal);
  }
  template <typename Bar>
  Bar* add(int value) {
    auto* bar = new Bar(Qt::Vertical, &page);
    bar->setRange(0, 4272);
    bar->setPageStep(528);
    bar->setValue(value);
    bar->setGeometry(46, 4, 14, 530);
    return bar;
  }
  QImage picture() { return page.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
  QWidget page;
};

// The picture kept and copied is exactly what the style draws on the page,
// the first time and when copied again, at the top, in the middle and at the
// end, on light and dark pages.
TEST(CachedScrollBarTest, LooksExactlyAsTheToolkitsBar) {
  for (const QColor colour : {QColor(Qt::white), QColor(0xF4, 0xF3, 0xF7), QColor(0x20, 0x20, 0x30)}) {
    for (const int value : {0, 1500, 4272}) {
      ScrollBarPage expected(colour);
      expected.add<QScrollBar>(value);
      ScrollBarPage cached(colour);
      cached.add<CachedScrollBar>(value)->setBackdrop(colour);
      const QImage want = expected.picture();
      EXPECT_EQ(cached.picture(), want) << colour.name().toStdString() << " " << value;
      EXPECT_EQ(cached.picture(), want) << "copied again: " << colour.name().toStdString() << " " << value;
    }
  }
}

// A new position, size, range or palette is drawn anew rather than taken
// from another bar's picture; without a backdrop the bar paints as the
// toolkit does.
TEST(CachedScrollBarTest, DrawsAnewWhatChanges) {
  ScrollBarPage cached(Qt::white);
  auto* bar = cached.add<CachedScrollBar>(0);
  bar->setBackdrop(Qt::white);
  const QImage atTop = cached.picture();
  ScrollBarPage expected(Qt::white);
  auto* plain = expected.add<QScrollBar>(0);
  auto same = [&](const char* what) { EXPECT_EQ(cached.picture(), expected.picture()) << what; };
  bar->setValue(2000);
  plain->setValue(2000);
  EXPECT_NE(cached.picture(), atTop);
  same("position");
  bar->setGeometry(46, 4, 14, 300);
  plain->setGeometry(46, 4, 14, 300);
  same("size");
  bar->setRange(0, 900);
  plain->setRange(0, 900);
  same("range");
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Button, QColor(0xDB, 0x0C, 0x0B));
  bar->setPalette(pal);
  plain->setPalette(pal);
  same("palette");
  bar->setBackdrop(QColor(0, 0, 0, 0));
  same("no backdrop");
}

}  // namespace
}  // namespace zorva
