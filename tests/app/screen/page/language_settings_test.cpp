/*
 * Runs the language settings page inside the profile harness and checks which ways of leaving it
 * ask first, what saving changes, and when the edge swipe counts as back. LanguageScreen opens the
 * page on top of /Profile and reads two separate values: the locale in force and the one selected
 * on the page. Picking a row changes only the selection, and a successful save applies it and
 * returns to /Profile. The gesture is also tested alone with plain coordinates, then once more
 * with real mouse events through the window.
 */
#include <QLabel>
#include <QTimer>

#include "component/button/qelt_button.h"
#include "core/localization/locale_preferences.h"
#include "feature/localization/presentation/edge_back_gesture.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/localization/presentation/language_settings_page.h"
#include "profile_test_harness.h"

namespace zorva::test {
namespace {

// The screen pushed over the profile tab, so that leaving it pops.
struct LanguageScreen {
  // The setup is filled in by a lambda in the initializer list because the harness takes its
  // locale, size and user at construction.
  explicit LanguageScreen(AppLocale locale = AppLocale::en, QSize size = QSize(420, 860))
      : h([&] {
          HarnessSetup s;
          s.locale = locale;
          s.size = size;
          s.user = sampleUser();
          return s;
        }()) {
    h.go("/Profile");
    LanguageSettingsRoute{}.push(h.router());
    h.settle();
  }
  LanguageSettingsPage* page() { return h.find<LanguageSettingsPage>("language_settings_page"); }
  void pick(AppLocale l) {
    // The byte array made by toUtf8 lives until the end of the full expression, so the pointer
    // stays valid during find. Keep this as one statement, since a stored constData pointer would
    // dangle.
    h.tapRow(h.find(("language_row_" + name(l)).toUtf8().constData()));
  }
  int dialogs() {
    int n = 0;
    // findChildren also returns hidden widgets, so only the visible dialogs are counted.
    for (auto* w : h.app->findChildren<QWidget*>("qelt_dialog")) n += w->isVisible() ? 1 : 0;
    return n;
  }
  AppLocale locale() { return h.container().read(localePreferencesProvider); }
  // This is the choice pending on the page. It differs from locale() between a pick and a save.
  AppLocale selected() { return h.container().read(languageSettingsStateProvider).selectedLocale; }
  bool saveEnabled() {
    auto* b = h.find<QeltButton>("language_save");
    // Also false when there is no save button to be found.
    return b && b->isNormalState();
  }
  ProfileHarness h;
};

TEST(LanguageScreen, OpensOnTheCurrentLocaleAndLeavesWithoutAQuestion) {
  LanguageScreen s;
  auto* active = s.h.find("language_radio_active");
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(s.h.find("language_row_en")->property("selected").toBool());
  s.h.grab("language_420x860_en");
  s.page()->setFocus();
  QTest::keyClick(s.page(), Qt::Key_Escape);
  s.h.settle();
  EXPECT_EQ(s.dialogs(), 0);
  EXPECT_EQ(s.h.router().currentLocation(), "/Profile");
}

TEST(LanguageScreen, BackWithAnUnsavedChoiceAsksOnce) {
  struct Case {
    const char* name;
    // Each action settles the events itself where it needs to, so the checks after it can run at
    // once.
    std::function<void(LanguageScreen&)> back;
    bool confirm;
  };
  const Case cases[] = {
      {"header back, cancel",
       [](LanguageScreen& s) { s.h.click(s.h.find("snap_scroll_view.back")); }, false},
      {"header back, confirm",
       [](LanguageScreen& s) { s.h.click(s.h.find("snap_scroll_view.back")); }, true},
      {"Escape, confirm",
       [](LanguageScreen& s) {
         s.page()->setFocus();
         QTest::keyClick(s.page(), Qt::Key_Escape);
         s.h.settle();
       },
       true},
      {"twice quickly, cancel",
       [](LanguageScreen& s) {
         // Both calls come before any settling, so the second must be ignored while the first
         // question is still opening. Two dialogs here would fail the count below.
         s.page()->handleBackIntent();
         s.page()->handleBackIntent();
         s.h.settle();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so a choice kept by a cancelled case can't reach the next one.
    LanguageScreen s;
    s.pick(AppLocale::ru);
    ASSERT_EQ(s.selected(), AppLocale::ru);
    c.back(s);
    EXPECT_EQ(s.dialogs(), 1);
    EXPECT_TRUE(s.page()->leaveConfirmationOpen());
    s.h.click(s.h.find(c.confirm ? "qelt_dialog.confirm" : "qelt_dialog.cancel"));
    EXPECT_EQ(s.dialogs(), 0);
    if (c.confirm) {
      EXPECT_EQ(s.h.router().currentLocation(), "/Profile");
      // The discarded choice is gone on the next visit.
      LanguageSettingsRoute{}.push(s.h.router());
      s.h.settle();
      // The page starts again from the locale in force, en, and not from the ru picked before
      // leaving.
      EXPECT_EQ(s.selected(), AppLocale::en);
      EXPECT_TRUE(s.h.find("language_row_en")->property("selected").toBool());
      EXPECT_FALSE(s.saveEnabled());
    } else {
      // Cancel closes only the question: the page stays and so does the pending choice, and the
      // flag is cleared.
      EXPECT_EQ(s.h.router().currentLocation(), "/LanguageSettings");
      EXPECT_EQ(s.selected(), AppLocale::ru);
      EXPECT_FALSE(s.page()->leaveConfirmationOpen());
    }
    // Neither answer applies the choice, because only saving does that.
    EXPECT_EQ(s.locale(), AppLocale::en);
  }
}

TEST(LanguageScreen, EdgeSwipeTable) {
  struct Case {
    const char* name;
    bool enabled;
    double start;
    // Absolute x positions like start, not steps: start 40 with a move to 110 is a drag of 70.
    std::vector<double> moves;
    // Empty means that the release speed is unknown, and then only the distance can fire the
    // gesture.
    std::optional<double> velocity;
    int fired;
  };
  // A drag from near the left edge fires once it passes 60, so 40 to 110 fires and 0 to 60 does
  // not. A shorter drag needs speed: 10 to 40 is only 30, which fires at 600 but not at 400. From
  // 80 even a fast drag of 120 is ignored.
  const Case cases[] = {
      {"from 40 right by 70", true, 40, {60, 90, 110}, 100, 1},
      {"fires once however far", true, 40, {110, 200, 300}, 900, 1},
      {"from 80", true, 80, {150, 200}, 900, 0},
      {"short and fast", true, 10, {40}, 600, 1},
      {"short and slow", true, 10, {40}, 400, 0},
      {"short, velocity unknown", true, 10, {40}, std::nullopt, 0},
      {"leftwards fast", true, 40, {20}, -900, 0},
      {"disabled", false, 10, {100}, 900, 0},
      {"exactly 60 does not fire", true, 0, {60}, 0, 0},
  };
  for (const auto& c : cases) {
    int fired = 0;
    EdgeBackGesture g([&] { ++fired; });
    g.setEnabled(c.enabled);
    g.start(c.start);
    for (double x : c.moves) g.update(x);
    g.end(c.velocity);
    EXPECT_EQ(fired, c.fired) << c.name;
    // The end of a drag leaves nothing tracked, whether or not it fired or the gesture was
    // enabled.
    EXPECT_FALSE(g.tracking());
  }
  // Turning it off mid-drag forgets the drag.
  int fired = 0;
  EdgeBackGesture g([&] { ++fired; });
  g.setEnabled(true);
  g.start(10);
  g.setEnabled(false);
  g.setEnabled(true);
  // From 10 to 100 is 90, enough to fire if the old start were still known. Enabling again must
  // not resume the drag.
  g.update(100);
  g.end(900);
  EXPECT_EQ(fired, 0);
}

TEST(LanguageScreen, ARealDragFromTheEdgeAsksToo) {
  LanguageScreen s;
  // No unsaved choice: the swipe is off and the drag changes nothing.
  QWindow* w = s.h.app->windowHandle();
  // Drags 80 to the right in eight steps at the height of the Russian row, so the swipe has to
  // work on top of a row that can be tapped. Events go to the window and reach the widgets by Qt's
  // normal delivery.
  auto drag = [&](int fromX) {
    QWidget* target = s.h.find("language_row_ru");
    const int y = target->mapTo(s.h.app.get(), target->rect().center()).y();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(fromX, y));
    for (int dx = 10; dx <= 80; dx += 10) QTest::mouseMove(w, QPoint(fromX + dx, y), 20);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(fromX + 80, y), 20);
    s.h.settle();
  };
  drag(30);
  EXPECT_EQ(s.dialogs(), 0);
  EXPECT_EQ(s.h.router().currentLocation(), "/LanguageSettings");
  s.h.passRowThrottle();
  s.pick(AppLocale::ru);
  // With a choice pending the swipe is on, but 120 is too far from the edge to start it.
  drag(120);
  EXPECT_EQ(s.dialogs(), 0);
  drag(30);
  EXPECT_EQ(s.dialogs(), 1);
  s.h.grab("language_leave_420x860_en");
}

TEST(LanguageScreen, SaveInBothOutcomes) {
  {
    SCOPED_TRACE("success");
    LanguageScreen s;
    EXPECT_FALSE(s.saveEnabled());
    s.pick(AppLocale::zhHans);
    EXPECT_TRUE(s.saveEnabled());
    QStringList loadingTexts;
    QObject probe;
    // The loading dialog's text, seen while it is up.
    QTimer poll;
    // The probe is the context object, so the connection ends with it. The list is declared before
    // the timer and outlives the lambda that fills it.
    QObject::connect(&poll, &QTimer::timeout, &probe, [&] {
      for (auto* l : s.h.app->findChildren<QLabel*>("qelt_loading_dialog.message"))
        if (!loadingTexts.contains(l->text())) loadingTexts << l->text();
    });
    // A zero interval fires whenever the event loop has no other events to process, which gives
    // the best chance to see a short-lived dialog.
    poll.start(0);
    s.h.click(s.h.find("language_save"));
    s.h.settle(6);
    poll.stop();
    EXPECT_EQ(s.locale(), AppLocale::zhHans);
    // An empty list passes because the dialog can come and go between two polls. If it was seen,
    // its only text must be in the old language, while the toast below is already in the new one.
    EXPECT_TRUE(loadingTexts.isEmpty() || loadingTexts == QStringList{QString::fromUtf8("Switching language…")})
        << loadingTexts.join("|").toStdString();
    EXPECT_TRUE(s.h.toastShown(QString::fromUtf8("保存成功"))) << s.h.toasts().size();
    EXPECT_EQ(s.h.router().currentLocation(), "/Profile");
    EXPECT_EQ(s.h.find("qelt_loading_dialog"), nullptr);
  }
  {
    SCOPED_TRACE("the store refuses");
    LanguageScreen s;
    s.h.fixture().localeStore().failWrites = true;
    s.pick(AppLocale::ru);
    s.h.click(s.h.find("language_save"));
    s.h.settle(6);
    // By design: the new locale stays applied for this run.
    EXPECT_EQ(s.locale(), AppLocale::ru);
    EXPECT_EQ(s.h.router().currentLocation(), "/LanguageSettings");
    // The selection and the locale in force are both ru now, so nothing is left to save.
    EXPECT_FALSE(s.saveEnabled());
    EXPECT_EQ(s.h.toasts().size(), 1u);
    // The count above doesn't stop the test, so this guards the call to front() below.
    ASSERT_FALSE(s.h.toasts().empty());
    EXPECT_EQ(s.h.toasts().front().first, ToastKind::error);
    EXPECT_EQ(s.h.find("qelt_loading_dialog"), nullptr);
    s.h.grab("language_failed_420x860_ru");
  }
}

}  // namespace
}  // namespace zorva::test
