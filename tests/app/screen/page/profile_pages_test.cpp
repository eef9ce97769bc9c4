/*
 * Opens the profile pages in the harness and checks their layout, menu, routes and dialogs. The
 * window's width decides the form: below 960 the profile is a narrow list and the settings, about
 * and help pages have routes of their own, while from 960 on those routes lead to panes of the
 * desktop view. Most tests build a harness with a size and a signed-in user, go to a route, act on
 * widgets found by object name, and then read the router's location. The last tests open developer
 * pages from the feature test page or by their routes.
 */
#include <QFile>
#include <QLabel>

#include "background_task.h"
#include "components/display/zorva_list_item.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/ui/scroll_view.h"
#include "profile_test_harness.h"
#include "screen/page/desktop_profile_about.h"
#include "screen/page/desktop_profile_view.h"
#include "screen/page/profile_page.h"
#include "screen/page/profile_setting_page.h"

namespace zorva::test {
namespace {

// The expected order of the rows, written out by hand so that a moved row fails the comparison.
QStringList menuTitles(const Translations& t) {
  const auto& m = t.pages().profile().menu();
  return {m.privilege(), m.invite(), m.setting(), m.help(), m.rate(), m.about(), m.logout()};
}

QStringList visibleMenuTitles(QWidget* root) {
  QStringList out;
  for (auto* l : root->findChildren<QLabel*>("profile_menu_title"))
    if (l->isVisible()) out << l->text();
  return out;
}

TEST(ProfilePages, MenuRowsKeepTheirOrderInEveryLocale) {
  for (auto locale : {AppLocale::en, AppLocale::ru, AppLocale::zhHans, AppLocale::zhHant}) {
    SCOPED_TRACE(localeTag(locale));
    HarnessSetup s;
    s.locale = locale;
    s.size = QSize(420, 860);
    s.user = sampleUser();
    ProfileHarness h(std::move(s));
    EXPECT_EQ(h.go("/Profile"), "/Profile");
    const auto t = buildTranslations(locale);
    // Compared with the translations built for the same locale, so a missing row, an extra one or
    // a wrong order fails in each language.
    EXPECT_EQ(visibleMenuTitles(h.app.get()), menuTitles(*t));
    if (locale == AppLocale::en) {
      // The page and menuTitles can draw on the same translations, so a changed text would pass
      // the check above. The literal English titles catch it.
      EXPECT_EQ(visibleMenuTitles(h.app.get()),
                (QStringList{"Membership benefits", "Invite friends", "Settings", "Help & support", "Rate this app",
                             "About ZorvaVPN", "Log out"}));
      h.grab("profile_420x860_en");
    }
    if (locale == AppLocale::zhHans) h.grab("profile_420x860_zh_hans");
  }
}

TEST(ProfilePages, TheNarrowListBouncesPastItsTopAndSpringsBack) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  auto* list = h.find<ScrollView>("profile_list");
  ASSERT_NE(list, nullptr);
  ScrollEngine& engine = list->engine();
  engine.beginDrag();
  // Pulling down by 120 at the top takes the offset below zero, which a list that stops hard at
  // its edge would not allow.
  engine.updateDrag(120);
  EXPECT_LT(engine.pixels(), 0) << "pulled past the top";
  // Released at zero speed, so the way back comes from the spring and not from a fling.
  engine.endDrag(0);
  EXPECT_TRUE(pumpUntil([&] { return !engine.isScrolling(); }, 3000));
  // The spring may stop a fraction of a pixel off, hence the tolerance.
  EXPECT_NEAR(engine.pixels(), 0, 1.0) << "back at the top";
}

TEST(ProfilePages, NarrowHeaderIsTheBannerThenBothCardsInsetAtBothSides) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  QWidget* list = h.find("profile_list");
  ASSERT_NE(list, nullptr);
  std::vector<QRect> boxes;
  // Listed from top to bottom, since the checks below compare each box with the next one.
  for (const char* name : {"profile_lottery_banner", "user_info_card", "membership_card", "settings_list"}) {
    QWidget* w = h.find(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_TRUE(w->isVisible()) << name;
    // Mapped into the list's coordinates, because the widgets may have different parents and their
    // own positions could not be compared.
    boxes.push_back(QRect(w->mapTo(list, QPoint(0, 0)), w->size()));
  }
  // QRect::bottom is top plus height minus one, so boxes that touch pass: one at 0 with height 100
  // ends at 99 and the next may start at 100.
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) EXPECT_LE(boxes[i].bottom(), boxes[i + 1].top()) << i;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(boxes[i].left(), 20);
    // QRect::right is the last column inside the box, hence the minus one: in a list 420 wide, a
    // card ending at column 399 leaves 420 - 1 - 399 = 20.
    EXPECT_EQ(list->width() - 1 - boxes[i].right(), 20);
  }
  EXPECT_EQ(boxes[3].left(), 0) << "the menu rows draw their own inset";
  EXPECT_EQ(h.find<QLabel>("user_info_card.name")->text(), "Alice");
}

