#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QProgressBar>

#include "component/progress/cached_progress_bar.h"

namespace zorva {
namespace {

// A wide thin bar on a filled page, the way the rules list shows its limit.
struct ProgressBarPage {
  explicit ProgressBarPage(QColor colour) {
    page.resize(1280, 40);
    page.setAutoFillBackground(true);
    QPalette pal = page.palette();
    pal.setColor(QPalette::Window, colour);
    page.setPalette(pal);
  }
  template <typename Bar>
  Bar* add(int value) {
    auto* bar = new Bar(&page);
    bar->setRange(0, 100);
    bar->setValue(value);
    bar->setTextVisible(false);
    bar->setGeometry(40, 17, 1200, 6);
    return bar;
  }
  QImage picture() { return page.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
  QWidget page;
};

// The picture kept and copied is exactly what the style draws on the page,
// the first time and when copied again, for a bar being filled, an empty and
// a full one, on light and dark pages.
TEST(CachedProgressBarTest, LooksExactlyAsTheToolkitsBar) {
  for (const QColor colour : {QColor(Qt::white), QColor(0xF4, 0xF3, 0xF7), QColor(0x20, 0x20, 0x30)}) {
    for (const int value : {0, 10, 55, 100}) {
      ProgressBarPage expected(colour);
      expected.add<QProgressBar>(value);
      ProgressBarPage cached(colour);
      cached.add<CachedProgressBar>(value)->setBackdrop(colour);
      const QImage want = expected.picture();
      EXPECT_EQ(cached.picture(), want) << colour.name().toStdString() << " " << value;
      EXPECT_EQ(cached.picture(), want) << "copied again: " << colour.name().toStdString() << " " << value;
    }
  }
}

// A new value, size or palette is drawn anew rather than taken from another
// bar's picture; without a backdrop the bar paints as the toolkit does.
TEST(CachedProgressBarTest, DrawsAnewWhatChanges) {
  ProgressBarPage cached(Qt::white);
  auto* bar = cached.add<CachedProgressBar>(30);
  bar->setBackdrop(Qt::white);
  const QImage at30 = cached.picture();
  ProgressBarPage expected(Qt::white);
  auto* plain = expected.add<QProgressBar>(30);
  auto same = [&](const char* what) { EXPECT_EQ(cached.picture(), expected.picture()) << what; };
  bar->setValue(80);
  plain->setValue(80);
  EXPECT_NE(cached.picture(), at30);
  same("value");
  bar->setGeometry(40, 17, 600, 6);
  plain->setGeometry(40, 17, 600, 6);
  same("size");
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Highlight, QColor(0xDB, 0x0C, 0x0B));
  bar->setPalette(pal);
  plain->setPalette(pal);
  same("palette");
  bar->setBackdrop(QColor(0, 0, 0, 0));
  same("no backdrop");
}

}  // namespace
}  // namespace zorva
