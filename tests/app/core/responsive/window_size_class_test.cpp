/*
 * Checks how a window size is sorted into desktop width and large-screen scale, and which size is
 * taken when the class is built from a widget.
 */
#include <gtest/gtest.h>
#include <QWidget>

#include "core/responsive/window_size_class.h"

namespace zorva {
namespace {

TEST(WindowSizeClassTest, DesktopWidthAndLargeScreenScale) {
  struct Case {
    QSizeF size;
    bool desktop;
    bool large;
  };
  // The two answers are independent. Desktop width starts at 960, whatever the height. The large
  // scale needs the shorter side to reach 600, so 960x100 is desktop but not large, and 600x599
  // misses by one.
  for (const Case& c : {Case{{959, 1000}, false, true}, Case{{960, 100}, true, false}, Case{{600, 599}, false, false},
                        Case{{600, 600}, false, true}, Case{{1280, 800}, true, true}, Case{{420, 860}, false, false}}) {
    SCOPED_TRACE(QString("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
    const auto s = QeltWindowSizeClass::fromSize(c.size);
    EXPECT_EQ(s.isDesktopWidth(), c.desktop);
    EXPECT_EQ(s.useLargeScreenScale(), c.large);
  }
}

TEST(WindowSizeClassTest, FromContextTakesTheWindowsLogicalSize) {
  QWidget window;
  window.resize(1100, 700);
  auto* child = new QWidget(&window);
  child->resize(10, 10);
  // The child is only 10x10, so the result has to come from its top-level window.
  EXPECT_EQ(QeltWindowSizeClass::fromContext(child).size, QSizeF(1100, 700));
  EXPECT_TRUE(QeltWindowSizeClass::fromContext(child).isDesktopWidth());
  // Without a widget there is still a valid size to work with.
  EXPECT_TRUE(QeltWindowSizeClass::fromContext(nullptr).size.isValid());
}

}  // namespace
}  // namespace zorva
