/*
 * Drives the desktop settings pane through clicks and checks what the user sees against what the
 * providers store: rows, language, map theme downloads, tile pixels and app icons. SettingsPane
 * wraps a ProfileHarness opened at the settings location, with a fixed theme catalogue and a
 * scripted download in place of the real one. Tapping a theme starts scriptedSelect, which
 * suspends until the test calls finish(); progress() feeds the provider that the toast follows in
 * between. The icon outcome test builds its own harness instead, because it needs a member account
 * and a channel handler before the pane opens.
 */
#include "background_task.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences.h"
#include "core/toast/qelt_progress_toast_controller.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "gen/translations.h"
#include "platform/async/completer.h"
#include "platform/channel/app_icon_channel.h"
#include "platform/channel/engine_channels.h"
#include "profile_test_harness.h"
#include "screen/page/desktop_map_theme_section.h"
#include "screen/page/desktop_profile_settings.h"

namespace zorva::test {
namespace {

// The first entry is the theme that is current when nothing has been stored, which the tests rely
// on when they tap a tile that is already selected.
std::vector<MapThemeCatalogueEntry> catalogue() {
  return {{"mapDynamicSummer", "Summer Breeze", ""},
          {"mapDark", "Polar Night", ""},
          {"mapIsland", "Dream Island", ""},
          {"mapSummerPink", "Vibrant Summer", ""}};
}

// A download manager the test drives: each choice waits for the test to
// finish or cancel it.
struct ScriptedDownloads {
  QStringList chosen;
  std::optional<Completer<bool>> pending;  // true: stored, false: cancelled
  // Set by SettingsPane once the harness exists; progress() and scriptedSelect dereference it, so
  // no theme may be chosen before that.
  ProviderContainer* container = nullptr;

  // `p` is a fraction from 0 to 1 that the toast shows as a percentage: 0.42 becomes 42. It writes
  // the provider directly, so it reports progress whether or not a selection is waiting.
  void progress(const QString& theme, double p) {
    settingsMapThemeDownloadProvider.set(*container, MapThemeDownload{theme, p});
  }
  void finish(bool stored) {
    // The completer is copied out and `pending` cleared before completing, because completing can
    // resume scriptedSelect and whatever follows it. A choice must be waiting, since the optional
    // is dereferenced unchecked.
    auto c = *pending;
    pending.reset();
    c.complete(stored);
  }
};

// Plays one download from tap to end: it records the name, publishes progress 0, waits for
// finish(), clears the progress, and stores the theme only if the answer was true.
QCoro::Task<> scriptedSelect(ScriptedDownloads* d, QString name) {
  d->chosen << name;
  d->pending.emplace();
  d->progress(name, 0);
  // A copy kept in the coroutine, because finish() empties `pending` before it completes. Both
  // copies refer to the same wait, which is how the answer arrives here.
  Completer<bool> waiting = *d->pending;
  const bool stored = co_await waiting.wait();
  // Cleared for a cancelled download too. Otherwise the theme would still count as downloading,
  // and a second tap on it would be ignored.
  settingsMapThemeDownloadProvider.set(*d->container, std::nullopt);
  if (stored) co_await d->container->read(Preferences::mapTheme.notifier())->update(name);
}

struct SettingsPane {
  explicit SettingsPane(bool splitAvailable = true, AppLocale locale = AppLocale::en, bool catalogueFails = false)
      : h([&] {
          HarnessSetup s;
          s.user = sampleUser();
          s.locale = locale;
          s.splitTunnelingAvailable = splitAvailable;
          s.extra.push_back(settingsMapThemeCatalogueProvider.overrideWith(
              [catalogueFails](Ref) -> QCoro::Task<std::vector<MapThemeCatalogueEntry>> {
                // Makes the catalogue future fail when awaited, which is the state that the error
                // text is shown for.
                if (catalogueFails) throw std::runtime_error("catalogue down");
                co_return catalogue();
              }));
          s.extra.push_back(settingsSplitTunnelingOverride(splitAvailable));
          s.extra.push_back(settingsSelectMapThemeProvider.overrideWith([this](Ref) {
            ScriptedDownloads* d = &downloads;
            return std::function<QCoro::Task<>(QString)>([d](QString n) { return scriptedSelect(d, n); });
          }));
          return s;
        }()) {
    // The container exists only after `h` is built, so the pointer is filled in here, before the
    // pane is opened and can be tapped.
    downloads.container = &h.container();
    h.go("/Profile/settings");
  }
  static ProviderOverride settingsSplitTunnelingOverride(bool available);
  DesktopMapThemeSection* section() { return h.find<DesktopMapThemeSection>("desktop_map_theme_section"); }
  // Null when there is no section or when the section has no toast. A finished toast may also
  // linger as dismissed, so the tests accept either as gone.
  QeltProgressToastController* toast() { return section() ? section()->progressToast() : nullptr; }
  QWidget* app() { return h.app.get(); }

