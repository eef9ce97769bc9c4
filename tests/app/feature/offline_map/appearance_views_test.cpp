/*
 * Drives the appearance page, the map theme sheet and the app icon upgrade sheet with mouse and
 * key events, then checks the widgets, the stored preferences and the toasts. The fixture puts a
 * recording icon service and a scripted user into the container; the membership rule itself stays
 * the application's own. A container reads its overrides when it is made, so a test that changes
 * them rebuilds it and points the icon service at the new one. Results arrive through the event
 * loop, hence the waits with pumpUntil before most checks. Two tests at the top need no window and
 * check the pure layout and button functions.
 */
#include <gmock/gmock.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QTest>

#include "platform/async/platform_error.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/spinner/rotating_spinner.h"
#include "components/display/zorva_card.h"
#include "core/preferences/preferences.h"
#include "core/theme/app_theme.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/app_icon/presentation/app_icon_bottom_sheet.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"
#include "feature/offline_map/presentation/ui/appearance_layout.h"
#include "feature/offline_map/presentation/ui/appearance_page.h"
#include "feature/offline_map/presentation/ui/icon_options_widget.h"
#include "feature/offline_map/presentation/ui/map_theme_bottom_sheet.h"
#include "feature/offline_map/presentation/ui/theme_option_widget.h"
#include "feature/offline_map/presentation/ui/theme_pager.h"
#include "feature/offline_map/presentation/ui/theme_preview.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "map_theme_fixture.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

// Icon switches are recorded; a refusal is scripted.
class RecordingAppIconService : public AppIconService {
 public:
  // Asks the platform service for the answer, so these tests exercise the real membership rule and
  // only the switch itself is faked. The container pointer must be set before the first call.
  bool canUseIcon(const std::optional<UserModel>& user, LineType type) const override {
    PlatformAppIconService rule(*container);
    return rule.canUseIcon(user, type);
  }
  // Records the type before it can fail, so a refused switch is listed in applied as well. Only a
  // successful one writes the preference, and that is what moves the selection on the page.
  QCoro::Task<> apply(LineType type, bool) override {
    applied.push_back(type);
    // The two failures take different paths: a failed channel call ends in an error toast, while
    // the plain runtime_error below counts as unexpected and reaches the platform error hook. If
    // both flags are set, this one wins.
    if (refuse) throw ChannelCallFailed(channel::MethodResponse::error("ICON_FAILED", "refused"));
    if (broken) throw std::runtime_error("icon store unreadable");
    co_await container->read(Preferences::appIconTheme.notifier())->update(appIconThemeValueFor(type));
  }
  QCoro::Task<> syncForUser(std::optional<UserModel>) override { co_return; }
  // Not owned. It has to be set again after each makeContainer, or it would still point at the
  // container before.
  ProviderContainer* container = nullptr;
  std::vector<LineType> applied;
  bool refuse = false;
  bool broken = false;
};

// Reads the fixture's user through a pointer each time it builds, so a test can change the record
// and invalidate the provider to get a new outcome. An empty record makes the build fail; as this
// is a coroutine, the exception ends up in the task and is not thrown at the caller.
class FixedUser : public UserController {
 public:
  explicit FixedUser(const std::optional<UserModel>* user) : user_(user) {}
  QCoro::Task<UserModel> build() override {
    if (!*user_) throw std::runtime_error("no user");
    co_return **user_;
  }

 private:
  const std::optional<UserModel>* user_;
};

