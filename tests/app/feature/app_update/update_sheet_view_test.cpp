// The update sheet and its host on a themed window: which sheet shows, in
// which order, what the keyboard does, and pictures in English and Chinese.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "component/button/qelt_button.h"
#include "component/button/qelt_text_button.h"
#include "core/localization/locale_settings.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/theme/app_theme.h"
#include "feature/app_update/presentation/view/update_bottom_sheet.h"
#include "feature/app_update/presentation/view/update_reminder_presentation_host.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/async/platform_error.h"
#include "platform/router/router.h"
#include "platform/ui/sheet_route.h"
#include "support/app_update_test.h"

namespace zorva::test {
namespace {

// The folder is created on demand beside the one holding the test program. Calling this again for
// an existing folder does no harm.
QString pngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/app_update";
  QDir().mkpath(dir);
  return dir;
}

// Gives the part of the file name for the two languages used here; anything but English becomes
// "zh_hans".
QString localeTag(AppLocale l) { return l == AppLocale::en ? "en" : "zh_hans"; }

// Searches the whole tree below the widget. Labels that are hidden, or whose parents are, are left
// out, so the result is what a user could read.
QStringList labelsOf(QWidget* w) {
  QStringList out;
  for (auto* l : w->findChildren<QLabel*>())
    if (l->isVisible()) out << l->text();
  return out;
}

class UpdateSheetViewTest : public AppUpdateTest {
 protected:
  void SetUp() override {
    AppUpdateTest::SetUp();
    // This switch belongs to the process, not to the window, so TearDown has to turn it back for
    // the tests that follow.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    makeContainer();
  }
  // The window owns the host, and the host uses the container, so both must be gone before the
  // base class drops the container. The language is put back as well, being shared by the whole
  // process.
  void TearDown() override {
    host = nullptr;
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    LocaleSettings::instance().setLocale(AppLocale::zhHans);
    AppUpdateTest::TearDown();
  }
  // The language and theme are set before the host is built, so its widgets start with the right
  // texts and colours. A second call replaces the window and deletes the previous one with its
  // host and sheets.
  void openWindow(AppLocale locale, QSize size = QSize(1280, 800)) {
    LocaleSettings::instance().setLocale(locale);
    window = std::make_unique<QWidget>();
    window->resize(size);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    window->setAutoFillBackground(true);
    auto* page = new QLabel("ZorvaVPN");
    page->setAlignment(Qt::AlignCenter);
    host = new UpdateReminderPresentationHost(*container, page, window.get());
    host->resize(size);
    window->show();
    QApplication::processEvents();
  }
  // The sheet on screen (a closed one may linger until deleted).
  UpdateBottomSheet* sheet() const {
    // Safe to call before a window exists. The result can change with each turn of the event loop,
    // so callers ask again instead of keeping the pointer.
    if (!window) return nullptr;
    UpdateBottomSheet* shown = nullptr;
    for (auto* s : window->findChildren<UpdateBottomSheet*>())
      if (s->isVisible()) shown = s;
    return shown;
  }
  // The host starts the reminder after its first frame; its first check
  // comes first (a manual check while one runs is dropped).
  void started() {
    pump();
    runTask(controller()->initialize());
  }
  void pump(int ms = 60) { pumpUntil([] { return false; }, ms); }
  // A label the sheet adds comes into view once the loop has shown it, which
  // under load can take longer than one short pump.
  bool sheetShows(const QString& text) {
    // The sheet is looked up anew on each try, because it may not exist yet or may be replaced
    // while waiting.
    return pumpUntil([&] { return sheet() && labelsOf(sheet()).contains(text); }, 5000);
  }
  // The short pump lets pending layout and painting finish before the picture is taken.
  void grab(const QString& name) {
    pump(40);
    window->grab().save(pngDir() + "/" + name + ".png");
  }
  // Key events go to the target directly. The pump afterwards lets the action, and a closing
  // sheet, run their course.
  void press(QWidget* target, Qt::Key key) {
    target->setFocus();
    QTest::keyClick(target, key);
    pump();
  }

