/*
 * Drives the desktop profile screen, and the compact about page beside it, through a harness that
 * holds a router, a provider container and prepared answers for the avatar picker, the dialogs and
 * the FAQ. Tests set those answers first, go to a location, click rows found by object name, and
 * then read the route, the row texts or the harness's call counters. The two about pages share the
 * same loops, with the compact one in a 420x860 window.
 */
#include <QDirIterator>
#include <QFile>
#include <QLabel>

#include "component/profile/profile_page_widgets.h"
#include "components/display/zorva_list_item.h"
#include "components/selection/zorva_selector.h"
#include "core/app_info/app_info.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/util/utils.h"
#include "feature/markdown_terms/about_page.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "gen/translations.h"
#include "profile_test_harness.h"
#include "recording_logs.h"
#include "screen/page/desktop_profile_about.h"
#include "screen/page/desktop_profile_help.h"
#include "screen/page/desktop_profile_view.h"

namespace zorva::test {
namespace {

QString rowSubtitle(QWidget* row) {
  // The rows carry their subtitle as accessible description. A row that was not found gives an
  // empty text, so the comparison in the test fails instead of reading through null.
  return row ? row->accessibleDescription() : QString();
}

HarnessSetup wide(UserModel user = sampleUser()) {
  HarnessSetup s;
  s.user = std::move(user);
  return s;
}

TEST(DesktopProfile, SelectionFollowsTheRouteAndChoosingGoes) {
  ProfileHarness h(wide());
  // "/Profile" names no pane of its own and selects account. For each location all four entries
  // are checked, so the test also catches an old entry that stays selected.
  const std::pair<const char*, const char*> panes[] = {{"/Profile/settings", "settings"},
                                                       {"/Profile/help", "help"},
                                                       {"/Profile/about", "about"},
                                                       {"/Profile", "account"}};
  for (const auto& [location, selected] : panes) {
    h.go(location);
    for (const char* d : {"account", "settings", "help", "about"}) {
      auto* item = h.find((QString("desktop_profile_navigation_item.") + d).toUtf8().constData());
      ASSERT_NE(item, nullptr) << d;
      EXPECT_EQ(item->property("selected").toBool(), QString(d) == selected) << location << " " << d;
    }
  }
  h.go("/Profile/settings");
  h.grab("desktop_settings_1280x800_en");
  h.click(h.find("desktop_profile_navigation_item.account"));
  EXPECT_EQ(h.router().currentLocation(), "/Profile");
  // A go: nothing to go back to.
  EXPECT_FALSE(h.router().canPop());
  // The current entry again: the router stays.
  h.click(h.find("desktop_profile_navigation_item.account"));
  EXPECT_EQ(h.router().currentLocation(), "/Profile");
  // Enter on a focused entry chooses it too.
  auto* help = h.find("desktop_profile_navigation_item.help");
  help->setFocus();
  QTest::keyClick(help, Qt::Key_Return);
  h.settle();
  EXPECT_EQ(h.router().currentLocation(), "/Profile/help");
}

TEST(DesktopProfile, EmailIsMaskedUntilShownAndAgainOnReturn) {
  struct Case {
    const char* email;
    const char* masked;
  };
  const Case cases[] = {
      {"alice.smith@example.com", "a***h@example.com"},
      {"ab@x.io", "a***b@x.io"},
      {"a@x.io", "a***a@x.io"},
      {"averyveryverylonglocalpart@mail.example.org", "a***t@mail.example.org"},
      {"@nolocal.org", "************"},
  };
  for (const auto& c : cases) {
    UserModel u = sampleUser();
    u.emailAddress = c.email;
    ProfileHarness h(wide(u));
    h.go("/Profile");
    EXPECT_EQ(rowSubtitle(h.find("desktop_profile_email_row")), c.masked) << c.email;
    // One address is enough to try the toggle. Leaving for settings and coming back must bring the
    // mask back, so the shown state may not survive a change of pane.
    if (QString(c.email).startsWith("alice")) {
      h.grab("desktop_account_1280x800_en");
      h.click(h.find("desktop_profile_email_toggle"));
      EXPECT_EQ(rowSubtitle(h.find("desktop_profile_email_row")), c.email);
      h.click(h.find("desktop_profile_navigation_item.settings"));
      h.click(h.find("desktop_profile_navigation_item.account"));
      EXPECT_EQ(rowSubtitle(h.find("desktop_profile_email_row")), c.masked);
    }
  }
}

TEST(DesktopProfile, AccountRowsCallTheirOwners) {
  ProfileHarness h(wide());
  h.go("/Profile");
  ASSERT_EQ(rowSubtitle(h.find("desktop_profile_username_row")), "Alice");
  h.click(h.find("desktop_profile_delete_account_row"));
  EXPECT_EQ(h.calls.deletionDialogs, 1);
  h.click(h.find("desktop_profile_username_edit"));
  EXPECT_EQ(h.router().currentLocation(), "/UserNameEditForm");
}

TEST(DesktopProfile, PickedAvatarIsCopiedIntoAFolderOfOurOwn) {
  auto printer = std::make_shared<RecordingLogs>();
  // The printer is shared by the whole process: its records are cleared for each case, and it is
  // taken out again at the end of the test.
  Logger::setPrinter(printer, LogLevel::all);
  struct Case {
    const char* name;
    bool pickedExists;
    std::optional<bool> dialogAnswer;
    bool toast;
  };
  // The dialog's answer is true for saved, false for closed without saving and empty for
  // dismissed; a success toast needs true. In the last case the answer is true as well, so the
  // missing toast comes from the failed copy and not from the dialog.
  const Case cases[] = {
      {"saved", true, true, true},
      {"closed without saving", true, false, false},
      {"dismissed", true, std::nullopt, false},
      {"copy fails", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    printer->records.clear();
    ProfileHarness h(wide());
    h.go("/Profile");
    QTemporaryDir outside;
    const QString picked = outside.filePath("me.png");
    if (c.pickedExists) {
      // f is closed at the end of this block, so the picture is written out before the pane copies
      // it. When the block is skipped no file exists at that path, which is what makes the copy
      // fail.
      QFile f(picked);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("picture");
    }
    // Something already at the predictable place stays as it was.
    QFile squatter(h.tempDir() + "/me.png");
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.write("not ours");
    squatter.close();
    h.picker->answer = picked;
    h.calls.avatarDialogAnswer = c.dialogAnswer;
    auto* pane = h.find<DesktopProfileAccountPane>("desktop_profile_account");
    ASSERT_NE(pane, nullptr);
    runTask(pane->pickAvatar());
    h.settle();
    QFile kept(h.tempDir() + "/me.png");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "not ours");
    if (c.pickedExists) {
      ASSERT_EQ(h.calls.avatarDialogPaths.size(), 1);
      const QString used = h.calls.avatarDialogPaths.first();
      EXPECT_NE(used, h.tempDir() + "/me.png");
      // The copy keeps its file name but sits in a folder of its own whose name begins with
      // "avatar-", so it cannot collide with the me.png already in tempDir().
      EXPECT_TRUE(used.startsWith(h.tempDir() + "/avatar-")) << used.toStdString();
      EXPECT_TRUE(used.endsWith("/me.png"));
      // The folder goes once the edit is over.
      EXPECT_FALSE(QFile::exists(used));
    } else {
      EXPECT_TRUE(h.calls.avatarDialogPaths.isEmpty());
      EXPECT_EQ(printer->count("Unable to prepare the selected avatar", LogLevel::error), 1);
    }
    EXPECT_EQ(h.toastShown("Updated successfully"), c.toast);
    // Counting the toasts as well rules out an extra one with some other text.
    EXPECT_EQ(h.toasts().size(), c.toast ? 1u : 0u);
  }
  // A cancelled picker asks nothing further.
  ProfileHarness h(wide());
  h.go("/Profile");
  h.picker->answer.reset();
  runTask(h.find<DesktopProfileAccountPane>("desktop_profile_account")->pickAvatar());
  EXPECT_EQ(h.picker->asked, 1);
  EXPECT_TRUE(h.calls.avatarDialogPaths.isEmpty());
  Logger::setPrinter(nullptr, LogLevel::all);
}

TEST(DesktopProfile, VersionLinesOfBothAboutPages) {
  AppInfoEntity info;
  info.version = "1.0.6";
  info.buildNumber = "17";
  info.buildSource = "v1.0.6+17";
  // The desktop line leaves out build number 17, while the compact line puts it after the version;
  // both end in the build source. Without app info a dash takes the place of the version.
  EXPECT_EQ(desktopVersionLine(&info), QString::fromUtf8("Version 1.0.6 \u00B7 v1.0.6+17"));
  EXPECT_EQ(desktopVersionLine(nullptr), QString::fromUtf8("Version \u2014"));
  EXPECT_EQ(compactVersionLine(info), QString::fromUtf8("Version 1.0.6 17 \u00B7 v1.0.6+17"));
  // On screen, "Version " reads the same in every language and the build
  // source follows the version once.
  for (const AppLocale locale : {AppLocale::en, AppLocale::zhHans, AppLocale::ru}) {
    for (const bool compact : {false, true}) {
      HarnessSetup s = wide();
      s.locale = locale;
      if (compact) s.size = QSize(420, 860);
      ProfileHarness h(std::move(s));
      h.go(compact ? "/About" : "/Profile/about");
      auto* line = h.find<QLabel>(compact ? "about_version" : "desktop_profile_version");
      ASSERT_NE(line, nullptr) << compact;
      EXPECT_EQ(line->text(), compact ? QString::fromUtf8("Version 1.0.6 17 \u00B7 v1.0.6+17")
                                      : QString::fromUtf8("Version 1.0.6 \u00B7 v1.0.6+17"))
          << compact;
    }
  }
}

// Both icons count through the one unlock: twenty taps on the real widget.
TEST(DesktopProfile, TwentyIconTapsUnlockOnBothAboutPages) {
  for (const bool compact : {false, true}) {
    HarnessSetup s = wide();
    if (compact) s.size = QSize(420, 860);
    ProfileHarness h(std::move(s));
    h.go(compact ? "/About" : "/Profile/about");
    QWidget* icon = h.find(compact ? "about_app_icon" : "desktop_profile_app_icon");
    ASSERT_NE(icon, nullptr);
    // The icon picture; on the compact page in a 64 high strip as wide as the list, tappable at its edge.
    EXPECT_TRUE(static_cast<AppIconMark*>(icon)->hasPicture());
    EXPECT_EQ(icon->height(), 64);
    EXPECT_EQ(icon->width(), compact ? icon->parentWidget()->width() : 64);
    // On the compact page the taps land 2 from the left edge of the strip, to show that the strip
    // counts and not just the picture. On desktop the icon is 64 wide and 32 is its middle.
    const QPoint edge(compact ? 2 : 32, 32);
    // Nineteen taps must leave the test page locked, so the next click is the one that unlocks it.
    // That click gives no position and lands in the middle, so on the compact page taps at
    // different places add up.
    for (int i = 0; i < 19; ++i) QTest::mouseClick(icon, Qt::LeftButton, {}, edge);
    EXPECT_FALSE(h.container().read(Preferences::featureTestPageUnlocked));
    QTest::mouseClick(icon, Qt::LeftButton);
    h.settle();
    EXPECT_TRUE(h.container().read(Preferences::featureTestPageUnlocked));
    if (compact) {
      EXPECT_EQ(h.find<AboutPage>("about_page")->tapCount(), 0);
      h.grab("about_420x860_en");
      h.tapRow(h.find("about_check_update_row"));
      EXPECT_EQ(h.calls.updateChecks, 1);
    } else {
      EXPECT_EQ(h.find<DesktopProfileAbout>("desktop_profile_about")->tapCount(), 0);
      h.grab("desktop_about_1280x800_en");
      h.click(h.find("desktop_profile_rate_row"));
      EXPECT_EQ(h.calls.reviewDialogs, 1);
      h.click(h.find("desktop_profile_terms_row"));
      EXPECT_EQ(h.router().currentLocation(), "/TermsOfService");
    }
  }
}

// Opening an about page or clicking its icon leaves the icon without an
// outline; reaching it by keyboard navigation outlines it.
TEST(DesktopProfile, AboutIconsOutlineOnlyKeyboardFocus) {
  for (const bool compact : {false, true}) {
    HarnessSetup s = wide();
    if (compact) s.size = QSize(420, 860);
    ProfileHarness h(std::move(s));
    h.go(compact ? "/About" : "/Profile/about");
    QWidget* icon = h.find(compact ? "about_app_icon" : "desktop_profile_app_icon");
    ASSERT_NE(icon, nullptr);
    // The sample lies one pixel inside the left side of a 64 wide square centred in the icon, at
    // half its height. On desktop that is 32 - 31 = 1; in a strip 400 wide it is 200 - 31 = 169,
    // where the square starts at 168.
    const QPoint edge(icon->width() / 2 - 31, 32);
    icon->clearFocus();
    h.settle();
    const QColor resting = icon->grab().toImage().pixelColor(edge);
    QTest::mouseClick(icon, Qt::LeftButton);
    // Focus is set explicitly in case the click did not give it. hasFocus() is asserted because an
    // icon without focus would pass the comparison and prove nothing.
    icon->setFocus(Qt::MouseFocusReason);
    h.settle();
    ASSERT_TRUE(icon->hasFocus());
    EXPECT_EQ(icon->grab().toImage().pixelColor(edge), resting) << (compact ? "compact" : "desktop");
    // Keyboard navigation is reduced to its result: the highlight is put on the icon directly. The
    // icon already had focus in the comparison above, so the changed pixel comes from the
    // highlight.
    ui::ZorvaFocusHighlight::instance().highlight(icon);
    icon->update();
    EXPECT_NE(icon->grab().toImage().pixelColor(edge), resting) << (compact ? "compact" : "desktop");
  }
}

TEST(DesktopProfile, HelpPaneListsTheFaqOrNothing) {
  struct Case {
    const char* name;
    std::optional<std::vector<FaqCategoryEntry>> faq;
    int rows;
  };
  // An empty list is still loaded data, just without rows, while the empty optional leads to the
  // error state. In all three cases the contact support row must stay.
  const Case cases[] = {
      {"list", std::vector<FaqCategoryEntry>{{12, "Connection"}, {3, "Billing"}}, 2},
      {"empty", std::vector<FaqCategoryEntry>{}, 0},
      {"error", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileHarness h(wide());
    h.calls.faq = c.faq;
    h.go("/Profile/help");
    auto* help = h.find<DesktopProfileHelp>("desktop_profile_help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->faqState(), c.faq ? "data" : "error");
    int rows = 0;
    for (auto* w : h.app->findChildren<QWidget*>())
      if (w->objectName().startsWith("desktop_profile_faq_") && w->isVisible()) ++rows;
    EXPECT_EQ(rows, c.rows);
    EXPECT_NE(h.find("desktop_profile_contact_support_row"), nullptr);
    if (c.rows) {
      h.grab("desktop_help_1280x800_en");
      h.click(h.find("desktop_profile_faq_12"));
      EXPECT_EQ(h.router().currentLocation(), "/Profile/faq/12");
    }
  }
  ProfileHarness h(wide());
  h.go("/Profile/help");
  h.click(h.find("desktop_profile_contact_support_row"));
  EXPECT_EQ(h.router().currentLocation(), "/Profile/support");
}

TEST(DesktopProfile, HelpPaneFollowsTheFaqOfTheNewLanguage) {
  ProfileHarness h(wide());
  h.calls.faq = std::vector<FaqCategoryEntry>{{12, "Connection"}};
  h.go("/Profile/help");
  ASSERT_NE(h.find("desktop_profile_faq_12"), nullptr);
  // The new list has to be in place before the language changes, because the change itself makes
  // the pane load again. A different id, 5 in place of 12, tells the new row from one left over.
  h.calls.faq = std::vector<FaqCategoryEntry>{{5, "Подключение"}};
  runTask(h.container().read(localePreferencesProvider.notifier())->setLocale(AppLocale::ru));
  h.settle();
  auto* help = h.find<DesktopProfileHelp>("desktop_profile_help");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->faqState(), "data");
  auto* row = h.find("desktop_profile_faq_5");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isVisible());
  EXPECT_EQ(h.find("desktop_profile_faq_12"), nullptr);
}

}  // namespace
}  // namespace zorva::test