class AppearanceViewsTest : public MapThemeFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which makes the container. The icon factory hands out the same
    // object each time, so its record of switches survives a rebuild, while each container gets
    // its own FixedUser looking at the same record.
    extraOverrides = {
        appIconServiceProvider.overrideWith([this](Ref) -> std::shared_ptr<AppIconService> { return icons; }),
        userControllerProvider.overrideWith([this] { return std::make_shared<FixedUser>(&user); }),
    };
    MapThemeFixture::SetUp();
    icons->container = container.get();
    // The host is a process-wide instance, so TearDown has to switch animations on again for the
    // tests that follow.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  }
  void TearDown() override {
    // The page in the window was built on the container, so the window goes before the base class
    // tears that down.
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MapThemeFixture::TearDown();
  }
  // Changes the reported system locale and makes a new container to pick it up. Call it before
  // opening a page, since a page keeps the container it was given.
  void useLocale(AppLocale locale) {
    systemLocale = locale == AppLocale::zhHans ? "zh-Hans-CN" : "en-US";
    makeContainer();
    icons->container = container.get();
  }
  // The fixture owns the window and the caller gets a plain pointer that ends with window.reset().
  // The theme is attached before any child is added, so children find it when they are built.
  QWidget* openWindow(QSize size, AppLocale locale) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    window->setAutoFillBackground(true);
    window->show();
    return window.get();
  }
  // Comes back once the four theme cards exist and the rows are in place, so callers can measure
  // and click at once. The page is a child of the window and is deleted with it. The waits are
  // EXPECTs: after a timeout the test carries on with the page as it is.
  AppearancePage* openPage(QSize size = QSize(420, 860), AppLocale locale = AppLocale::en) {
    QWidget* w = openWindow(size, locale);
    auto* page = new AppearancePage(
        *container, [] {}, w);
    page->resize(size);
    page->show();
    EXPECT_TRUE(pumpUntil([page] { return page->themeCards().size() == 4; }));
    // The rows are placed by posted layout requests, late under load.
    EXPECT_TRUE(pumpUntil([page] { return laidOut(page); }));
    return page;
  }
  // The second row of cards under the first, the icons side by side.
  static bool laidOut(AppearancePage* page) {
    // With three cards a row, theme card 3 is the first of the second row, so it must lie lower
    // than card 0. Before the layout has run, the cards have not been spread out and these
    // comparisons fail.
    const auto& themes = page->themeCards();
    const auto& icons = page->iconCards();
    if (themes.size() != 4 || icons.size() != 3) return false;
    const auto at = [page](QWidget* w) { return w->mapTo(page, QPoint()); };
    return at(themes[3]).y() > at(themes[0]).y() && at(themes[1]).x() > at(themes[0]).x() &&
           at(icons[1]).x() > at(icons[0]).x() && at(icons[2]).x() > at(icons[1]).x();
  }
  // Views without their own meta-object are found by their value key.
  MapThemeBottomSheet* sheet() {
    // A closed route goes by deleteLater, which no nested loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null when no sheet is open. Fetch it anew after a sheet has closed, because the flush above
    // may have deleted the old one.
    return dynamic_cast<MapThemeBottomSheet*>(window->findChild<QWidget*>("map_theme_bottom_sheet"));
  }
  static AppIconBottomSheet* upgradeSheet(QWidget* w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dynamic_cast<AppIconBottomSheet*>(w->findChild<QWidget*>("app_icon_bottom_sheet"));
  }
  // Takes a picture for people to look at. The result of the save is not checked, so no test
  // depends on the file.
  void grab(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(80);
    QDir().mkpath("../screens/map_themes");
    window->grab().save("../screens/map_themes/" + name + ".png");
  }
  static void press(QWidget* w, Qt::Key key) {
    w->setFocus();
    QTest::keyClick(w, key);
    QApplication::processEvents();
  }
  // Needs an open sheet, so wait for sheet() to be non-null first.
  QString buttonText() { return sheet()->applyButton()->qeltParams().text; }

  std::shared_ptr<RecordingAppIconService> icons = std::make_shared<RecordingAppIconService>();
  // Empty means there is no user record, which makes FixedUser fail.
  std::optional<UserModel> user;
  std::unique_ptr<QWidget> window;
};