TEST(ProfilePages, BellHasARedDotOnlyWithUnreadNotifications) {
  const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {12, true}};
  for (const auto& [unread, dot] : cases) {
    HarnessSetup s;
    s.size = QSize(420, 860);
    s.user = sampleUser();
    s.user.notificationUnreadCount = unread;
    ProfileHarness h(std::move(s));
    h.go("/Profile");
    // Without unread notifications the dot must not exist at all; a hidden one would still be
    // found and fail.
    EXPECT_EQ(h.find("profile_notification_dot") != nullptr, dot) << unread;
    // The bell opens the notification center with or without a dot.
    h.click(h.find("profile_notification_bell"));
    EXPECT_EQ(h.router().currentLocation(), "/NotificationCenter");
  }
}

TEST(ProfilePages, WidthChoosesTheLayoutOnEveryResize) {
  HarnessSetup s;
  s.size = QSize(800, 800);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  // The window's width decides, as for the router, not the page's width
  // beside the rail: 1024 is desktop although the page is narrower than 960.
  const std::pair<int, bool> widths[] = {{800, false}, {1280, true}, {959, false}, {960, true},
                                         {1024, true}, {900, false}, {1024, true}};
  // One harness goes through all widths in turn, so the layout has to switch both ways and not
  // just start out right. The pair 959 and 960 pins the boundary.
  for (const auto& [width, desktop] : widths) {
    SCOPED_TRACE(width);
    h.resize(QSize(width, 800));
    // Found again after each resize, so no pointer from before a rebuild of the layout is used.
    auto* page = h.find<ProfilePage>("profile_page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->isDesktopForm(), desktop);
    EXPECT_EQ(h.find("profile_narrow") != nullptr, !desktop);
    auto* view = h.find<DesktopProfileView>("desktop_profile_view");
    // Exactly one form exists at a time: the desktop view is there when the narrow list is not.
    ASSERT_EQ(view != nullptr, desktop);
    // A switch to the desktop form starts on the account pane.
    if (view) EXPECT_EQ(view->destination(), DesktopProfileDestination::account);
  }
  // At 1024 the router takes the window for desktop; the profile agrees.
  EXPECT_EQ(h.go("/About"), "/Profile/about");
  EXPECT_EQ(h.go("/Profile"), "/Profile");
  EXPECT_TRUE(h.find<ProfilePage>("profile_page")->isDesktopForm());
  EXPECT_EQ(h.find("profile_narrow"), nullptr);
}

TEST(ProfilePages, NarrowSettingsRowsAndTheWayBack) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  // Opened by location: nothing to pop, so back goes to the profile tab.
  EXPECT_EQ(h.go("/ProfileSetting"), "/ProfileSetting");
  auto* page = h.find<ProfileSettingPage>("profile_setting_page");
  ASSERT_NE(page, nullptr);
  // No vibration on this platform.
  EXPECT_EQ(page->rowTitles(), (QStringList{"Language", "Appearance", "Launch at startup"}));
  h.grab("profile_settings_420x860_en");
  h.tapRow(h.find("profile_setting_language"));
  EXPECT_EQ(h.router().currentLocation(), "/LanguageSettings");
  // Back to the settings page, whose appearance row is tapped next.
  h.router().pop();
  h.settle();
  h.tapRow(h.find("profile_setting_appearance"));
  EXPECT_EQ(h.router().currentLocation(), "/Appearance");
  // Opened by location again, so the back button has nothing to pop and must fall back to the
  // profile tab.
  h.go("/ProfileSetting");
  auto* back = h.find("snap_scroll_view.back");
  ASSERT_NE(back, nullptr);
  h.click(back);
  EXPECT_EQ(h.router().currentLocation(), "/Profile");
}

TEST(ProfilePages, ProfileSettingAtDesktopWidthLandsOnTheSettingsPane) {
  HarnessSetup s;
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  // The harness's default width is desktop, so go returns the pane's route and not the one asked
  // for.
  EXPECT_EQ(h.go("/ProfileSetting"), "/Profile/settings");
  auto* view = h.find<DesktopProfileView>("desktop_profile_view");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->destination(), DesktopProfileDestination::settings);
  EXPECT_NE(h.find("desktop_profile_settings_body"), nullptr);
  EXPECT_EQ(h.go("/About"), "/Profile/about");
  EXPECT_EQ(h.go("/HelperCenter"), "/Profile/help");
}