  // Declared before `h` so that it outlives the harness, whose overrides hold a pointer to it.
  ScriptedDownloads downloads;
  ProfileHarness h;
};

ProviderOverride SettingsPane::settingsSplitTunnelingOverride(bool available) {
  return splitTunnelingAvailableProvider.overrideWith([available](Ref) { return available; });
}

TEST(SettingsPane, SplitTunnellingRowOnlyWhereOffered) {
  for (const bool offered : {true, false}) {
    SettingsPane p(offered);
    EXPECT_EQ(p.h.find("desktop_profile_split_tunneling_row") != nullptr, offered);
    if (offered) {
      p.h.click(p.h.find("desktop_profile_split_tunneling_row"));
      EXPECT_EQ(p.h.router().currentLocation(), "/Profile/split-tunneling");
    } else {
      // The language row comes right after the title.
      auto* body = p.h.find("desktop_profile_settings_body");
      auto* language = p.h.find("desktop_profile_language_row");
      ASSERT_NE(language, nullptr);
      // With the row left out, nothing may keep its place: the language row has to start less than
      // 140 pixels below the top of the body.
      EXPECT_LT(language->mapTo(body, QPoint()).y(), 140);
    }
  }
}

TEST(SettingsPane, ChoosingRussianSwitchesTheInterface) {
  SettingsPane p;
  auto* pane = p.h.find<DesktopProfileSettings>("desktop_profile_settings");
  ASSERT_NE(pane, nullptr);
  runTask(pane->saveLocale(AppLocale::ru));
  p.h.settle();
  EXPECT_EQ(p.h.container().read(localePreferencesProvider), AppLocale::ru);
  // A successful switch is silent; only the refused write below produces a toast.
  EXPECT_TRUE(p.h.toasts().empty());
  // A refused write: the failure's toast.
  p.h.fixture().localeStore().failWrites = true;
  // Looked up again because the language change rebuilds parts of the pane, and the earlier
  // pointer need not be the widget now shown.
  pane = p.h.find<DesktopProfileSettings>("desktop_profile_settings");
  runTask(pane->saveLocale(AppLocale::en));
  p.h.settle();
  ASSERT_EQ(p.h.toasts().size(), 1u);
  EXPECT_EQ(p.h.toasts().front().first, ToastKind::error);
}

TEST(SettingsPane, MapThemeDownloadToastFollowsTheDownload) {
  SettingsPane p;
  const auto t = buildTranslations(AppLocale::en);
  ASSERT_NE(p.h.find("desktop_map_theme_mapDark"), nullptr);
  // The stored theme: a tap does nothing.
  p.h.click(p.h.find("desktop_map_theme_mapDynamicSummer_card"));
  EXPECT_TRUE(p.downloads.chosen.isEmpty());

  p.h.click(p.h.find("desktop_map_theme_mapDark_card"));
  ASSERT_EQ(p.downloads.chosen, QStringList{"mapDark"});
  ASSERT_NE(p.toast(), nullptr);
  // The toast is there before any progress is reported, because scriptedSelect publishes 0 as soon
  // as the tile is tapped.
  EXPECT_EQ(p.toast()->state().percent, 0);
  p.downloads.progress("mapDark", 0.42);
  p.h.settle();
  EXPECT_EQ(p.toast()->state().percent, 42);
  EXPECT_EQ(t->pages().profile().appearance().toast().mapThemeDownloading(42), "Downloading map theme 42%");
  p.h.grab("desktop_settings_download_1280x800_en");
  // The theme that downloads: ignored.
  p.h.click(p.h.find("desktop_map_theme_mapDark_card"));
  EXPECT_EQ(p.downloads.chosen.size(), 1);

  p.downloads.finish(true);
  p.h.settle();
  ASSERT_NE(p.toast(), nullptr);
  EXPECT_EQ(p.toast()->state().successText, QString("Theme switched successfully"));
  // The last reported progress was 42, so the 100 comes from the successful end and not from a
  // progress update.
  EXPECT_EQ(p.toast()->state().percent, 100);
  EXPECT_TRUE(p.section()->successShown());
  EXPECT_EQ(p.h.container().read(Preferences::mapTheme), "mapDark");
  // Moves the toast clock 2.1 seconds without waiting, which has to be enough for the success
  // message to run out.
  p.h.toastClock.advance(Milliseconds(2100));
  p.h.settle();
  EXPECT_TRUE(!p.toast() || p.toast()->dismissed());
}

// The pane builds its sections again when the language changes: the section
// that a running download started in is gone by the time the download moves
// on and ends, and the new section carries the toast to the end.
TEST(SettingsPane, ADownloadOutlivesTheSectionThatStartedIt) {
  SettingsPane p;
  p.h.click(p.h.find("desktop_map_theme_mapIsland_card"));
  p.downloads.progress("mapIsland", 0.3);
  p.h.settle();
  // A QPointer turns null when its widget is destroyed, so the later check proves that the section
  // really was deleted and not just hidden.
  QPointer<DesktopMapThemeSection> first(p.section());
  ASSERT_TRUE(first);
  // Two language changes, with progress 0.5 after the first and 0.7 after the second. The 70 read
  // at the end shows that the latest section follows the provider even though an earlier one
  // started the download.
  for (const AppLocale locale : {AppLocale::zhHans, AppLocale::ru}) {
    runTask(p.h.container().read(localePreferencesProvider.notifier())->setLocale(locale));
    p.h.settle();
    p.downloads.progress("mapIsland", locale == AppLocale::ru ? 0.7 : 0.5);
    p.h.settle();
  }
  EXPECT_FALSE(first);
  ASSERT_NE(p.toast(), nullptr);
  EXPECT_EQ(p.toast()->state().percent, 70);
  p.downloads.finish(true);
  p.h.settle();
  EXPECT_EQ(p.h.container().read(Preferences::mapTheme), "mapIsland");
  // The new section's tiles still choose.
  p.h.click(p.h.find("desktop_map_theme_mapDark_card"));
  EXPECT_EQ(p.downloads.chosen, (QStringList{"mapIsland", "mapDark"}));
  // Ends the second selection, which would otherwise still be suspended when the pane is torn
  // down.
  p.downloads.finish(false);
  p.h.settle();
}

TEST(SettingsPane, LeavingDuringADownloadRemovesTheToastAndACancelledThemeCanBeChosenAgain) {
  SettingsPane p;
  p.h.click(p.h.find("desktop_map_theme_mapIsland_card"));
  p.downloads.progress("mapIsland", 0.3);
  p.h.settle();
  auto first = p.toast();
  ASSERT_NE(first, nullptr);
  // Watches the controller without keeping it alive. Leaving the pane may either destroy it or
  // only dismiss it, and the check below accepts both.
  std::weak_ptr<QeltProgressToastController> firstAlive = first->shared_from_this();
  p.h.click(p.h.find("desktop_profile_navigation_item.account"));
  EXPECT_TRUE(firstAlive.expired() || firstAlive.lock()->dismissed());
  p.h.click(p.h.find("desktop_profile_navigation_item.settings"));
  ASSERT_NE(p.toast(), nullptr);
  // Nothing reported progress after the return, so the new section must have taken the 30 from the
  // provider, where the download is still running.
  EXPECT_EQ(p.toast()->state().percent, 30);

  // Cancelled: no message, the toast goes once nothing downloads.
  p.downloads.finish(false);
  p.h.settle();
  EXPECT_TRUE(!p.toast() || p.toast()->dismissed());
  EXPECT_TRUE(p.h.toasts().empty());
  EXPECT_EQ(p.h.container().read(Preferences::mapTheme), "mapDynamicSummer");
  // The same theme again.
  p.h.click(p.h.find("desktop_map_theme_mapIsland_card"));
  // The second entry is the real check: had the cancel left the theme marked as downloading, this
  // tap would have been ignored and the list would still hold one name.
  EXPECT_EQ(p.downloads.chosen, (QStringList{"mapIsland", "mapIsland"}));
  p.downloads.finish(true);
  p.h.settle();
}

TEST(SettingsPane, MapThemeAndAppIconTilesShareTheRoundedBorderedCard) {
  SettingsPane p;
  // One picture of the whole window serves every tile. Widget coordinates are used directly as
  // pixel positions, which fits a device pixel ratio of 1.
  const QImage shot = p.app()->grab().toImage();
  // Allows 4 steps per channel for blending. The two reference colours stay distinct at that
  // tolerance: the border's red of 231 accepts 227 to 235, while the fill's 249 accepts 245 to
  // 253.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 &&
           std::abs(a.blue() - b.blue()) <= 4;
  };
  const QColor border(0xE7, 0xE6, 0xEA), previewFill(0xF9, 0xF9, 0xF9);
  const char* tiles[] = {"desktop_map_theme_mapDynamicSummer",
                         "desktop_map_theme_mapDark",
                         "desktop_map_theme_mapIsland",
                         "desktop_map_theme_mapSummerPink",
                         "desktop_app_icon_standard",
                         "desktop_app_icon_pro",
                         "desktop_app_icon_premium"};
  for (const char* key : tiles) {
    SCOPED_TRACE(key);
    QWidget* card = p.h.find((std::string(key) + "_card").c_str());
    ASSERT_NE(card, nullptr);
    // In window coordinates. QRect's right() and bottom() are the last pixels inside, so with a
    // height of 90 the bottom sample lies at top + 89, on the border line itself.
    const QRect r(card->mapTo(p.app(), QPoint()), card->size());
    EXPECT_EQ(r.height(), 90);
    // The border line shows on all four sides, over the preview.
    for (const QPoint at : {QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom()),
                            QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
      EXPECT_TRUE(near(shot.pixelColor(at), border))
          << at.x() << "," << at.y() << " " << shot.pixelColor(at).name().toStdString();
    // The corners are rounded: the preview's fill does not reach them (the
    // page shows there, or the selected tile's outline).
    for (const QPoint at : {r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
                            r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1)})
      EXPECT_FALSE(near(shot.pixelColor(at), previewFill)) << at.x() << "," << at.y();
  }
}

TEST(SettingsPane, AppIconTilesShowThePictureTheirNameSays) {
  SettingsPane p;
  const QImage shot = p.app()->grab().toImage();
  struct Case {
    const char* key;
    const char* name;
    QColor background, mark;
  };
  const Case cases[] = {{"desktop_app_icon_standard", "Starlight White", QColor(0xFFFFFF), QColor(0x5131E8)},
                        {"desktop_app_icon_pro", "Aurora Purple", QColor(0x7B4DFF), QColor(0xFFFFFF)},
                        {"desktop_app_icon_premium", "Midnight Black", QColor(0x1E1C23), QColor(0xFFFFFF)}};
  // Wider than in the card test, at 12 steps per channel, since these samples come from inside a
  // drawn picture. The three backgrounds are still far enough apart to be told from one another.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QWidget* tile = p.h.find(c.key);
    QWidget* card = p.h.find((std::string(c.key) + "_card").c_str());
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(tile->accessibleName(), c.name);
    // The 60 x 60 icon is centred on the card: its ground above the mark,
    // the mark's diagonal through the centre.
    const QPoint centre = card->mapTo(p.app(), card->rect().center());
    // The icon reaches 30 pixels up from the centre, so 22 up is 8 pixels inside its top edge:
    // still on the icon, but clear of the mark.
    const QColor ground = shot.pixelColor(centre + QPoint(0, -22));
    const QColor mark = shot.pixelColor(centre);
    EXPECT_TRUE(near(ground, c.background)) << ground.name().toStdString();
    EXPECT_TRUE(near(mark, c.mark)) << mark.name().toStdString();
  }
  p.h.grab("desktop_settings_app_icons_1280x800_en");
}