// For a width of 420 a theme cell is (420 - 56) / 3 = 121.33 wide and an icon cell (420 - 63.2) /
// 3 = 118.93. The icon width is compared exactly, so the order of the additions counts: 6 * 1.2 is
// 7.199999999999999 as a double, not 7.2.
TEST(AppearanceLayoutTest, SizesPercentAndTabletModels) {
  for (double w : {420.0, 375.0, 1280.0}) {
    EXPECT_DOUBLE_EQ(themeCellWidth(w), (w - 56) / 3);
    EXPECT_EQ(iconCellWidth(w), (w - (56 + 7.199999999999999)) / 3);
  }
  EXPECT_EQ(6 * 1.2, 7.199999999999999);
  EXPECT_LT(iconCellWidth(420), themeCellWidth(420));
  // Halves round up: 0.375 gives 37.5 and so 38, and 0.125 gives 12.5 and so 13, where rounding to
  // even would give 12. 0.994 stays at 99, so 100 is not shown early.
  const std::pair<double, int> percents[] = {{0.0, 0},    {0.37, 37},  {0.375, 38},
                                             {0.125, 13}, {0.994, 99}, {1.0, 100}};
  for (auto [p, expected] : percents) EXPECT_EQ(percentOf(p), expected) << p;
  // The check sees nothing but the model name, so any device named in this manner counts as a
  // tablet, the last one included. An empty name does not.
  for (const char* m :
       {"iPad13,4", "HUAWEI MatePad Pro", "Galaxy Tab S9", "MediaPad M5", "Lenovo Tablet", "ThinkPad X1"})
    EXPECT_TRUE(isPadDeviceModel(QString::fromUtf8(m))) << m;
  for (const char* m : {"Test PC", "iPhone15,2", "Pixel 8", ""})
    EXPECT_FALSE(isPadDeviceModel(QString::fromUtf8(m))) << m;
}

TEST(AppearanceLayoutTest, ApplyButtonTable) {
  const auto t = buildTranslations(AppLocale::en);
  auto source = std::make_shared<CancellationSource>();
  // 0.365 is 36.5 percent, which the button shows as 37.
  const MapDownloadState dark{MapTheme::mapDark, 0.365, source};
  struct Case {
    int current;
    std::optional<int> inUse;
    MapTheme theme;
    std::optional<MapDownloadState> download;
    QString text;
    ApplyButtonState::Kind kind;
  };
  // The rows fix the precedence. Being in use beats a running download of the same theme (fourth
  // row), a download matters only on the page of its own theme (third row), and with no theme in
  // use the button offers to apply (last row).
  const Case cases[] = {
      {3, 3, MapTheme::mapDynamicSummer, std::nullopt, "Active", ApplyButtonState::Kind::inUse},
      {1, 3, MapTheme::mapDark, dark, "Loading 37%", ApplyButtonState::Kind::loading},
      {2, 3, MapTheme::mapIsland, dark, "Apply", ApplyButtonState::Kind::apply},
      {1, 1, MapTheme::mapDark, dark, "Active", ApplyButtonState::Kind::inUse},
      {0, std::nullopt, MapTheme::mapLeisurelySummer, std::nullopt, "Apply", ApplyButtonState::Kind::apply},
  };
  for (const Case& c : cases) {
    const auto s = applyButtonState(c.current, c.inUse, c.theme, c.download, *t);
    EXPECT_EQ(s.text, c.text);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.enabled, c.kind == ApplyButtonState::Kind::apply);
    EXPECT_EQ(s.showsDownloadIcon, c.kind == ApplyButtonState::Kind::loading);
  }
}

TEST_F(AppearanceViewsTest, ThePageLaysOutThreeCardsARowAndTheIconRow) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    useLocale(locale);
    const QString suffix = locale == AppLocale::en ? "en" : "zh_hans";
    AppearancePage* page = openPage(QSize(420, 860), locale);
    ASSERT_EQ(page->themeCards().size(), 4u);
    for (auto* card : page->themeCards())
      EXPECT_EQ(card->parentWidget()->width(), int(std::floor((420 - 56) / 3.0)));
    // The second row: the fourth card at the left, then two empty cells.
    EXPECT_LT(page->themeCards()[3]->mapTo(page, QPoint()).x(), 30);
    EXPECT_GT(page->themeCards()[3]->mapTo(page, QPoint()).y(),
              page->themeCards()[0]->mapTo(page, QPoint()).y());
    ASSERT_EQ(page->iconCards().size(), 3u);
    EXPECT_EQ(page->iconCards()[0]->width(), int(std::floor((420 - 63.2) / 3)));
    // "mapDynamicSummer" is the default choice.
    EXPECT_TRUE(page->themeCards()[3]->isSelected());
    EXPECT_TRUE(page->iconCards()[0]->isSelected());
    grab("appearance_420x860_" + suffix);
    // Closes the page before the next one opens and before the next locale replaces the container.
    window.reset();
    openPage(QSize(1280, 800), locale);
    grab("appearance_1280x800_" + suffix);
    window.reset();
  }
}