  std::unique_ptr<QWidget> window;
  UpdateReminderPresentationHost* host = nullptr;
};

// Three prompts are raised: 240 opens, 250 waits, and 260 takes the place of 250 while the first
// sheet is still up.
TEST_F(UpdateSheetViewTest, EachRevisionShowsOnceOneSheetAtATimeAndTheNewestWaitingWins) {
  openWindow(AppLocale::en);
  started();
  // The empty notes make the sheet fall back to its general description, which is looked for
  // below.
  answer("UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED", nlohmann::json::object(), 240, nlohmann::json::object());
  runTask(controller()->check(true));
  pump();
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->request().type, UpdateSheetType::optionalExternal);
  // Soft-unauthenticated: "Update now" and "Remind me later" only.
  EXPECT_EQ(sheet()->primaryButton()->qeltParams().text, "Update now");
  ASSERT_TRUE(sheet()->remindButton());
  EXPECT_FALSE(sheet()->skipButton());
  EXPECT_TRUE(sheetShows("Update to the latest version for a better experience."));
  // Two more prompts while it is open: only the newest waits.
  answer("UPDATE_REQUIRED", nullptr, nlohmann::json::object(), 250);
  runTask(controller()->check(true));
  answer("UPDATE_REQUIRED", nullptr, nlohmann::json::object(), 260, {{"en", {"Newest"}}});
  runTask(controller()->check(true));
  pump();
  // Counts hidden sheets too, so it also proves that the later prompts did not build a sheet in
  // the background.
  EXPECT_EQ(window->findChildren<UpdateBottomSheet*>().size(), 1);
  EXPECT_TRUE(host->isSheetShowing());
  ASSERT_TRUE(host->pendingPrompt());
  EXPECT_EQ(host->pendingPrompt()->response->latest.versionCode, 260);
  // Escape closes the optional sheet; the waiting mandatory one follows.
  press(sheet()->primaryButton(), Qt::Key_Escape);
  // Longer than the usual pump, as one sheet has to close and the next one open within it.
  pump(100);
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->request().type, UpdateSheetType::mandatory);
  EXPECT_EQ(sheet()->request().response->latest.versionCode, 260);
  EXPECT_TRUE(sheetShows("- Newest"));
  // Nothing closes a mandatory sheet: not Escape, not a click outside.
  press(sheet()->primaryButton(), Qt::Key_Escape);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
  pump();
  ASSERT_TRUE(sheet());
  EXPECT_FALSE(sheet()->remindButton());
  EXPECT_FALSE(sheet()->skipButton());
}

// A sheet that cannot open is reported once and blocks nothing: the next
// prompt shows.
TEST_F(UpdateSheetViewTest, ASheetThatFailsToOpenIsReportedAndTheNextPromptShows) {
  openWindow(AppLocale::en);
  std::vector<std::string> reported;
  // Setting a hook returns the one in force, which is kept so that it can be put back. The new
  // hook turns the exception into its text for comparison.
  const PlatformErrorHook before = setPlatformErrorHook([&reported](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      reported.push_back(ex.what());
    }
  });
  int opens = 0;
  host->setSheetOpener([&opens](QWidget* context, ProviderContainer& c, UpdateSheetRequest request,
                                UpdateBottomSheetActions actions) -> ui::ZorvaDialogRoute* {
    // The first call fails and later ones go to the real opener, so the same host is seen failing
    // and recovering.
    if (++opens == 1) throw std::runtime_error("no room for the sheet");
    return openUpdateBottomSheet(context, c, std::move(request), std::move(actions));
  });
  started();
  answer("UPDATE_OPTIONAL", "SOFT_UNAUTHENTICATED");
  runTask(controller()->check(true));
  pump();
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(sheet());
  // If the host still believed a sheet was showing, the next prompt would wait for it to close and
  // would not appear.
  EXPECT_FALSE(host->isSheetShowing());
  EXPECT_EQ(reported, std::vector<std::string>{"no room for the sheet"});
  answer("UPDATE_REQUIRED", nullptr, nlohmann::json::object(), 250);
  runTask(controller()->check(true));
  pump();
  // Put back before the assertions below: a failed ASSERT leaves the test at once, and the hook
  // would then refer to a local vector that no longer exists.
  setPlatformErrorHook(before);
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->request().type, UpdateSheetType::mandatory);
  EXPECT_TRUE(host->isSheetShowing());
  // Still one report, so the failed prompt was not tried again when the second one opened.
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(UpdateSheetViewTest, EnterAndSpaceActAndTheButtonsCarryTheirNames) {
  // Signing in comes first because the dismissal at the end goes to a private path that expects a
  // token.
  signIn();
  openWindow(AppLocale::en);
  started();
  answer("UPDATE_OPTIONAL", "SOFT_AUTHENTICATED");
  runTask(controller()->check(true));
  pump();
  // The skip button is there because a soft-authenticated prompt can be ignored, unlike the
  // soft-unauthenticated one in the earlier test.
  ASSERT_TRUE(sheet() && sheet()->skipButton());
  EXPECT_EQ(sheet()->primaryButton()->accessibleName(), "Update now");
  EXPECT_EQ(sheet()->remindButton()->accessibleName(), "Remind me later");
  EXPECT_EQ(sheet()->skipButton()->accessibleName(), "Skip this version");
  press(sheet()->primaryButton(), Qt::Key_Return);
  pumpUntil([this] { return !launcher->launched.empty(); }, 2000);
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_TRUE(sheet());  // the sheet stays after the primary action
  pump(600);             // past the button's throttle
  press(sheet()->primaryButton(), Qt::Key_Space);
  pumpUntil([this] { return launcher->launched.size() == 2; }, 2000);
  EXPECT_EQ(launcher->launched.size(), 2u);
  // Space on "Skip this version" posts HARD and closes the sheet.
  press(sheet()->skipButton(), Qt::Key_Space);
  // The sheet closes after the server has accepted the dismissal, so the wait covers a round trip
  // to the backend.
  pumpUntil([this] { return !sheet(); }, 3000);
  EXPECT_FALSE(sheet());
  const auto posted = requestsTo("/api/v1/private/devices/app-version-dismissals");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["body"], R"({"dismissalType":"HARD","versionCode":240})");
}