TEST(SettingsPane, CatalogueFailureShowsItsTextAndTheRestWorks) {
  SettingsPane p(true, AppLocale::en, true);
  EXPECT_NE(p.h.find("desktop_map_theme_error"), nullptr);
  // An unrelated row still has to be there, so the failed catalogue affects its own section only.
  EXPECT_NE(p.h.find("desktop_profile_auto_start_row"), nullptr);
}

TEST(SettingsPane, ALockedIconOpensItsUpgradeSheetAndKeepsTheIcon) {
  // The sample user carries no membership, so both icons are locked. A fresh pane per icon keeps
  // the first sheet from covering the second tile.
  for (const LineType type : {LineType::pro, LineType::premium}) {
    SCOPED_TRACE(appIconThemeValueFor(type).toStdString());
    SettingsPane p;
    // Compared with the value after the click, not with a fixed name, so the test holds whichever
    // icon is the default.
    const QString before = p.h.container().read(Preferences::appIconTheme);
    p.h.click(p.h.find(("desktop_app_icon_" + appIconThemeValueFor(type)).toUtf8().constData()));
    ASSERT_TRUE(pumpUntil([&] { return p.h.find("app_icon_bottom_sheet") != nullptr; }, 3000));
    EXPECT_TRUE(p.h.toasts().empty());
    EXPECT_EQ(p.h.container().read(Preferences::appIconTheme), before);
  }
}