TEST_F(AppearanceViewsTest, EachIconCardShowsThePictureItsNameSays) {
  AppearancePage* page = openPage();
  // One picture of the whole window serves all three cards, which is why the sample points are
  // mapped to window coordinates below.
  const QImage shot = window->grab().toImage();
  struct Case {
    LineType type;
    const char* name;
    QColor background, mark;
  };
  const Case cases[] = {{LineType::standard, "Starlight White", QColor(0xFFFFFF), QColor(0x5131E8)},
                        {LineType::pro, "Aurora Purple", QColor(0x7B4DFF), QColor(0xFFFFFF)},
                        {LineType::premium, "Midnight Black", QColor(0x1E1C23), QColor(0xFFFFFF)}};
  // Allows 12 steps per channel for blending and scaling. For the purple 0x7B4DFF, with a red of
  // 123, any red from 111 to 135 passes.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = "appearance_icon_option." + enumName(c.type);
    auto* option = page->findChild<QWidget*>(key);
    auto* picture = page->findChild<QWidget*>(key + ".picture");
    ASSERT_NE(option, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(option->accessibleName(), c.name);
    // Above the mark lies the icon's ground; the mark's diagonal crosses the centre.
    const QPoint origin = picture->mapTo(window.get(), QPoint());
    // The offsets count image pixels from the picture's corner, so they match widget coordinates
    // only at a device pixel ratio of 1.
    const QColor ground = shot.pixelColor(origin + QPoint(30, 8));
    const QColor mark = shot.pixelColor(origin + QPoint(30, 30));
    EXPECT_TRUE(near(ground, c.background)) << ground.name().toStdString();
    EXPECT_TRUE(near(mark, c.mark)) << mark.name().toStdString();
  }
  grab("appearance_icons_420x860_en");
}

// Opens the sheet once with Enter and once with Space, each time from a different card, to show
// that the start page follows the card and not the last page seen.
TEST_F(AppearanceViewsTest, CardsTakeEnterAndSpaceAndTheSheetOpensAtTheirTheme) {
  AppearancePage* page = openPage();
  press(page->themeCards()[2]->card(), Qt::Key_Return);
  ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
  EXPECT_EQ(sheet()->currentPageIndex(), 2);
  ASSERT_TRUE(pumpUntil([&] { return sheet()->pager()->pages().size() == 4; }));
  // "Dream Island" in the middle, its neighbours peeking in at the sides.
  ThemePager* pager = sheet()->pager();
  // Only waits for the geometry to settle, so its result is dropped; the expectations below repeat
  // the conditions and print the real numbers if they fail. In a pager 400 wide the middle page
  // would be 252 wide, leaving 74 on each side for the neighbours.
  pumpUntil([&] {
    const QRect r = pager->pages()[2]->geometry();
    return std::abs(r.center().x() - pager->width() / 2) <= 2 &&
           std::abs(r.width() - pager->width() * 0.63) <= 2;
  });
  const QRect middle = pager->pages()[2]->geometry();
  EXPECT_NEAR(middle.center().x(), pager->width() / 2, 2);
  EXPECT_NEAR(middle.width(), pager->width() * 0.63, 2);
  EXPECT_LT(pager->pages()[1]->geometry().right(), middle.left() + 2);
  EXPECT_GT(pager->pages()[1]->geometry().right(), 0);
  EXPECT_LT(pager->pages()[3]->geometry().left(), pager->width());
  EXPECT_EQ(buttonText(), "Apply");
  QTest::mouseClick(sheet()->closeButton(), Qt::LeftButton);
  // Without this wait the next lookup could find the sheet that is still closing and read its page
  // index.
  ASSERT_TRUE(pumpUntil([&] { return sheet() == nullptr; }));
  press(page->themeCards()[1]->card(), Qt::Key_Space);
  ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
  EXPECT_EQ(sheet()->currentPageIndex(), 1);
}

