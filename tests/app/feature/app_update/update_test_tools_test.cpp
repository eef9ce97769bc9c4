// The developer tools: the channel sheet's choice, its refusal, the package
// page that only says it is Android-only here, and pictures of all three.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "background_task.h"
#include "component/button/qelt_button.h"
#include "component/lottie/lottie_icon_animation.h"
#include "component/scaffold/route_pop.h"
#include "components/display/zorva_card.h"
#include "components/display/zorva_list_item.h"
#include "core/localization/locale_settings.h"
#include "core/theme/app_theme.h"
#include "feature/app_update/presentation/view/update_check_actions.h"
#include "feature/app_update/presentation/view/update_test_tools.h"
#include "fixed_app_info.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "support/app_update_test.h"

namespace zorva::test {
namespace {

// The text and tooltip of a line edit's clear action, when they agree.
QString clearActionText(QLineEdit* e) {
  // Qt gives this internal object name to the action that a line edit's built-in clear button
  // adds, so the lookup finds nothing while that button is off. Both failure sentences differ from
  // the expected "Clear input", so a failed comparison prints which of the two cases it was.
  auto* clear = e->findChild<QAction*>("_q_qlineeditclearaction");
  if (!clear) return "no clear action";
  return clear->text() == clear->toolTip() ? clear->text() : "text and tooltip differ";
}

// The window is the parent of each sheet and page the tests create with new, so they are deleted
// with it and a test may leave early through an ASSERT without a leak.
class UpdateTestToolsTest : public AppUpdateTest {
 protected:
  // The theme host and the locale settings are process-wide singletons: what is set here would
  // reach the tests that run later, so a setting added here needs its counterpart in TearDown. The
  // base fixture comes first because makeContainer builds on it.
  void SetUp() override {
    AppUpdateTest::SetUp();
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    LocaleSettings::instance().setLocale(AppLocale::en);
    makeContainer();
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::en).qeltLightTheme()));
    window->show();
  }
  void TearDown() override {
    // The window goes first and takes the pages with it, since some were built over *container and
    // should be gone before the base fixture is torn down.
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    LocaleSettings::instance().setLocale(AppLocale::zhHans);
    AppUpdateTest::TearDown();
  }
  // At 1280 wide and at least 800 high (a sheet shows whole, as its scroll area would).
  QString grab(QWidget* w, const QString& name) {
    w->setAutoFillBackground(true);
    // heightForWidth gives -1 for a widget whose height doesn't depend on its width, and the
    // maximum turns that into 800. A sheet that needs 1100 is grabbed at 1280x1100.
    w->resize(1280, std::max(800, w->heightForWidth(1280)));
    w->show();
    // The predicate never holds, so this only keeps the event loop turning up to the limit, which
    // lets layout and paint events run before the grab.
    pumpUntil([] { return false; }, 40);
    // Built from the executable's directory, so the pictures land in the same place whatever the
    // working directory is. mkpath also succeeds when the directory exists.
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/app_update";
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    w->grab().save(path);
    return path;
  }
  // Matches the accessible name, not the painted text, and returns the first hit or null when
  // there is none.
  QeltButton* buttonNamed(QWidget* in, const QString& name) {
    for (auto* b : in->findChildren<QeltButton*>())
      if (b->accessibleName() == name) return b;
    return nullptr;
  }
  std::unique_ptr<QWidget> window;
};

