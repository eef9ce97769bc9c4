// Pictures of every page of this area in English and Simplified Chinese, at
// the compact and the desktop size, and the keyboard through the panes.
#include <QApplication>

#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_dialogs.h"
#include "profile_test_harness.h"
#include "run_task.h"

namespace zorva::test {
namespace {

// Each locale gets two harnesses, one compact and one at the harness's default size. The route is
// checked before most pictures, so a redirect shows up as a failure and not just as a picture of
// the wrong page.
TEST(ProfilePictures, EveryPageInBothLocales) {
  for (const auto locale : {AppLocale::en, AppLocale::zhHans}) {
    const QString tag = localeTag(locale);
    {
      HarnessSetup s;
      s.locale = locale;
      s.size = QSize(420, 860);
      s.user = sampleUser();
      // Unread notifications put the red dot on the bell in the compact picture.
      s.user.notificationUnreadCount = 2;
      ProfileHarness h(std::move(s));
      for (const auto& [location, name] : {std::pair{"/Profile", "profile"}, {"/ProfileSetting", "profile_settings"},
                                           {"/About", "about"}, {"/FeatureTestPage", "feature_test"}}) {
        // Each round starts again from the profile tab, so the page is pushed over it and not over
        // the page of the round before.
        h.go("/Profile");
        // Both sides are C strings, so one is made a QString to compare the text and not the
        // pointers.
        if (QString(location) != "/Profile") h.router().push(location);
        h.settle();
        EXPECT_EQ(h.router().currentLocation(), location);
        h.grab(QString("pic_%1_420x860_%2").arg(name, tag));
      }
      h.go("/Profile");
      LanguageSettingsRoute{}.push(h.router());
      h.settle();
      h.grab("pic_language_420x860_" + tag);
    }
    {
      HarnessSetup s;
      s.locale = locale;
      // No size is set here: the default is wide enough for the desktop panes.
      s.user = sampleUser();
      ProfileHarness h(std::move(s));
      // Filled in before the help pane is opened below, with titles in the language of the
      // picture.
      h.calls.faq = std::vector<FaqCategoryEntry>{{1, locale == AppLocale::en ? "Connection" : "连接问题"},
                                                  {2, locale == AppLocale::en ? "Billing" : "付费问题"}};
      for (const auto& [location, name] : {std::pair{"/Profile", "account"}, {"/Profile/settings", "settings"},
                                           {"/Profile/help", "help"}, {"/Profile/about", "about"},
                                           {"/Profile/split-tunneling", "split_overview"},
                                           {"/FeatureTestPage", "feature_test"}}) {
        h.go(location);
        EXPECT_EQ(h.router().currentLocation(), location);
        h.grab(QString("pic_desktop_%1_1280x800_%2").arg(name, tag));
      }
      h.go("/Profile");
      LanguageSettingsRoute{}.push(h.router());
      h.settle();
      h.grab("pic_language_1280x800_" + tag);
      h.go("/Profile/split-tunneling");
      auto* page = h.find("split_tunneling_page");
      // The call returns a future at once and the dialog stays open, so the picture can be taken
      // before the result is there.
      auto editor = showSplitRuleEditorDialog(page, h.container());
      h.settle();
      h.grab("pic_split_editor_1280x800_" + tag);
      // Escape goes to whatever holds the focus inside the dialog. Each dialog is closed and
      // settled before the next opens, so no picture shows two of them.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      h.settle();
      auto check = showSplitRoutingCheckDialog(page, h.container());
      h.settle();
      h.grab("pic_split_routing_1280x800_" + tag);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      h.settle();
      auto import = showSplitRulesImportDialog(page, h.container());
      h.settle();
      h.grab("pic_split_import_1280x800_" + tag);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      h.settle();
      // The delete dialog also needs the ids of the rules to remove.
      auto remove = showSplitRulesDeleteDialog(page, h.container(), {"mock-1"});
      h.settle();
      h.grab("pic_split_delete_1280x800_" + tag);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      h.settle();
      // A dialog dismissed with Escape must still complete its future, or a caller waiting for it
      // would hang.
      EXPECT_TRUE(editor.isReady() && check.isReady() && import.isReady() && remove.isReady());
    }
  }
}

// Tab walks the column and the pane; Enter or Space activates what has the focus.
TEST(ProfileKeyboard, TabReachesTheControlsAndEnterActivates) {
  HarnessSetup s;
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  // The about pane holds the app icon, so one walk can meet both the column and a control in the
  // pane.
  h.go("/Profile/about");
  QStringList reached;
  auto* first = h.find("desktop_profile_navigation_item.account");
  ASSERT_NE(first, nullptr);
  first->setFocus();
  // The bound is needed because Tab can cycle through the window for ever. Forty steps must be
  // enough to reach the three names checked below.
  for (int i = 0; i < 40; ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f) break;
    QString name = f->objectName();
    // The focus may be on an unnamed inner widget, so the nearest named ancestor stands for it.
    for (QWidget* w = f; w && name.isEmpty(); w = w->parentWidget()) name = w->objectName();
    if (!reached.contains(name)) reached << name;
    // The key goes to the widget that has the focus now, and the next round asks again where the
    // focus went.
    QTest::keyClick(f, Qt::Key_Tab);
  }
  for (const char* key : {"desktop_profile_navigation_item.settings", "desktop_profile_navigation_item.help",
                          "desktop_profile_app_icon"})
    EXPECT_TRUE(reached.contains(key)) << key << " in " << reached.join(", ").toStdString();
  // The icon takes Space like a tap: twenty unlock.
  auto* icon = h.find("desktop_profile_app_icon");
  icon->setFocus();
  for (int i = 0; i < 20; ++i) QTest::keyClick(icon, Qt::Key_Space);
  h.settle();
  // The unlock is read from the stored preference, not from anything on the screen.
  EXPECT_TRUE(h.container().read(Preferences::featureTestPageUnlocked));
  auto* settings = h.find("desktop_profile_navigation_item.settings");
  settings->setFocus();
  QTest::keyClick(settings, Qt::Key_Space);
  h.settle();
  EXPECT_EQ(h.router().currentLocation(), "/Profile/settings");
}

}  // namespace
}  // namespace zorva::test
