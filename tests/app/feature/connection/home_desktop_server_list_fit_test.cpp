// The desktop server list in the short windows of a laptop: the first row
// stands whole inside the list's view, below the pane's title, and nothing
// of the page lies over it. Pictures go to build/test/png/home/.
#include <QScrollArea>
#include <QScrollBar>

#include "home_world.h"
#include "layout_checks.h"

namespace zorva {
namespace {

TEST(HomeDesktopServerListTest, TheFirstRowIsWholeInShortWindows) {
  HomeWorld w;
  for (QSize size : {QSize(1024, 720), QSize(1280, 720)}) {
    const QString shot =
        QStringLiteral("home_desktop_server_list_%1x%2_en").arg(size.width()).arg(size.height());
    SCOPED_TRACE(shot.toStdString());
    w.window.resize(size);
    w.page->resize(size);
    test::settle();
    ASSERT_TRUE(w.page->isDesktopLayout());
    w.window.grab().save(test::pngPath("home", shot));
    auto* list = w.page->findChild<QScrollArea*>("desktop_server_list");
    auto* title = w.page->findChild<QWidget*>("desktop_server_pane.title");
    ASSERT_TRUE(list && title);
    // The stored order's first country: the United States.
    auto* row = list->findChild<QWidget*>(
        "desktop_server_row." + tAsCountry("US", *w.world.container->read(countryLocalizationsProvider)));
    ASSERT_NE(row, nullptr);
    const QRect rowRect = test::rectIn(row, &w.window);
    EXPECT_TRUE(test::rectIn(list->viewport(), &w.window).contains(rowRect)) << "inside the list's view";
    EXPECT_TRUE(w.window.rect().contains(rowRect));
    EXPECT_GE(rowRect.top(), test::rectIn(title, &w.window).bottom() + 1) << "below the title";
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    // Whatever the page draws after the pane must not cover the row.
    for (QWidget* other : w.page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!other->isVisible() || other->isAncestorOf(row) || other == w.page->map()) continue;
      EXPECT_FALSE(test::rectIn(other, &w.window).intersects(rowRect))
          << other->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace zorva