TEST_F(UpdateTestToolsTest, TheChannelSheetClosesWithAValidCodeAndItsRowOnly) {
  // The callback's argument is optional, so a close without a choice would be recorded as well.
  // The empty list checked below therefore means that the sheet did not close at all.
  std::vector<std::optional<UpdateChannelTestSelection>> closed;
  auto* sheet = new UpdateChannelTestSheet(17, [&](auto s) { closed.push_back(s); }, window.get());
  EXPECT_EQ(sheet->versionInput()->text(), "17");
  EXPECT_EQ(updateChannelTestRows().size(), 9u);
  // Zero, an empty text, blanks and a negative number are each refused. Each refusal shows a
  // toast, hence the count of at least four further down.
  for (const QString bad : {"0", "", "  ", "-3"}) {
    sheet->versionInput()->setText(bad);
    sheet->selectChannel(DistributionChannel::iosTestflight);
  }
  EXPECT_TRUE(closed.empty());
  settle();
  // The expected text is Chinese although the locale is English here.
  EXPECT_GE(std::count(toasts.begin(), toasts.end(), QString("请输入有效的 versionCode")), 4);
  // One tappable row a channel: its label, the channel line under it, an arrow.
  const auto rows = sheet->findChildren<ui::ZorvaListItem*>("update_channel_test_row");
  ASSERT_EQ(rows.size(), 9);
  for (int i = 0; i < rows.size(); ++i) {
    // Rows and table are compared index by index, so the sheet has to keep the table's order.
    const QString label = updateChannelTestRows()[i].label;
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(rows[i]->accessibleName(), label);
    EXPECT_EQ(rows[i]->accessibleDescription(),
              label.endsWith("TestFlight") ? "App Info channel: beta" : "App Info channel: stable");
    EXPECT_TRUE(rows[i]->card());
    EXPECT_TRUE(rows[i]->findChild<QWidget*>("zorva_list_item.chevron"));
  }
  EXPECT_EQ(clearActionText(sheet->versionInput()), "Clear input");
  // The blanks around the number are deliberate: the text is accepted and must come out as the
  // integer 120.
  sheet->versionInput()->setText(" 120 ");
  sheet->show();
  // The click goes to the card inside the row, and index 4 has to be the iosTestflight row. Moving
  // rows in the table changes which channel this line picks.
  QTest::mouseClick(rows[4]->card(), Qt::LeftButton);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], (UpdateChannelTestSelection{DistributionChannel::iosTestflight, 120}));
  // The following manual check asks the beta channel with 120.
  runTask(controller()->check(true, UpdateCheckOverride{closed[0]->versionCode, closed[0]->channel}));
  // The last request is the one just made. The chosen iosTestflight goes out as channel=beta,
  // together with the typed 120 instead of the app's own 17.
  const auto asked = requestsTo("/api/v1/public/app/versions");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["target"], "/api/v1/public/app/versions?versionCode=120&channel=beta");
}

// Awaits the fixed info and replaces only the release, so a dev build still has version code 17,
// which the sheet shows as its first value.
class DevBuildInfo : public FixedAppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e = co_await FixedAppInfo::build();
    e.release = DistributionChannel::dev;
    co_return e;
  }
};

// Gives a task without a result a bool, so that Running<bool> can hold it. The task is a by-value
// parameter and so lives in this coroutine's frame until the await is over.
QCoro::Task<bool> finished(QCoro::Task<> task) {
  co_await std::move(task);
  co_return true;
}