TEST_F(UpdateSheetViewTest, WhileAMandatoryPackageDownloadsTheButtonShowsItsProgressAndTakesNoInput) {
  // The sheet is opened directly and not by a check, since with the closed gate no real download
  // would reach this state.
  openWindow(AppLocale::en);
  PendingUpdateTask task;
  task.versionCode = 240;
  task.kind = PendingUpdateKind::mandatory;
  task.phase = PendingUpdatePhase::downloading;
  task.fileName = "ZorvaVPN-2.4.0.apk";
  openUpdateBottomSheet(host, *container, {UpdateSheetType::mandatory, UpdateLaunchTarget::directApk, task, {}}, {});
  pump();
  ASSERT_TRUE(sheet());
  UpdateReminderState downloading;
  downloading.task = task;
  downloading.isDownloading = true;
  downloading.progress = 37;
  // Replaces the live reminder state with a fixed one, captured by copy. The text is read without
  // pumping, so the button has to update within this call.
  sheet()->setStateSource([downloading] { return downloading; });
  EXPECT_EQ(sheet()->primaryButton()->qeltParams().text, "Downloading 37%");
  // The download icon, a picture that ships with the program.
  const auto icon = sheet()->primaryButton()->qeltParams().icon;
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(QString(icon->path), "assets/svg/map_downloading.svg");
  EXPECT_TRUE(QFile::exists(icon->resource()));
  EXPECT_TRUE(sheet()->primaryButton()->qeltParams().disabled);
  // Without focus the button cannot be reached by keyboard either, so Enter and Space cannot start
  // a second download.
  EXPECT_EQ(sheet()->primaryButton()->focusPolicy(), Qt::NoFocus);
}

// The actions come from the caller and merely count, so the result does not depend on the reminder
// or the backend.
TEST_F(UpdateSheetViewTest, TheRouteSheetUsesTheCallersActionsAndShowsTheDescriptionOnly) {
  auto registry = container->read(routePageRegistryProvider);
  EXPECT_TRUE(registry->contains(UpdateBottomSheetRoute::kName));
  EXPECT_TRUE(registry->contains("NotificationExample"));
  openWindow(AppLocale::en);
  int updates = 0, reminders = 0;
  UpdateBottomSheetActions actions;
  actions.primary = [&] { ++updates; };
  // Returning true tells the sheet that the prompt was dealt with and that it may close.
  actions.remindLater = [&]() -> QCoro::Task<bool> {
    ++reminders;
    co_return true;
  };
  // As the route page builds it: without its route, which it finds when it closes.
  ProviderContainer* c = container.get();
  // The builder captures a plain container pointer and a copy of the actions. Those refer to the
  // local counters, which stay valid while the sheet is up.
  openSheetRoute(routeHostFor(host, true), [c, actions](ui::ZorvaDialogRoute* route) -> QWidget* {
    return new UpdateBottomSheet(*c, {UpdateSheetType::optionalExternal, UpdateLaunchTarget::websiteDownloads, {}, {}},
                                 actions, nullptr, route);
  }, {});
  pump();
  ASSERT_TRUE(sheet());
  // The request carries neither a response nor a task, and the caller gave no skip action.
  EXPECT_FALSE(sheet()->skipButton());
  EXPECT_TRUE(sheetShows("Update to the latest version for a better experience."));
  sheet()->primaryButton()->qeltParams().onPressed();
  EXPECT_EQ(updates, 1);
  sheet()->remindButton()->qeltParams().onPressed();
  // The remind action is a coroutine, so the sheet closes once it has returned, not necessarily
  // inside the call above.
  pumpUntil([this] { return !sheet(); }, 2000);
  EXPECT_EQ(reminders, 1);
  EXPECT_FALSE(sheet());
}