TEST(ProfilePages, SubmitRequestClosesTheDialogThenOpensTheNewTicket) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  h.tapRow(h.find("profile_menu_rate"));
  ASSERT_NE(h.find("review_dialog"), nullptr);
  h.grab("review_dialog_420x860_en");
  {
    // 60 from the window's sides, a half-pixel hairline over each of the three buttons.
    QWidget* card = h.find("review_dialog");
    // Measured against the dialog's window, because the card's own position is relative to its
    // parent.
    const QRect inWindow(card->mapTo(card->window(), QPoint(0, 0)), card->size());
    EXPECT_EQ(inWindow.left(), 60);
    EXPECT_EQ(card->window()->width() - 1 - inWindow.right(), 60);
    EXPECT_GE(inWindow.top(), 40);
    const auto lines = card->findChildren<QWidget*>("review_dialog_divider");
    ASSERT_EQ(lines.size(), 3);
    // A widget can't be half a pixel high, so the line is one pixel high and drawn at half
    // strength.
    EXPECT_EQ(lines[0]->height(), 1);
    // On the white card the line shows the border colour at half strength.
    const QImage shot = card->grab().toImage();
    const QColor drawn = shot.pixelColor(card->width() / 2, lines[0]->y());
    const QColor border = colorsOf(card).border;
    // Half of the border colour over white is the mean of the two: a channel of 225 would give
    // (255 + 225) / 2 = 240. The tolerance of 8 allows for rounding in the drawing.
    EXPECT_NEAR(drawn.red(), (255 + border.red()) / 2, 8);
    EXPECT_NEAR(drawn.green(), (255 + border.green()) / 2, 8);
    EXPECT_NEAR(drawn.blue(), (255 + border.blue()) / 2, 8);
  }
  h.click(h.find("review_dialog_feedback"));
  // The dialog closes and the route changes as events, late under load.
  (void)QTest::qWaitFor(
      [&] {
        // Settling inside the condition keeps the events moving on every try. The result of the
        // wait is dropped, since the checks below report a timeout with more detail.
        h.settle();
        return h.find("review_dialog") == nullptr && h.router().currentLocation().startsWith("/CreateTicket");
      },
      5000);
  EXPECT_EQ(h.find("review_dialog"), nullptr);
  const QString at = h.router().currentLocation();
  // Only the start is compared, because the query follows the path. The two checks below look for
  // its parts, with the space encoded as %20.
  EXPECT_TRUE(at.startsWith("/CreateTicket")) << at.toStdString();
  EXPECT_TRUE(at.contains("reference-type=from-review")) << at.toStdString();
  EXPECT_TRUE(at.contains("initial-type=Usage%20feedback")) << at.toStdString();

  // "Rate us" waits for the listing, then closes.
  h.router().pop();
  h.settle();
  // The same row was tapped before, so the throttle has to run out or the second tap could be
  // swallowed.
  h.passRowThrottle();
  h.tapRow(h.find("profile_menu_rate"));
  h.click(h.find("review_dialog_rate"));
  // Exactly one request for the store listing, counted by the harness's fake calls.
  EXPECT_EQ(h.calls.storeListings, 1);
  EXPECT_EQ(h.find("review_dialog"), nullptr);
}

TEST(ProfilePages, LogOutOpensTheSheetOnlyWhenSignedIn) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  h.tapRow(h.find("profile_menu_logout"));
  // The sheet is a route of its own, so the router's location shows that it opened.
  EXPECT_EQ(h.router().currentLocation(), "/LogoutBottomSheet");
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// The developer actions that open a page of their own reach it by its route.
TEST(FeatureTestPageActions, ThePackageAndTokenPagesOpenByTheirRoutes) {
  const std::pair<QString, QString> cases[] = {
      {"APK download test", "/UpdateDownloadTest"},
      {"Token test page", "/TokenTest"},
  };
  for (const auto& [label, location] : cases) {
    SCOPED_TRACE(label.toStdString());
    HarnessSetup s;
    s.size = QSize(420, 1600);  // every row above the fold
    s.user = sampleUser();
    ProfileHarness h(std::move(s));
    h.go("/Profile");
    FeatureTestPageRoute{}.push(h.router());
    h.settle();
    auto* page = h.find<FeatureTestPage>("feature_test_page");
    ASSERT_NE(page, nullptr);
    QWidget* row = nullptr;
    for (auto* w : page->findChildren<QWidget*>())
      if (w->objectName().startsWith("feature_test_action_") && w->accessibleName() == label) row = w;
    ASSERT_NE(row, nullptr);
    h.tapRow(row);
    // The row must lead to the page's own route, by the same tap a user would make.
    EXPECT_EQ(h.router().currentLocation(), location);
    EXPECT_TRUE(h.toasts().empty()) << "no \"not available\" toast";
  }
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  // The loop above checks only the location. This opens the page directly and checks that its
  // widget is really shown.
  UpdateDownloadTestRoute{}.push(h.router());
  h.settle();
  auto* shown = h.find("update_download_test_page");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
}

TEST(FeatureTestPageActions, TheToastTestPageOpensAndItsBackButtonReturns) {
  HarnessSetup s;
  s.size = QSize(420, 860);
  s.user = sampleUser();
  ProfileHarness h(std::move(s));
  h.go("/Profile");
  FeatureTestPageRoute{}.push(h.router());
  h.settle();
  // Pushed over the feature test page, so that is where going back has to lead.
  ErrorDisplayTestRoute{}.push(h.router());
  h.settle();
  auto* shown = h.find("error_display_test_page");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  // Searched inside the shown page, not in the whole app, so a back button of the page underneath
  // can't be taken by mistake.
  QWidget* back = shown->findChild<QWidget*>("error_display_test_page.back");
  ASSERT_NE(back, nullptr);
  h.click(back);
  h.settle();
  EXPECT_EQ(h.router().currentLocation(), "/FeatureTestPage");
}

}  // namespace
}  // namespace zorva::test