// Who asks the channel sheet first: the developer page's simulated check
// always, the About page's check only on a dev build; a sheet closed without
// a choice checks nothing, a choice overrides the check.
TEST_F(UpdateTestToolsTest, TheManualChecksAskTheChannelSheetWhereTheyShould) {
  enum class Caller { about, developer };
  enum class Answer { none, choose, close };
  // The answer has two uses: none means that no sheet may appear, while choose and close both
  // expect one and say how the test ends it.
  const struct Case {
    const char* label;
    Caller caller;
    bool devBuild;
    Answer answer;
    const char* asked;  // null: no version request
  } cases[] = {
      {"about, release build", Caller::about, false, Answer::none,
       "/api/v1/public/app/versions?versionCode=17&channel=stable"},
      {"about, dev build, a choice", Caller::about, true, Answer::choose,
       "/api/v1/public/app/versions?versionCode=120&channel=beta"},
      {"about, dev build, closed", Caller::about, true, Answer::close, nullptr},
      {"developer page, release build, a choice", Caller::developer, false, Answer::choose,
       "/api/v1/public/app/versions?versionCode=120&channel=beta"},
      {"developer page, closed", Caller::developer, false, Answer::close, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a container of its own, because the app info override is handed over when
    // the container is made.
    container.reset();
    std::vector<ProviderOverride> extra;
    if (c.devBuild)
      extra.push_back(appInfoProvider.overrideWith([] { return std::make_shared<DevBuildInfo>(); }));
    makeContainer(false, std::nullopt, std::move(extra));
    // Taken before the check starts, so requests from earlier cases don't count: a closed sheet
    // must leave this number unchanged.
    const std::size_t before = requestsTo("/api/v1/public/app/versions").size();
    auto* page = new QWidget(window.get());
    page->resize(window->size());
    page->show();
    // A QPointer turns null when its widget is destroyed, so the suspended check doesn't keep a
    // dangling pointer.
    QPointer<QWidget> context(page);
    // Started but not awaited yet: with a sheet open the check is suspended until the sheet is
    // answered, which happens further down in this same function.
    Running<bool> run(finished(c.caller == Caller::about ? runManualUpdateCheck(context, container.get())
                                                         : simulateUpdateCheck(context, container.get())));
    UpdateChannelTestSheet* sheet = nullptr;
    // Ends on whichever comes first, a visible sheet or a finished check. Without the second
    // condition the release-build case, which shows no sheet, would wait until the limit. Hidden
    // sheets are passed over, as one from an earlier case may still be a child of the window.
    pumpUntil([&] {
      for (auto* s : window->findChildren<UpdateChannelTestSheet*>())
        if (s->isVisible()) sheet = s;
      return sheet != nullptr || run.done();
    });
    ASSERT_EQ(sheet != nullptr, c.answer != Answer::none);
    if (sheet) {
      EXPECT_EQ(sheet->versionInput()->text(), "17");
      if (c.answer == Answer::choose) {
        sheet->versionInput()->setText("120");
        sheet->selectChannel(DistributionChannel::iosTestflight);
      } else {
        ASSERT_TRUE(ui::ZorvaDialogRoute::of(sheet));
        // Popping the dialog's route closes the sheet without going through selectChannel, so the
        // check gets no choice.
        ui::ZorvaDialogRoute::of(sheet)->pop();
      }
    }
    // The check has to be over before the requests are counted and before the page it uses as its
    // context is deleted.
    ASSERT_TRUE(run.waitDone());
    const auto asked = requestsTo("/api/v1/public/app/versions");
    if (!c.asked) {
      EXPECT_EQ(asked.size(), before);
    } else {
      // Two cases expect the very same target, so comparing only the last request could pass on an
      // older one. The count must have grown first.
      ASSERT_GT(asked.size(), before);
      EXPECT_EQ(asked.back()["target"], c.asked);
    }
    delete page;
  }
}

TEST_F(UpdateTestToolsTest, ThePackagePageOnlySaysItIsAndroidOnlyAndPictures) {
  auto* downloads = new UpdateDownloadTestPage(*container, window.get());
  grab(downloads, "update_download_test_page_en_1280x800");
  // The back arrow leaves the page; both inputs clear with a named action.
  int pops = 0;
  setRoutePopHandler([&](const QWidget*) { return ++pops, true; });
  auto* back = downloads->findChild<QWidget*>("app_bar.back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->accessibleName(), "Back");
  QTest::mouseClick(back, Qt::LeftButton);
  // The handler captures the local counter by reference, so it has to be taken off before this
  // test returns.
  setRoutePopHandler({});
  EXPECT_EQ(pops, 1);
  const auto edits = downloads->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);
  for (auto* e : edits) EXPECT_EQ(clearActionText(e), "Clear input") << e->accessibleName().toStdString();
  for (const QString name : {"Download APK", "Clear APK cache"}) {
    auto* b = buttonNamed(downloads, name);
    ASSERT_TRUE(b) << name.toStdString();
    // Calls the button's callback directly, without a mouse event, so the button's position and
    // size play no part.
    b->qeltParams().onPressed();
  }
  settle();
  // Exactly two, one from each button, so neither may stay silent or report twice.
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), QString("APK update test is Android only")), 2);
  QStringList texts;
  for (auto* l : downloads->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("APK download test"));
  EXPECT_TRUE(texts.contains("Complete APK files: 0"));
  EXPECT_TRUE(texts.contains("No complete APK files found."));

  downloads->hide();
  auto* sheet = new UpdateChannelTestSheet(17, [](auto) {}, window.get());
  grab(sheet, "update_channel_test_sheet_1280x800");
  sheet->hide();
  auto* example = new NotificationExamplePage(*container, window.get());
  grab(example, "notification_example_page_1280x800");
  // Three icons under "Lottie Animation"; a tap plays one.
  const auto icons = example->findChild<QWidget*>("notification_example_icons")->findChildren<LottieIconAnimation*>();
  ASSERT_EQ(icons.size(), 3);
  QTest::mouseClick(icons[1], Qt::LeftButton);
  // Expected to play even though SetUp disabled the animations. The neighbour must stay still,
  // which shows that a tap reaches only its own icon.
  EXPECT_TRUE(icons[1]->isPlaying());
  EXPECT_FALSE(icons[0]->isPlaying());
  buttonNamed(example, "检查通知权限")->qeltParams().onPressed();
  settle();
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), QString("通知权限已授予")), 1);
  // Each pending request is logged under the one message, the request attached.
  notes->pending = {{7, "Title", "Body", std::nullopt, {}}, {8, "Second", "Text", QString("p"), {}}};
  buttonNamed(example, "获取pendding通知")->qeltParams().onPressed();
  // The requests are logged some time after the press, so the test waits for both. One has no
  // payload and the other has "p", and the missing one must be printed as null.
  ASSERT_TRUE(pumpUntil([&] { return logs->count("pendding通知") == 2; }));
  QStringList attached;
  for (const auto& r : logs->records)
    if (r.message == "pendding通知" && r.level == LogLevel::debug) attached << r.error.text();
  EXPECT_EQ(attached,
            QStringList({"PendingNotificationRequest(id: 7, title: Title, body: Body, payload: null)",
                         "PendingNotificationRequest(id: 8, title: Second, body: Text, payload: p)"}));
}