// Walks one sheet through its three button states: page 3 is the theme in use, page 1 the one
// being downloaded, and page 2 neither of them.
TEST_F(AppearanceViewsTest, TheSheetButtonFollowsThePageTheChoiceAndTheDownload) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    useLocale(locale);
    const auto t = buildTranslations(locale);
    const auto& status = t->pages().profile().appearance().status();
    const QString suffix = locale == AppLocale::en ? "en" : "zh_hans";
    for (QSize size : {QSize(420, 860), QSize(1280, 800)}) {
      const QString tag = QStringLiteral("%1x%2_").arg(size.width()).arg(size.height()) + suffix;
      AppearancePage* page = openPage(size, locale);
      QTest::mouseClick(page->themeCards()[3]->card(), Qt::LeftButton);
      ASSERT_TRUE(pumpUntil([&] { return sheet() && sheet()->pager()->pages().size() == 4; }));
      EXPECT_EQ(buttonText(), status.inUse());
      EXPECT_FALSE(sheet()->applyButton()->isNormalState());
      grab("sheet_active_" + tag);

      // 37 % of "Polar Night" has arrived.
      auto m = container->read(mapDownloadManagerControllerProvider.notifier());
      // The download state is set by hand and no tiles are requested, so the progress stands still
      // at 0.37 for as long as the checks need.
      m->startDownload(MapTheme::mapDark);
      m->updateProgress(MapTheme::mapDark, 0.37);
      sheet()->pager()->onPageClicked(1);
      ASSERT_TRUE(pumpUntil([&] { return buttonText() == status.loading(37); }));
      EXPECT_TRUE(sheet()->applyButton()->qeltParams().icon.has_value());
      EXPECT_EQ(sheet()->applyButton()->qeltParams().progress, 0.37);
      // Asks the accessibility interface, so the button must also be announced as disabled and not
      // only look that way.
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(sheet()->applyButton());
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(a->state().disabled);
      QTest::qWait(350);
      grab("sheet_loading_" + tag);
      // Taps do nothing while it loads.
      QTest::mouseClick(sheet()->applyButton(), Qt::LeftButton);
      // Still zero requests: neither the state set by hand nor the tap has started a real
      // download.
      EXPECT_EQ(downloadsOf("mapDark"), 0);

      // The download of the other theme goes on, yet this page offers to apply, since only the
      // theme's own download blocks the button.
      sheet()->pager()->onPageClicked(2);
      ASSERT_TRUE(pumpUntil([&] { return buttonText() == status.useNow(); }));
      QTest::qWait(350);
      grab("sheet_apply_" + tag);
      // Both window sizes share one container, so the download has to end here or the next round
      // would start with it running.
      m->cancelDownload();
      window.reset();
    }
  }
}

TEST_F(AppearanceViewsTest, ApplyingDownloadsTheThemeAndTheSheetToastsWhenItIsIn) {
  // The archive must be on offer before the tap, because applying the theme fetches it.
  serve("mapIsland", makeZip(themeTiles("mapIsland", {1, 2})));
  AppearancePage* page = openPage();
  QTest::mouseClick(page->themeCards()[2]->card(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return sheet() && sheet()->pager()->pages().size() == 4; }));
  // The result is dropped on purpose: the expectation after it shows the text that was found.
  pumpUntil([&] { return buttonText() == "Apply"; });
  EXPECT_EQ(buttonText(), "Apply");
  QTest::mouseClick(sheet()->applyButton(), Qt::LeftButton);
  QElapsedTimer sinceTap;
  sinceTap.start();
  // The preference changes only when the theme is in, so this wait covers the download. The button
  // and the cards follow from the preference.
  ASSERT_TRUE(pumpUntil([&] { return container->read(Preferences::mapTheme) == "mapIsland"; }));
  ASSERT_TRUE(pumpUntil([&] { return buttonText() == "Active"; }));
  EXPECT_TRUE(page->themeCards()[2]->isSelected());
  EXPECT_FALSE(page->themeCards()[3]->isSelected());
  const QStringList expected{"success: Theme switched successfully"};
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts, std::vector<QString>(expected.begin(), expected.end()));

  // The asset theme needs no download and shows no toast.
  toasts.clear();
  sheet()->pager()->onPageClicked(3);
  // The button takes one tap per 500 ms.
  if (sinceTap.elapsed() < 550) QTest::qWait(int(550 - sinceTap.elapsed()));
  QTest::mouseClick(sheet()->applyButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return container->read(Preferences::mapTheme) == "mapDynamicSummer"; }));
  // There is no event to wait for when nothing should happen, so a late toast gets a short time to
  // show up.
  QTest::qWait(50);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AppearanceViewsTest, SwipingMovesThePagerToTheNextPage) {
  AppearancePage* page = openPage();
  QTest::mouseClick(page->themeCards()[0]->card(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return sheet() && sheet()->pager()->pages().size() == 4; }));
  ThemePager* pager = sheet()->pager();
  // Starts at three quarters of the width to leave room for a drag of 200 pixels to the left.
  const QPoint from(pager->width() * 3 / 4, pager->height() / 2);
  QTest::mousePress(pager, Qt::LeftButton, {}, from);
  // Ten moves of 20 pixels, 5 ms apart, so the pager sees a gradual drag and not a single jump.
  // The events name no button as their cause but carry the left one as held, as in a real drag.
  for (int i = 1; i <= 10; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(from.x() - i * 20, from.y()),
                     pager->mapToGlobal(QPointF(from.x() - i * 20, from.y())), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pager, &move);
    QTest::qWait(5);
  }
  // Released where the last move ended, 10 * 20 = 200 pixels from the start, so the release adds
  // no movement.
  QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(from.x() - 200, from.y()));
  ASSERT_TRUE(pumpUntil([&] { return sheet()->currentPageIndex() == 1; }));
  // The position is a whole number only at rest, so the exact comparison has to wait for the
  // animation.
  ASSERT_TRUE(pumpUntil([&] { return !pager->isAnimating(); }));
  EXPECT_DOUBLE_EQ(pager->position(), 1.0);
  EXPECT_EQ(buttonText(), "Apply");
}