// The system back (the mouse's back button, Alt+Left: the router's polite
// pop) while a mandatory sheet is up leaves the sheet and the page under it,
// both for the reminder's own sheet and for the sheet of its route.
TEST_F(UpdateSheetViewTest, TheSystemBackNeitherClosesAMandatorySheetNorPopsThePageUnderIt) {
  // Two ordinary pages and one sheet route make up the table. "/b" is pushed later, so there is a
  // page that a wrongly handled back step could pop.
  RouterConfig config;
  config.initialLocation = "/a";
  for (const char* name : {"a", "b", "force"}) {
    RouteDefinition d;
    d.pattern = QStringLiteral("/") + name;
    d.name = name;
    if (d.name == "force") d.options.kind = PageKind::sheet;
    config.table.routes.push_back(d);
  }
  ProviderContainer* c = container.get();
  // Receives the route's state and builds the mandatory sheet for "force" alone. The other names
  // become simple labels.
  config.pageBuilder = [c](const RouterState& s) -> QWidget* {
    if (s.name() != "force") return new QLabel(s.name());
    return new UpdateBottomSheet(
        *c, {UpdateSheetType::mandatory, UpdateLaunchTarget::websiteDownloads, {}, {}}, {}, nullptr);
  };
  config.windowWidth = [] { return 1280; };
  Router router(std::move(config));

  LocaleSettings::instance().setLocale(AppLocale::en);
  // Route pages are built before they have a themed parent, as in the app.
  ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
  window = std::make_unique<QWidget>();
  window->resize(1280, 800);
  ui::ZorvaTheme::attach(
      window.get(), std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
  host = new UpdateReminderPresentationHost(*container, router.view(), window.get());
  host->resize(window->size());
  window->show();
  router.push("/b");
  started();

  router.push("/force");
  pump();
  ASSERT_TRUE(sheet());
  // `maybePop` asks the top route first and reports false when it is refused. The location must
  // still be "/force" afterwards.
  EXPECT_FALSE(router.maybePop());
  pump();
  EXPECT_EQ(router.currentLocation(), "/force");
  ASSERT_TRUE(sheet());
  // `pop` does not ask, so it removes the mandatory sheet and clears the way for the second half.
  router.pop();
  pump(100);

  answer("UPDATE_REQUIRED", nullptr, nlohmann::json::object(), 250);
  runTask(controller()->check(true));
  pump();
  ASSERT_TRUE(sheet());
  ASSERT_EQ(sheet()->request().type, UpdateSheetType::mandatory);
  EXPECT_FALSE(router.maybePop());
  pump();
  // The reminder's own sheet is not a location of the router, so the address stays at the page
  // beneath it. Here a back step could have taken "/b" away and left the sheet standing.
  EXPECT_EQ(router.currentLocation(), "/b");
  EXPECT_TRUE(sheet());
  // The window contains the router's view, and the router is a local that ends with this test,
  // before TearDown runs. The window is therefore removed here.
  host = nullptr;
  window.reset();
}

// The pictures: mandatory, optional with notes, optional ready, downloading,
// in both languages and both window sizes.
// Release notes come from the server: each line shows as typed, never as
// markup (an <img> would read a file).
TEST_F(UpdateSheetViewTest, ReleaseNotesShowAsTyped) {
  openWindow(AppLocale::en);
  const QString hostile = R"(<img src="/dev/zero"><b>x</b>)";
  AppVersionsResponseDto answer;
  answer.latest.versionCode = 240;
  answer.latest.releaseNotes = ReleaseNotes{{"en", {hostile}}};
  answer.popup = AppVersionPopupType::softAuthenticated;
  openUpdateBottomSheet(host, *container,
                        {UpdateSheetType::optionalExternal, UpdateLaunchTarget::websiteDownloads, {}, answer},
                        {});
  pump();
  ASSERT_TRUE(sheet());
  int shown = 0;
  // A QLabel left to detect the format itself could take this text for markup. Both the unchanged
  // text and the explicit plain format are checked, because the text alone would read the same
  // either way.
  for (auto* label : sheet()->findChildren<QLabel*>()) {
    if (!label->text().contains("/dev/zero")) continue;
    ++shown;
    EXPECT_EQ(label->text(), "- " + hostile);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  // Without this count the test would pass if no label contained the line.
  EXPECT_EQ(shown, 1);
}

// Two languages, two sizes and four sheets give sixteen pictures. They are written for viewing and
// are not compared with stored ones.
TEST_F(UpdateSheetViewTest, Pictures) {
  for (const AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      // For example "en_1280x800" or "zh_hans_420x860".
      const QString suffix = localeTag(locale) + QString("_%1x%2").arg(size.width()).arg(size.height());
      const ReleaseNotes notes{{"en", {"Faster connection on start-up", "Fixes for the map on small windows"}},
                               {"zh-hans", {"启动时连接更快", "修复小窗口下的地图显示"}}};
      AppVersionsResponseDto answer;
      answer.latest.versionCode = 240;
      answer.latest.releaseNotes = notes;
      answer.popup = AppVersionPopupType::softAuthenticated;
      PendingUpdateTask ready;
      ready.versionCode = 240;
      ready.phase = PendingUpdatePhase::ready;
      ready.canIgnore = true;
      ready.releaseNotes = notes;
      // A copy of the ready task, turned into a running mandatory download. Its notes are cleared,
      // so this picture shows a sheet without them.
      PendingUpdateTask mandatoryTask = ready;
      mandatoryTask.kind = PendingUpdateKind::mandatory;
      mandatoryTask.phase = PendingUpdatePhase::downloading;
      mandatoryTask.releaseNotes = {};
      struct Shot {
        const char* name;
        UpdateSheetRequest request;
        std::optional<UpdateReminderState> state;
      };
      AppVersionsResponseDto plain = answer;
      plain.latest.releaseNotes = {};
      UpdateReminderState downloading;
      downloading.task = mandatoryTask;
      downloading.isDownloading = true;
      downloading.progress = 37;
      // Only the last entry has a state of its own; the others show what the controller holds. The
      // optional ready sheet takes its notes from the task, as it has no response.
      const std::vector<Shot> shots{
          {"mandatory", {UpdateSheetType::mandatory, UpdateLaunchTarget::websiteDownloads, std::nullopt, plain}, {}},
          {"optional_notes", {UpdateSheetType::optionalExternal, UpdateLaunchTarget::websiteDownloads, std::nullopt, answer}, {}},
          {"optional_ready", {UpdateSheetType::optionalReady, UpdateLaunchTarget::directApk, ready, std::nullopt}, {}},
          {"downloading", {UpdateSheetType::mandatory, UpdateLaunchTarget::directApk, mandatoryTask, std::nullopt}, downloading},
      };
      for (const auto& shot : shots) {
        openWindow(locale, size);
        UpdateBottomSheetActions actions;
        // Returning false keeps the sheet open if an action should run. Both actions are given so
        // that the optional sheets have something behind their buttons.
        actions.remindLater = []() -> QCoro::Task<bool> { co_return false; };
        actions.skip = []() -> QCoro::Task<bool> { co_return false; };
        openUpdateBottomSheet(host, *container, shot.request, actions);
        pump();
        ASSERT_TRUE(sheet()) << shot.name;
        if (shot.state) {
          // Copied out of the loop's element, because the sheet keeps the function and may call it
          // after this step.
          const auto s = *shot.state;
          sheet()->setStateSource([s] { return s; });
        }
        grab(QString("update_sheet_%1_%2").arg(shot.name, suffix));
      }
    }
  }
  // The last picture of the loops: the second language, the narrow size and the downloading sheet.
  // Saving reports no failure by itself, so the file is looked for.
  EXPECT_TRUE(QFile::exists(pngDir() + "/update_sheet_downloading_zh_hans_420x860.png"));
}

}  // namespace
}  // namespace zorva::test