TEST(UpdateReminderTexts, TheDownloadSectionHoldsThePackageServiceTexts) {
  const auto en = buildTranslations(AppLocale::en);
  // The texts are built straight from a locale, so this test needs no fixture and leaves the
  // global locale alone. progress gets the bare number as text and the translation adds the
  // percent sign and the word order: "37" gives "37% downloaded" in English but comes last in
  // Chinese.
  const auto& d = en->pages().updateReminder().download();
  EXPECT_EQ(d.started(), "Installation package download started");
  EXPECT_EQ(d.downloading(), "Downloading new version");
  EXPECT_EQ(d.preparing(), "Preparing download...");
  EXPECT_EQ(d.paused(), "Paused");
  EXPECT_EQ(d.waitingForWifi(), "Connect to Wi-Fi to resume automatically");
  EXPECT_EQ(d.failedBody(), "Please try again or check back later");
  EXPECT_EQ(d.progress(QString("37")), "37% downloaded");
  EXPECT_EQ(buildTranslations(AppLocale::zhHans)->pages().updateReminder().download().progress(QString("37")), "已下载 37%");
  EXPECT_EQ(buildTranslations(AppLocale::zhHant)->pages().updateReminder().download().progress(QString("37")), "已下載 37%");
  EXPECT_EQ(buildTranslations(AppLocale::ru)->pages().updateReminder().download().progress(QString("37")), "Загружено 37%");
}

}  // namespace
}  // namespace zorva::test