// Goes through the memberships in turn: no record, a free user, then a pro member. Each change of
// the record needs a new container, a finished user load and a newly opened page.
TEST_F(AppearanceViewsTest, IconCardsFollowTheMembershipRule) {
  AppearancePage* page = openPage();
  // Captures page by reference, so after each reopening it finds the cards of the current page.
  auto card = [&](int i) { return page->iconCards()[i]->card(); };
  // No user record: the membership icons only report it.
  QTest::mouseClick(card(1), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts.back(), "error: Failed to load");
  EXPECT_TRUE(icons->applied.empty());

  user = UserModel{};
  makeContainer();
  icons->container = container.get();
  // Finishes loading the user first, so that the tap below meets a record and not a load in
  // progress.
  runTask(readFuture(*container, userControllerProvider));
  window.reset();
  page = openPage();
  // A free user gets the upgrade sheet for Aurora Purple, not a change.
  QTest::mouseClick(card(1), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(window.get()) != nullptr; }));
  EXPECT_TRUE(icons->applied.empty());
  auto* upgrade = upgradeSheet(window.get());
  EXPECT_EQ(upgrade->findChild<QLabel*>("app_icon_bottom_sheet.hint")->text(),
            "Upgrade to Pro to unlock exclusive app icons.");
  EXPECT_EQ(upgrade->button()->qeltParams().text, "Change now");
  grab("app_icon_upgrade_420x860_en");
  // "Change now" without the membership: the yearly Pro plan, the sheet closes.
  QTest::mouseClick(upgrade->button(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(window.get()) == nullptr; }));
  // The tap leaves the plan chosen in the preferences for the membership screens to pick up; no
  // icon was switched.
  EXPECT_EQ(container->read(Preferences::selectedPlanId), MembershipTypeName::proY1);

  // Starlight White never needs the record; the card in use does nothing.
  QTest::mouseClick(card(0), Qt::LeftButton);
  // Nothing is expected to happen, so there is no condition to pump for, only a short wait.
  QTest::qWait(30);
  EXPECT_TRUE(icons->applied.empty());

  user->proStatus = MembershipStatus::active;
  makeContainer();
  icons->container = container.get();
  runTask(readFuture(*container, userControllerProvider));
  window.reset();
  page = openPage();
  toasts.clear();
  QTest::mouseClick(card(1), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  // Compares the whole list, so it also proves that the taps of the earlier rounds switched
  // nothing.
  EXPECT_EQ(icons->applied, std::vector<LineType>{LineType::pro});
  EXPECT_EQ(toasts.back(), "success: App icon updated");
  // The selection follows the preference that the recording service wrote, not the tap itself.
  ASSERT_TRUE(pumpUntil([&] { return page->iconCards()[1]->isSelected(); }));
  // A pro member still gets the sheet for Midnight Black.
  QTest::mouseClick(card(2), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(window.get()) != nullptr; }));
  EXPECT_EQ(upgradeSheet(window.get())->findChild<QLabel*>("app_icon_bottom_sheet.hint")->text(),
            "Upgrade to Premium to unlock exclusive app icons.");
  QTest::mouseClick(upgradeSheet(window.get())->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(window.get()) == nullptr; }));

  // Back to the standard icon; a refused switch keeps the old card selected.
  toasts.clear();
  QTest::mouseClick(card(0), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  // Going back to the standard icon has its own message, unlike the switch to a membership icon
  // above.
  EXPECT_EQ(toasts.back(), "success: Switched successfully");
  icons->refuse = true;
  toasts.clear();
  // A second press this soon would read as a double click.
  QTest::qWait(600);
  QTest::mouseClick(card(1), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  EXPECT_EQ(toasts.back(), "error: Failed to update app icon. Please try again.");
  // The refused switch threw before writing the preference, so the standard icon remains the
  // stored choice.
  EXPECT_TRUE(page->iconCards()[0]->isSelected());
}

TEST_F(AppearanceViewsTest, AMemberWhoseRefreshFailedCanStillPickTheirIcon) {
  user = UserModel{};
  user->proStatus = MembershipStatus::active;
  makeContainer();
  icons->container = container.get();
  runTask(readFuture(*container, userControllerProvider));
  AppearancePage* page = openPage();
  // Offline: the refresh fails and the value keeps the member it had.
  user.reset();
  container->invalidate(userControllerProvider);
  ASSERT_TRUE(pumpUntil([&] { return container->read(userControllerProvider).hasError(); }));
  ASSERT_NE(container->read(userControllerProvider).valueOrNull(), nullptr);
  toasts.clear();
  QTest::mouseClick(page->iconCards()[1]->card(), Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  // The rule was decided by the member kept from before; looking at the error alone would have
  // ended in the load failure toast.
  EXPECT_EQ(toasts.back(), "success: App icon updated");
  EXPECT_EQ(icons->applied, std::vector<LineType>{LineType::pro});
}

// Opens the upgrade sheet directly for a user who already has the membership, as if it had arrived
// while the sheet was open. The button then switches the icon and does not lead to a plan.
TEST_F(AppearanceViewsTest, TheUpgradeSheetAppliesWhenTheMembershipArrivedMeanwhile) {
  user = UserModel{};
  user->premiumStatus = MembershipStatus::active;
  makeContainer();
  icons->container = container.get();
  runTask(readFuture(*container, userControllerProvider));
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    QWidget* w = openWindow(QSize(420, 860), locale);
    if (locale == AppLocale::zhHans) {
      useLocale(locale);
      // The new container has not loaded the user yet, so this is done again before the sheet
      // opens on it.
      runTask(readFuture(*container, userControllerProvider));
    }
    showAppIconUpgradeSheet(w, *container, LineType::premium, false);
    ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(w) != nullptr; }));
    QTest::qWait(300);
    grab(QStringLiteral("app_icon_upgrade_premium_420x860_") + (locale == AppLocale::en ? "en" : "zh_hans"));
    toasts.clear();
    QTest::mouseClick(upgradeSheet(w)->button(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(w) == nullptr; }));
    // Looks at the last entry only, because the list grows with each locale.
    EXPECT_EQ(icons->applied.back(), LineType::premium);
    ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts.back(), "success: " + buildTranslations(locale)->pages().appIcon().changeSuccess());
    window.reset();
  }
}