// Through the real service and the runner's channel: the choice is stored
// only after the runner agrees, and either way a toast says how it went.
TEST(SettingsPane, AnIconAppliedThroughTheRunnerToastsItsOutcome) {
  struct Case {
    const char* name;
    // `from` is stored before the pane opens and `to` is the tile clicked. They differ in each
    // case, so the click asks for a real change.
    LineType from, to;
    bool refused;
    ToastKind kind;
    const char* toast;
  };
  const Case cases[] = {
      {"standard", LineType::pro, LineType::standard, false, ToastKind::success, "Switched successfully"},
      {"standard refused", LineType::pro, LineType::standard, true, ToastKind::error,
       "Switch failed. Please try again."},
      {"pro", LineType::standard, LineType::pro, false, ToastKind::success, "App icon updated"},
      {"pro refused", LineType::standard, LineType::pro, true, ToastKind::error,
       "Failed to update app icon. Please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HarnessSetup s;
    s.user = sampleUser();
    // An active membership unlocks the pro icon, so the click reaches the runner instead of
    // opening the upgrade sheet.
    s.user.proStatus = MembershipStatus::active;
    ProfileHarness h(s);
    runTask(h.container().read(Preferences::appIconTheme.notifier())->update(appIconThemeValueFor(c.from)));
    QStringList asked;
    h.container()
        .read(engineChannelsProvider)
        ->setHandler(channel::kAppIconChannel,
                     [&](const channel::MethodCall& call, std::shared_ptr<channel::MethodReply> reply) {
                       // Records the name from the call before answering, so refused attempts are
                       // counted as well. The reply is what decides between the two outcomes.
                       asked << call.arguments.toMap().value("iconName").toString();
                       if (c.refused)
                         reply->error("ICON_FAILED", "refused");
                       else
                         reply->success();
                     });
    h.go("/Profile/settings");
    h.click(h.find(("desktop_app_icon_" + appIconThemeValueFor(c.to)).toUtf8().constData()));
    ASSERT_TRUE(pumpUntil([&] { return !h.toasts().empty(); }, 3000));
    EXPECT_EQ(h.toasts().back(), std::make_pair(c.kind, QString::fromUtf8(c.toast)));
    // The runner is asked exactly once: a refusal is reported to the user and not retried.
    EXPECT_EQ(asked.size(), 1);
    // The stored icon follows the runner's answer. In "pro refused" it stays at standard, although
    // pro was clicked.
    EXPECT_EQ(h.container().read(Preferences::appIconTheme), appIconThemeValueFor(c.refused ? c.from : c.to));
  }
}

}  // namespace
}  // namespace zorva::test
