// The entries that lead to the lucky wheel from the home stack and the
// profile header: a tap, Enter or Space on each opens the wheel; the button's
// wheel turns only while the button is shown. Pictures of both in English and
// Simplified Chinese go to build/test/screens/.
#include <QKeyEvent>

#include "core/router/router_provider.h"
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"
#include "feature/lucky_wheel/presentation/ui/entry/lucky_wheel_button.h"
#include "lucky_wheel_view_test.h"
#include "platform/router/router.h"

namespace zorva::test {
namespace {

class LuckyWheelEntryTest : public LuckyWheelViewTest {
 protected:
  void SetUp() override {
    LuckyWheelViewTest::SetUp();
    keepRouter();
  }
  void TearDown() override {
    dropRouter();
    LuckyWheelViewTest::TearDown();
  }
  void dropRouter() {
    routerKept.cancel();
    router.reset();
    // The router and its pages go while their container lives.
    settle();
  }
  void keepRouter() {
    routerKept = container->listen(routerProvider, [](const auto&, const auto&) {});
    router = container->read(routerProvider);
    // A light page of this feature stands for the page the entry sits on.
    // Pages are made before they join the router's view: the app's theme.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    QWidget* view = router->view();
    view->resize(420, 860);
    ui::ZorvaTheme::attach(view,
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    setProviderScope(view, container.get());
    router->go("/LotteryRecords");
    settle();
  }
  // The widgets as the home stack and the profile header make them.
  QWidget* make(bool banner) {
    QWidget* w =
        banner ? static_cast<QWidget*>(new LotteryBanner(*container, "home_lottery_banner", window.get()))
               : new LuckyWheelButton(*container, window.get());
    w->resize(banner ? QSize(335, 64) : w->sizeHint());
    w->move(20, 20);
    w->show();
    settle();
    return w;
  }

  Subscription routerKept;
  std::shared_ptr<Router> router;
};

TEST_F(LuckyWheelEntryTest, ATapEnterOrSpaceOnEitherEntryOpensTheLuckyWheel) {
  const struct {
    const char* name;
    bool banner;
    int key;  // 0: a tap
  } cases[] = {
      {"banner, tap", true, 0},
      {"banner, Enter", true, Qt::Key_Return},
      {"banner, keypad Enter", true, Qt::Key_Enter},
      {"banner, Space", true, Qt::Key_Space},
      {"button, tap", false, 0},
      {"button, Enter", false, Qt::Key_Return},
      {"button, Space", false, Qt::Key_Space},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = make(c.banner);
    EXPECT_EQ(w->objectName(), c.banner ? "home_lottery_banner" : "home_lucky_wheel_button");
    EXPECT_FALSE(w->accessibleName().isEmpty());
    EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
    const QString before = router->currentLocation();
    ASSERT_NE(before, "/LuckyWheel");
    if (c.key) {
      w->setFocus();
      QTest::keyClick(w, Qt::Key(c.key));
    } else {
      QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    settle();
    EXPECT_EQ(router->currentLocation(), "/LuckyWheel");
    ASSERT_TRUE(router->pop());
    settle();
    EXPECT_EQ(router->currentLocation(), before);
    // A press that ends off the entry and other keys open nothing.
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(w->width() + 10, w->height() / 2));
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A);
    settle();
    EXPECT_EQ(router->currentLocation(), before);
    delete w;
  }
}

TEST_F(LuckyWheelEntryTest, TheButtonsWheelTurnsOnlyWhileTheButtonIsShown) {
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  auto* button = new LuckyWheelButton(*container, nullptr);
  button->setParent(window.get());
  EXPECT_FALSE(button->isTurning()) << "made, not yet shown";
  button->show();
  EXPECT_TRUE(button->isTurning());
  button->hide();
  EXPECT_FALSE(button->isTurning());
  button->show();
  EXPECT_TRUE(button->isTurning());
  // Hidden with its window too.
  window->hide();
  EXPECT_FALSE(button->isTurning());
  window->show();
  EXPECT_TRUE(button->isTurning());
  // With animations off it stays still.
  button->hide();
  ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  button->show();
  EXPECT_FALSE(button->isTurning());
  delete button;
}

class LuckyWheelEntryPicturesTest : public LuckyWheelViewTest {};

TEST_F(LuckyWheelEntryPicturesTest, BothEntriesInBothLocales) {
  for (AppLocale l : {AppLocale::en, AppLocale::zhHans}) {
    useLocale(l, QSize(420, 200));
    const QString tag = l == AppLocale::en ? "en" : "zh-Hans";
    auto* banner = new LotteryBanner(*container, "profile_lottery_banner", window.get());
    banner->setGeometry(20, 20, 335, 64);
    banner->show();
    auto* wide = new LotteryBanner(*container, "home_lottery_banner", window.get());
    wide->setGeometry(20, 100, 380, 64);
    wide->show();
    auto* button = new LuckyWheelButton(*container, window.get());
    button->move(364, 28);
    button->show();
    settle();
    QWidget* all[] = {banner, wide, button};
    const QString names[] = {"entry_banner_335x64_", "entry_banner_380x64_", "entry_button_48x48_"};
    for (int i = 0; i < 3; ++i) {
      const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screens");
      QDir().mkpath(dir);
      EXPECT_TRUE(all[i]->grab().toImage().save(QDir(dir).absoluteFilePath(names[i] + tag + ".png")));
    }
    grab("entries_" + tag);
    EXPECT_EQ(banner->objectName(), "profile_lottery_banner");
    EXPECT_EQ(button->size(), QSize(48, 48));
  }
}

}  // namespace
}  // namespace zorva::test