TEST_F(AppearanceViewsTest, AnUnexpectedErrorOfTheChangeIsLoggedAndTheSheetStays) {
  user = UserModel{};
  user->premiumStatus = MembershipStatus::active;
  makeContainer();
  icons->container = container.get();
  icons->broken = true;
  runTask(readFuture(*container, userControllerProvider));
  QWidget* w = openWindow(QSize(420, 860), AppLocale::en);
  showAppIconUpgradeSheet(w, *container, LineType::premium, false);
  ASSERT_TRUE(pumpUntil([&] { return upgradeSheet(w) != nullptr; }));
  EXPECT_EQ(upgradeSheet(w)->findChild<QLabel*>("app_icon_bottom_sheet.name")->font().pixelSize(), 16);
  toasts.clear();
  // The change runs as a started task: its failure reaches the error hook,
  // which the application points at its log.
  QStringList reported;
  // The hook is global and refers to a local list, so it must not outlast this test. The previous
  // one is kept to be put back.
  const PlatformErrorHook before = setPlatformErrorHook([&reported](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      reported << QString::fromUtf8(x.what());
    }
  });
  QTest::mouseClick(upgradeSheet(w)->button(), Qt::LeftButton);
  // Searches the joined messages, so other errors reported in the meantime do not disturb the
  // check.
  const bool seen = pumpUntil([&] { return reported.join("\n").contains("icon store unreadable"); });
  // Put back before the ASSERT, which returns from the test when it fails and would leave the hook
  // pointing at a dead list.
  setPlatformErrorHook(before);
  ASSERT_TRUE(seen) << reported.join("\n").toStdString();
  // The sheet stays open and no toast appears, so the user can try again.
  EXPECT_NE(upgradeSheet(w), nullptr);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(AppearanceViewsTest, ACatalogueThatFailsShowsItsTextsOnThePageAndInTheSheet) {
  // SetUp has already made a container, so an override added here takes effect only through the
  // rebuild that follows.
  extraOverrides.push_back(offlineMapServiceProvider.overrideWith(
      [](Ref) -> std::shared_ptr<OfflineMapService> { throw std::runtime_error("service out of order"); }));
  makeContainer();
  icons->container = container.get();
  QWidget* w = openWindow(QSize(420, 860), AppLocale::en);
  // Built by hand because openPage waits for four cards, and with a failing catalogue none appear.
  auto* page = new AppearancePage(
      *container, [] {}, w);
  page->resize(w->size());
  page->show();
  ASSERT_TRUE(pumpUntil([&] { return page->findChild<QLabel*>("appearance_page.load_error") != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>("appearance_page.load_error")->text(),
            "Failed to load map themes. Please try again.");
  EXPECT_TRUE(page->themeCards().empty());
  // There is no card to click, so the sheet is opened by its own function. It has a text for the
  // failure that differs from the page's.
  openMapThemeBottomSheet(page, *container, 1);
  ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr; }));
  auto* message = sheet()->findChild<QLabel*>("map_theme_bottom_sheet.message");
  ASSERT_NE(message, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return message->text() == "Error loading map themes"; }));
  EXPECT_TRUE(message->isVisible());
}

// A catalogue that fails once the clock has moved on by a second.
QCoro::Task<std::vector<AppearanceMapModel>> slowCatalogue(FakeClock* clock) {
  // The clock comes in as a pointer parameter and is copied into the coroutine's frame, so it
  // remains usable after the lambda that made the call has returned.
  co_await sleepFor(*clock, Milliseconds(1000));
  throw std::runtime_error("gave up");
}

TEST_F(AppearanceViewsTest, TheSheetShowsASpinnerWhileTheThemesLoad) {
  // A clock apart from the fixture's, so that nothing else can end the load by moving time.
  FakeClock never;  // the catalogue waits on it until the test moves it
  extraOverrides.push_back(
      appearanceMapDataProvider.overrideWith([clock = &never](Ref) { return slowCatalogue(clock); }));
  makeContainer();
  icons->container = container.get();
  QWidget* w = openWindow(QSize(420, 860), AppLocale::en);
  openMapThemeBottomSheet(w, *container, 1);
  ASSERT_TRUE(pumpUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }));
  auto* loading = sheet()->findChild<QWidget*>("map_theme_bottom_sheet.loading");
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isVisible());
  EXPECT_NE(loading->findChild<RotatingSpinner*>(), nullptr);
  // The message label exists from the start and is only hidden, so it is checked for visibility
  // and not for absence.
  EXPECT_FALSE(sheet()->findChild<QLabel*>("map_theme_bottom_sheet.message")->isVisible());
  // Let the load end before the clock goes.
  never.advance(Milliseconds(1000));
  EXPECT_TRUE(pumpUntil([&] { return !loading->isVisible(); }));
  // Closes the sheet while the local clock is still alive, since locals go before TearDown runs.
  window.reset();
}

}  // namespace
}  // namespace zorva::test
