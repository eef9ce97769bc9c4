// The invitation views offscreen over the real controllers, the fake backend
// and fake clocks.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>

#include "component/button/qelt_button.h"
#include "component/button/qelt_text_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "core/router/route_page_registry.h"
#include "core/theme/qelt_color_system.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "feature/referral/presentation/controller/referral_stats_controller.h"
#include "feature/referral/presentation/ui/component/flow_and_invite_card.h"
#include "feature/referral/presentation/ui/component/invite_code_widget.h"
#include "feature/referral/presentation/ui/component/invite_list_tile.h"
#include "feature/referral/presentation/ui/desktop/desktop_invite_friends_view.h"
#include "feature/referral/presentation/ui/desktop/desktop_invite_record_view.h"
#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"
#include "feature/referral/presentation/ui/invite_friends_page.h"
#include "feature/referral/presentation/ui/invite_record_page.h"
#include "feature/referral/presentation/ui/referral_banner.h"
#include "feature/referral/presentation/ui/referral_pages.h"
#include "feature/referral/presentation/ui/referral_status.h"
#include "gen/translations.h"
#include "platform/ui/scroll_view.h"
#include "support/referral_views_fixture.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;

// Totals in whatever state the test puts them.
class ScriptedStats : public ReferralStatsController {
 public:
  // build() waits on the gate, so while it stays closed the controller has no result of its own
  // and its state is whatever put() last set.
  explicit ScriptedStats(Completer<std::optional<ReferralStatModel>> gate) : gate_(gate) {}
  QCoro::Task<std::optional<ReferralStatModel>> build() override { co_return co_await gate_.wait(); }
  void put(AsyncValue<std::optional<ReferralStatModel>> v) { setState(std::move(v)); }

 private:
  Completer<std::optional<ReferralStatModel>> gate_;
};

// The widgets of type T below root (most of the tree's widgets have no
// meta-object of their own, so findChild cannot tell them apart).
template <typename T>
QList<T*> allOf(const QObject* root, const QString& name = {}) {
  // An empty name matches widgets of any name. The search covers all descendants, not only direct
  // children.
  QList<T*> out;
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<T*>(w)) out << t;
  return out;
}
template <typename T>
T* oneOf(const QObject* root, const QString& name = {}) {
  // The first match in findChildren's order, or null, so callers have to check before they use it.
  const auto all = allOf<T>(root, name);
  return all.isEmpty() ? nullptr : all.front();
}
// The rail's shown surface (the rail keeps a built surface per selection).
QRect railSurface(QWidget* rail, QWidget* page) {
  // Returned in the page's coordinates, which needs page to be an ancestor of the surface. An
  // empty rectangle means that no surface was visible.
  for (QWidget* w : allOf<QWidget>(rail, "desktop_app_navigation_rail.rail"))
    if (w->isVisible()) return QRect(w->mapTo(page, QPoint()), w->size());
  return {};
}

// ---- the invite page

class InviteFriendsPageTest : public ReferralViewsTest {
 protected:
  InviteFriendsPage* open(QSize size) {
    page = show<InviteFriendsPage>(size, [this](QWidget* h) {
      // The callbacks only count, and the counts live in the fixture, so a test can read them
      // after the press.
      InviteFriendsActions a;
      a.onBack = [this] { ++backs; };
      a.onViewAll = [this] { ++viewAlls; };
      return new InviteFriendsPage(*container, a, h, uiClock);
    });
    return page;
  }
  InviteFriendsPage* page = nullptr;
  int backs = 0;
  int viewAlls = 0;
};

TEST_F(InviteFriendsPageTest, ScrollListenersDriveTheAppBarByTheirFormulas) {
  setUser(userWith("ZORVA7", "https://zorva.link/REF42"));
  open(QSize(420, 860));
  // The listeners are installed some time after the page is shown; scrolling before that would
  // leave both values unmoved.
  ASSERT_TRUE(pumpUntil([&] { return page->scrollTriggersInstalled(); }));
  // The offset at which the banner's bottom edge meets the bar's: 258 - 44 = 214. The icon's value
  // runs over 82 from 194 to 276, the header's over 32 from 234 to 266, each held at 0 before and
  // at 1 after.
  const double base = page->bannerHeight() - page->appBar()->height();
  ASSERT_DOUBLE_EQ(page->bannerHeight(), 258.0);
  ASSERT_EQ(page->appBar()->height(), 44);

  // At the top: transparent bar, white back button 20 below its place.
  const auto top = InviteFriendsAppBarLook::at(page->headerValue(), page->iconValue());
  EXPECT_EQ(top.background.alpha(), 0);
  EXPECT_EQ(top.title.alpha(), 0);
  EXPECT_EQ(top.icon, QColor(Qt::white));
  EXPECT_DOUBLE_EQ(top.iconOffset, 20);
  EXPECT_DOUBLE_EQ(top.iconOpacity, 1);
  // Lowered past the bar's bottom edge, the button is still drawn whole.
  QWidget* back = oneOf<QWidget>(page, "invite_friends.back_button");
  ASSERT_NE(back, nullptr);
  // (44 - height) / 2 is the centred place in the bar; the 20 is the lowering that iconOffset
  // reports.
  EXPECT_EQ(back->geometry().top() - page->appBar()->geometry().top(), (44 - back->height()) / 2 + 20);
  EXPECT_GT(back->geometry().bottom(), page->appBar()->geometry().bottom());
  // Qt clips a child to its parent, so the button's parent has to reach below the bar for the
  // lowered button to show in full.
  EXPECT_TRUE(back->parentWidget()->rect().contains(back->geometry()));

  struct Case {
    double offset;
    double header;
    double icon;
  };
  // Worked for base + 36: the icon has done 36 + 20 = 56 of its 82, the header 36 - 20 = 16 of its
  // 32, hence 0.5.
  const Case cases[] = {
      {base - 20, 0, 0},                  // the icon listener's start
      {base, 0, 20.0 / 82},               //
      {base + 20, 0, 40.0 / 82},          // the header listener's start
      {base + 36, 0.5, 56.0 / 82},        //
      {base + 52, 1, 72.0 / 82},          // the header's end
      {base + 62, 1, 1},                  // the icon's end
      {base + 300, 1, 1},                 // beyond
      {0, 0, 0},                          // back at the top
  };
  // The cases run in order on one page, so each starts from the scroll position of the one before.
  // The last jump, from beyond the end to the top, checks that both values also come back down.
  for (const auto& c : cases) {
    page->scrollTo(c.offset);
    EXPECT_NEAR(page->headerValue(), c.header, 1e-9) << c.offset - base;
    EXPECT_NEAR(page->iconValue(), c.icon, 1e-9) << c.offset - base;
  }
  EXPECT_GE(logs->count("animationController: 1.0", LogLevel::debug), 1);
  EXPECT_GE(logs->count("appBar build", LogLevel::debug), 1);

  // Beyond the end: no further lines.
  page->scrollTo(base + 300);
  // The loop ended at the top, so the scroll before this line raised both values to 1 once more.
  // The count is taken after those lines have been written.
  const int lines = logs->count("animationController: ") + logs->count("iconAnimationController: ");
  page->scrollTo(base + 400);
  page->scrollTo(base + 500);
  EXPECT_EQ(logs->count("animationController: ") + logs->count("iconAnimationController: "), lines);
  const auto end = InviteFriendsAppBarLook::at(page->headerValue(), page->iconValue());
  EXPECT_EQ(end.background, QColor(Qt::white));
  EXPECT_EQ(end.icon, QColor(Qt::black));
  EXPECT_DOUBLE_EQ(end.iconOffset, 0);
  EXPECT_DOUBLE_EQ(end.iconOpacity, 1);
}

TEST_F(InviteFriendsPageTest, BackButtonRisesFadesOutAndReturns) {
  struct Case {
    double icon;
    double offset;
    // -1 means that the opacity is not checked at that point.
    double opacity;
  };
  // Weights 3 and 8 for the rise; 5, 0.8 and 3 for the fade.
  const Case cases[] = {{0, 20, 1}, {3.0 / 11, 0, -1}, {5.0 / 8.8, 0, 0}, {5.4 / 8.8, 0, 0}, {1, 0, 1}};
  for (const auto& c : cases) {
    const auto look = InviteFriendsAppBarLook::at(0, c.icon);
    EXPECT_NEAR(look.iconOffset, c.offset, 1e-9) << c.icon;
    if (c.opacity >= 0) EXPECT_NEAR(look.iconOpacity, c.opacity, 1e-9) << c.icon;
  }
  // Partway through the fade only the bounds are checked, not an exact value.
  EXPECT_GT(InviteFriendsAppBarLook::at(0, 0.3).iconOpacity, 0);
  EXPECT_LT(InviteFriendsAppBarLook::at(0, 0.3).iconOpacity, 1);
}

TEST_F(InviteFriendsPageTest, DesktopWidthShowsTheDesktopViewAndInstallsNoListeners) {
  setUser(userWith("ZORVA7", std::nullopt));
  open(QSize(1280, 800));
  EXPECT_TRUE(page->isDesktopForm());
  ASSERT_NE(page->desktopView(), nullptr);
  EXPECT_TRUE(page->desktopView()->showsNavigationRail());
  EXPECT_TRUE(page->desktopView()->rail()->isExtended());
  // The listeners arrive late even on the narrow page, so some time has to pass before their
  // absence means anything.
  pumpUntil([] { return false; }, 50);
  EXPECT_FALSE(page->scrollTriggersInstalled());

  // 1000 wide is still the desktop form, but too narrow for the extended rail. At 420 the page
  // turns to its narrow form and only then installs the listeners.
  resizeHost(QSize(1000, 800));
  EXPECT_TRUE(page->isDesktopForm());
  EXPECT_FALSE(page->desktopView()->rail()->isExtended());
  resizeHost(QSize(420, 860));
  EXPECT_FALSE(page->isDesktopForm());
  EXPECT_TRUE(pumpUntil([&] { return page->scrollTriggersInstalled(); }));
  // Fixed at creation (800 high), not recomputed on resize.
  EXPECT_DOUBLE_EQ(page->bannerHeight(), 240.0);
}

TEST_F(InviteFriendsPageTest, ShareLinkIsOffUntilTheUserIsKnown) {
  open(QSize(420, 860));
  EXPECT_FALSE(page->shareButton()->isNormalState());
  // Fetched once and read again after the user arrives, so the same widget has to take on the new
  // code and not be replaced by another.
  auto* code = oneOf<InviteCodeWidget>(page);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->codeLabel()->text(), "Loading...");
  EXPECT_FALSE(code->copyButton()->isEnabledButton());
  setUser(userWith("ZORVA7", "https://zorva.link/REF42"));
  EXPECT_TRUE(page->shareButton()->isNormalState());
  EXPECT_EQ(code->codeLabel()->text(), "ZORVA7");
  EXPECT_TRUE(code->copyButton()->isEnabledButton());
}

// Pulled past its top, the page shows the banner's sky above it, not the
// plain colour behind.
TEST_F(InviteFriendsPageTest, PulledPastTheTopTheSkyGoesOnAboveTheBanner) {
  seed({{"count", 3}, {"totalCount", 3}, {"totalMonths", 4}});
  open(QSize(420, 860));
  ASSERT_TRUE(pumpUntil([&] { return page->scrollTriggersInstalled(); }));
  // A negative offset pulls the content down past its top. The banner gets there over some time,
  // hence the wait until it stands at least 100 lower.
  page->scrollTo(-120);
  auto* banner = page->findChild<QWidget*>("referral_banner");
  ASSERT_TRUE(banner);
  ASSERT_TRUE(pumpUntil([&] { return banner->mapTo(page, QPoint(0, 0)).y() >= 100; }));
  const int top = banner->mapTo(page, QPoint(0, 0)).y();
  const QImage picture = page->grab().toImage();
  // Above the banner: the picture's colours, never one flat colour.
  QSet<QRgb> colours;
  // Samples a coarse grid, 8 apart down and 4 apart across, and keeps 4 clear of both edges so
  // that no row of the banner itself is counted. A flat background would give a single colour.
  for (int y = 4; y < top - 4; y += 8)
    for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
  grab("invite_pulled_en");
}

TEST_F(InviteFriendsPageTest, PicturesAtTheTopAndPastTheBanner) {
  // Two views are pictured in each language, the narrow page at two scroll positions. Apart from
  // the wait for the listeners nothing is asserted: the pictures are for looking at.
  seed({{"count", 3}, {"totalCount", 3}, {"totalMonths", 4}});
  setUser(userWith("ZORVA7", "https://zorva.link/REF42"));
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    setLocale(locale);
    const QString tag = locale == AppLocale::en ? "en" : "zh_hans";
    open(QSize(420, 860));
    ASSERT_TRUE(pumpUntil([&] { return page->scrollTriggersInstalled(); }));
    // The result is left unchecked on purpose of the picture alone: after 3 s the page is grabbed
    // in whatever state the card is.
    pumpUntil([&] { return oneOf<FlowAndInviteCard>(page)->shownCase() == "content"; }, 3000);
    grab("invite_top_" + tag);
    // 298 for this height, past the 276 where both values of the bar have reached 1, so the bar is
    // pictured in its final look.
    page->scrollTo(page->bannerHeight() + 40);
    grab("invite_past_banner_" + tag);
    open(QSize(1280, 800));
    grab("desktop_invitation_" + tag);
  }
}

// ---- the banner mask

// The side pictures keep inside the banner: one taller than the banner is
// shrunk to its height, a small one keeps its size; both centred on the edge.
TEST(ReferralBannerTest, SidePicturesAreContainedAtTheirEdges) {
  struct Case {
    QSizeF natural, banner;
    bool left;
    QRectF box;
  };
  // First case: 320 is taller than 258, so the scale is 258 / 320 and the width 160 becomes 129.
  // On the right the box starts at 420 - 129 = 291. The last picture is limited by the width: 600
  // becomes 300, so 100 becomes 50, and (258 - 50) / 2 = 104 centres it.
  const Case cases[] = {
      {{160, 320}, {420, 258}, true, {0, 0, 129, 258}},
      {{160, 320}, {420, 258}, false, {291, 0, 129, 258}},
      {{160, 320}, {420, 400}, false, {260, 40, 160, 320}},
      {{80, 100}, {420, 258}, true, {0, 79, 80, 100}},
      {{600, 100}, {300, 258}, true, {0, 104, 300, 50}},
  };
  for (const auto& c : cases) {
    const QRectF box = ReferralBanner::sidePictureBox(c.natural, c.banner, c.left);
    EXPECT_EQ(box, c.box) << c.natural.width() << "x" << c.natural.height() << " in " << c.banner.width()
                          << "x" << c.banner.height();
  }
}

TEST(ReferralBannerMaskPainterTest, DimsAllButTheCircle) {
  const QSizeF size(420, 258);
  const QRectF circle = ReferralBannerMaskPainter::circle(size);
  // d is 180.6 here, so the centre lies 12.642 left of the middle and 5.418 below it. Both shifts
  // scale with the circle, not with the banner.
  const double d = 0.7 * 258;
  EXPECT_DOUBLE_EQ(circle.width(), d);
  EXPECT_DOUBLE_EQ(circle.center().x(), 210 - 0.07 * d);
  EXPECT_DOUBLE_EQ(circle.center().y(), 129 + 0.03 * d);
  const QPainterPath dim = ReferralBannerMaskPainter::dimming(size);
  // The odd-even rule makes the hole: a point in the circle lies inside both outlines and so
  // counts as outside, while the corners lie inside one only. With the winding rule the circle
  // could be filled as well.
  EXPECT_EQ(dim.fillRule(), Qt::OddEvenFill);
  EXPECT_FALSE(dim.contains(circle.center()));
  EXPECT_TRUE(dim.contains(QPointF(5, 5)));
  EXPECT_TRUE(dim.contains(QPointF(415, 250)));
  EXPECT_FALSE(ReferralBannerMaskPainter().shouldRepaint());

  QImage img(size.toSize(), QImage::Format_ARGB32);
  // On white, dimming shows as a lower grey value and the yellow tint as blue falling below red.
  img.fill(Qt::white);
  QPainter p(&img);
  ReferralBannerMaskPainter::paint(p, size);
  // Painting has to be finished before the pixels are read back.
  p.end();
  // Dimmed corner, clear (faintly yellow) centre.
  EXPECT_LT(qGray(img.pixel(5, 5)), 170);
  const QRgb centre = img.pixel(circle.center().toPoint());
  EXPECT_GT(qGray(centre), 240);
  EXPECT_LT(qBlue(centre), qRed(centre));
}

// ---- components

class InvitationComponentsTest : public ReferralViewsTest {};

TEST_F(InvitationComponentsTest, CopyPressesInsideTheThrottleCopyOnce) {
  setUser(userWith("ZORVA7", std::nullopt));
  struct Case {
    int gapMs;
    int copies;
  };
  // 300: the button's own 500 ms throttle; 600: the 800 ms one; 900: both pass.
  for (const Case c : {Case{300, 1}, Case{600, 1}, Case{900, 2}}) {
    int copied = 0;
    auto* w = show<InviteCodeWidget>(QSize(420, 120), [&](QWidget* h) {
      return new InviteCodeWidget(*container, [&copied] { ++copied; }, h, uiClock);
    });
    toasts.clear();
    // Emptied so that the code found below can only come from this case's presses.
    QGuiApplication::clipboard()->clear();
    click(w->copyButton());
    // The gap is made on the fake clock, so the throttles are tested without waiting in real time.
    uiClock.advance(Milliseconds(c.gapMs));
    click(w->copyButton());
    EXPECT_EQ(copied, c.copies) << c.gapMs;
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), QString("Copied")), c.copies) << c.gapMs;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ZORVA7");
    // Moves past both throttles, so that the next case's first press cannot be swallowed by this
    // one's last.
    uiClock.advance(2s);
  }
}

TEST_F(InvitationComponentsTest, TotalsCardFollowsTheStateOfTheTotals) {
  // The gate is not completed in this test, so the states come only from put(). The override has
  // to be listed before makeContainer builds the container.
  auto stats = std::make_shared<ScriptedStats>(statsGate);
  extraOverrides.push_back(referralStatsControllerProvider.overrideWith([stats] { return stats; }));
  makeContainer();
  auto* card = show<FlowAndInviteCard>(QSize(420, 140), [&](QWidget* h) { return new FlowAndInviteCard(*container, h); });
  using V = AsyncValue<std::optional<ReferralStatModel>>;
  // Friends first, months second, while the card shows the months first: {3, 12} reads "12", "3".
  const ReferralStatModel twelveThree{3, 12};
  const auto failed = V::error(std::make_exception_ptr(std::runtime_error("watch failed")));
  struct Case {
    const char* name;
    V state;
    QString shown;
    QStringList totals;
  };
  // A loading or empty state shows the skeleton over the filler "88", whereas real zeros are
  // content. A reload carries the previous state along through copyWithPrevious, so the card keeps
  // its totals, or its error, and does not flash back to the skeleton.
  const Case cases[] = {
      {"first load", V::loading(), "skeleton", {"88", "88"}},
      {"nothing stored", V::data(std::nullopt), "skeleton", {"88", "88"}},
      {"totals", V::data(twelveThree), "content", {"12", "3"}},
      {"reload keeps the totals", V::loading().copyWithPrevious(V::data(twelveThree)), "content", {"12", "3"}},
      {"zeros are numbers", V::data(ReferralStatModel{0, 0}), "content", {"0", "0"}},
      {"error", failed, "error", {"0", "0"}},
      {"reload keeps the error", V::loading().copyWithPrevious(failed), "error", {"0", "0"}},
  };
  for (const auto& c : cases) {
    stats->put(c.state);
    // Gives the card time to take on the new state before it is read.
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(card->shownCase(), c.shown) << c.name;
    EXPECT_EQ(card->shownTotals(), c.totals) << c.name;
    // The effect has to be gone, not just hidden, once the card shows anything else.
    EXPECT_EQ(oneOf<SkeletonEffect>(card) != nullptr, c.shown == "skeleton") << c.name;
  }
}

TEST_F(InvitationComponentsTest, TotalsFromTheBackendReplaceTheSkeleton) {
  // The same card as above, but over the real controller and a request. The two numbers differ so
  // that a swap would be noticed.
  seed({{"totalCount", 3}, {"totalMonths", 12}});
  auto* card = show<FlowAndInviteCard>(QSize(420, 140), [&](QWidget* h) { return new FlowAndInviteCard(*container, h); });
  ASSERT_TRUE(pumpUntil([&] { return card->shownCase() == "content"; }, 3000));
  EXPECT_EQ(card->shownTotals(), (QStringList{"12", "3"}));
}

TEST_F(InvitationComponentsTest, StatusTextsAndColours) {
  const auto t = container->read(translationsProvider);
  const auto& c = QeltColorSystem::instance();
  struct Case {
    std::int64_t months;
    QString mobile;
    QColor mobileColour;
    QString desktop;
    QColor desktopColour;
    QColor desktopTag;
  };
  // 0 months means that the friend has not bought yet. 1 and 3 check the singular and plural
  // forms, which differ in wording between the narrow and the desktop texts.
  const Case cases[] = {
      {0, "Pending purchase", c.yellow500, "Pending purchase", QColor(0xD5, 0x9C, 0x00), QColor(0xFF, 0xFE, 0xEB)},
      {1, "Rewarded 1 month of Pro", c.green500, "Rewarded · 1 Month", QColor(0x36, 0xB8, 0x36),
       QColor(0xEC, 0xF8, 0xEB)},
      {3, "Rewarded 3 months of Pro", c.green500, "Rewarded · 3 Months", QColor(0x36, 0xB8, 0x36),
       QColor(0xEC, 0xF8, 0xEB)},
  };
  for (const auto& k : cases) {
    // Only the months are set; the rest of the record keeps its defaults, so the look can depend
    // on nothing else here.
    ReferralModel r;
    r.totalRewardMonth = k.months;
    const auto mobile = ReferralStatusLook::forRecord(r, *t, c);
    EXPECT_EQ(mobile.text, k.mobile);
    EXPECT_EQ(mobile.foreground, k.mobileColour);
    // Takes no colour system: the desktop colours are fixed ones. The green happens to equal
    // green500, as the last line checks.
    const auto desktop = ReferralStatusLook::forDesktopRecord(r, *t);
    EXPECT_EQ(desktop.text, k.desktop);
    EXPECT_EQ(desktop.foreground, k.desktopColour);
    EXPECT_EQ(desktop.background, k.desktopTag);
  }
  EXPECT_EQ(c.green500, QColor(0x36, 0xB8, 0x36));
}

TEST_F(InvitationComponentsTest, ListTileMasksTheAddress) {
  struct Case {
    QString email;
    QString shown;
  };
  // Three stars stand between the first and last letter of the part before the @, whatever its
  // length, so a single letter appears twice. Without such a part each character becomes a star:
  // 10 for "no-at-sign", 12 for "@example.com". An empty address stays empty.
  const Case cases[] = {{"alice@example.com", "a***e@example.com"},
                        {"b@example.com", "b***b@example.com"},
                        {"no-at-sign", "**********"},
                        {"@example.com", "************"},
                        {"", ""}};
  for (const auto& c : cases) {
    InviteListTile tile({c.email, "Pending purchase", Qt::yellow});
    EXPECT_EQ(tile.titleLabel()->text(), c.shown) << c.email.toStdString();
  }
}

TEST(ReferralPagesTest, TheThreeInvitationRoutesHavePages) {
  RoutePageRegistry registry;
  registerReferralPages(registry);
  // The size is checked along with the names, so a fourth route would fail the test too.
  EXPECT_EQ(registry.routeNames().size(), 3);
  for (const char* name : {"InviteFriends", "InviteRecord", "DesktopInviteFriends"})
    EXPECT_TRUE(registry.contains(name)) << name;
}

TEST(InvitationRailTest, DestinationsLeadWhereTheRailSays) {
  EXPECT_EQ(invitationRailLocation(0), std::optional<QString>("/Home"));
  EXPECT_EQ(invitationRailLocation(1), std::optional<QString>("/DeviceManagement"));
  EXPECT_EQ(invitationRailLocation(2), std::optional<QString>("/DesktopMembershipCenter"));
  // Index 3 is the invitation entry itself and 4 opens the notification panel, so neither has a
  // location. Numbers outside the rail must give none as well, not the nearest entry.
  for (int index : {3, 4, 5, -1}) EXPECT_EQ(invitationRailLocation(index), std::nullopt) << index;
}

// ---- the records page and the desktop history

class InviteRecordsTest : public ReferralViewsTest {
 protected:
  InviteRecordPage* open(QSize size) {
    page = show<InviteRecordPage>(size, [this](QWidget* h) {
      InviteRecordActions a;
      a.onBack = [this] { ++backs; };
      return new InviteRecordPage(*container, a, h, uiClock);
    });
    return page;
  }
  // Waits up to 4 s for the narrow form's body to reach the given state. The desktop form has its
  // own state, for which historyOn is used.
  bool settledOn(const QString& bodyCase) {
    return pumpUntil([&] { return page->bodyCase() == bodyCase; }, 4000);
  }
  // Null while the page is in its narrow form, so historyOn tests it before reading the state.
  DesktopInviteRecordView* history() { return page->desktopView(); }
  bool historyOn(const QString& bodyCase) {
    return pumpUntil([&] { return history() && history()->bodyCase() == bodyCase; }, 4000);
  }
  void scrollHistoryToEnd() {
    auto& engine = history()->list()->engine();
    // Jumps to the end as it is now. Rows loaded afterwards move the end further down, so a test
    // has to call this again for each further page.
    engine.jumpTo(engine.metrics().maxScrollExtent);
    pumpUntil([] { return false; }, 30);
  }
  InviteRecordPage* page = nullptr;
  int backs = 0;
};

TEST_F(InviteRecordsTest, RowsReadTheirStatusInTheirColours) {
  // The months go to the friends in this order, so the rows read pending, one month and three
  // months.
  seed({{"count", 3}, {"months", {0, 1, 3}}});
  open(QSize(420, 860));
  ASSERT_TRUE(settledOn("list"));
  const auto tiles = allOf<InviteListTile>(page);
  ASSERT_EQ(tiles.size(), 3);
  const auto& c = QeltColorSystem::instance();
  EXPECT_EQ(tiles[0]->params().statusText, "Pending purchase");
  EXPECT_EQ(tiles[0]->params().statusColor, c.yellow500);
  EXPECT_EQ(tiles[1]->params().statusText, "Rewarded 1 month of Pro");
  EXPECT_EQ(tiles[1]->params().statusColor, c.green500);
  EXPECT_EQ(tiles[2]->params().statusText, "Rewarded 3 months of Pro");
  EXPECT_EQ(tiles[2]->titleLabel()->text(), "f***3@example.com");

  // The same page changes its form in place and back again, and has to show the loaded records in
  // both.
  resizeHost(QSize(1280, 800));
  EXPECT_TRUE(page->isDesktopForm());
  ASSERT_TRUE(historyOn("rows"));
  QStringList tags;
  for (auto* l : history()->findChildren<QLabel*>("desktop_invitation.status_tag")) tags << l->text();
  EXPECT_EQ(tags, (QStringList{"Pending purchase", "Rewarded · 1 Month", "Rewarded · 3 Months"}));
  resizeHost(QSize(420, 860));
  EXPECT_FALSE(page->isDesktopForm());
  EXPECT_TRUE(settledOn("list"));
}

TEST_F(InviteRecordsTest, EmptyListInvitesAndGoesBack) {
  seed({{"count", 0}});
  open(QSize(420, 860));
  ASSERT_TRUE(settledOn("empty"));
  auto* empty = oneOf<QeltEmptyState>(page);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->params().title, "No invitation records");
  EXPECT_EQ(empty->params().description, "Share your invite code or link to invite friends");
  // The empty state's button does not share anything itself; it leads back to the page that does.
  click(empty->button());
  EXPECT_EQ(backs, 1);
}

TEST_F(InviteRecordsTest, NoPageIsAskedForWhileTheFirstLoadRuns) {
  // The delay of 300 ms keeps the first load running while loadMore is called.
  seed({{"count", 80}, {"delayMs", 300}});
  open(QSize(420, 860));
  EXPECT_EQ(page->bodyCase(), "skeleton");
  ASSERT_NE(oneOf<SkeletonEffect>(page), nullptr);
  // The placeholder rows keep their real badges.
  QStringList badges;
  for (auto* tile : allOf<InviteListTile>(page)) badges << tile->badge()->text();
  EXPECT_EQ(badges, (QStringList{"Pending purchase", "Pending purchase", "Pending purchase"}));
  // The skeleton paints over what is not exempt, so the badge has to be marked to stay readable.
  EXPECT_TRUE(SkeletonEffect::isExempt(allOf<InviteListTile>(page).front()->badge()));
  // Two calls during the first load: neither may send a request, now or later, which is why some
  // time passes before the targets are compared.
  page->loadMore();
  page->loadMore();
  ASSERT_TRUE(settledOn("list"));
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(rewardTargets(), std::vector<std::string>{target(1, 50)});
  page->loadMore();
  ASSERT_TRUE(pumpUntil([&] { return rewardTargets().size() == 2; }, 3000));
  // The first load took 50 records, which are pages 1 and 2 at 25 each, so paging goes on with
  // page 3. Asking for page 2 would bring records 26 to 50 a second time.
  EXPECT_EQ(rewardTargets().back(), target(3, 25));
}

TEST_F(InviteRecordsTest, AFailedFirstLoadShowsNoConnectionAndAPullRecovers) {
  seed({{"count", 3}, {"failPage", 1}});
  open(QSize(420, 860));
  ASSERT_TRUE(settledOn("error"));
  EXPECT_NE(oneOf<QeltEmptyState>(page), nullptr);
  grab("records_error_en");
  // Lifts the failure before the refresh. The pull is made by calling the controller, not by a
  // gesture.
  seed({{"failPage", nullptr}});
  runTask(container->read(referralControllerProvider.notifier())->refresh());
  EXPECT_TRUE(settledOn("list"));
}

TEST_F(InviteRecordsTest, DesktopHistoryLoadsFurtherPagesOnlyWhileThereAreMore) {
  seed({{"count", 80}});
  open(QSize(1280, 800));
  ASSERT_TRUE(historyOn("rows"));
  // The rows may appear before the paging controller has learnt of further pages, and a scroll
  // made too early would ask for nothing.
  ASSERT_TRUE(pumpUntil([&] { return container->read(referralPaginationControllerProvider).hasMore; }));
  pumpUntil([] { return false; }, 50);
  // 80 friends arrive as 50, 25 and 5. Each jump to the end may bring just one further page, so
  // the counts go 50, 75, 80.
  EXPECT_EQ(history()->findChildren<QWidget*>("desktop_invitation_history.row").size(), 50);
  scrollHistoryToEnd();
  ASSERT_TRUE(pumpUntil([&] { return history()->findChildren<QWidget*>("desktop_invitation_history.row").size() == 75; }));
  scrollHistoryToEnd();
  ASSERT_TRUE(pumpUntil([&] { return history()->findChildren<QWidget*>("desktop_invitation_history.row").size() == 80; }));
  EXPECT_FALSE(container->read(referralPaginationControllerProvider).hasMore);
  // hasMore is false by now. The two jumps and the wait would bring out a request for page 5,
  // which the exact list below rules out.
  scrollHistoryToEnd();
  scrollHistoryToEnd();
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(rewardTargets(), (std::vector<std::string>{target(1, 50), target(3, 25), target(4, 25)}));
}

TEST_F(InviteRecordsTest, DesktopHistoryWithoutFurtherPagesAsksForNone) {
  seed({{"count", 10}});
  open(QSize(1280, 800));
  ASSERT_TRUE(historyOn("rows"));
  // Time on both sides of the scroll, so that a late request would still be counted.
  pumpUntil([] { return false; }, 100);
  scrollHistoryToEnd();
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(rewardTargets(), std::vector<std::string>{target(1, 50)});
}

TEST_F(InviteRecordsTest, DesktopHistoryErrorOffersRefresh) {
  seed({{"count", 2}, {"failPage", 1}});
  open(QSize(1280, 800));
  ASSERT_TRUE(historyOn("error"));
  auto* retry = oneOf<ui::ZorvaButton>(history(), "desktop_invitation_history.refresh_button");
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->params().label, "Refresh");
  EXPECT_FALSE(history()->findChild<QLabel*>("desktop_invitation_history.error_text")->text().isEmpty());
  // The failure has to be lifted before the press, since the press sends the request again.
  seed({{"failPage", nullptr}});
  click(retry);
  EXPECT_TRUE(historyOn("rows"));
}

TEST_F(InviteRecordsTest, BreadcrumbNamesAndGoesBack) {
  seed({{"count", 1}});
  open(QSize(1280, 800));
  ASSERT_TRUE(historyOn("rows"));
  auto* crumbs = oneOf<ui::ZorvaBreadcrumb>(history(), "desktop_invitation_history.breadcrumb");
  ASSERT_NE(crumbs, nullptr);
  EXPECT_EQ(crumbs->accessibleName(), "Your invites");
  QWidget* back = nullptr;
  // The text alone could match a plain label, so the crumb is also required to take the focus,
  // which marks it as something to press.
  for (auto* w : crumbs->findChildren<QWidget*>())
    if (w->accessibleName() == "Invite friends" && w->focusPolicy() != Qt::NoFocus) back = w;
  ASSERT_NE(back, nullptr);
  click(back);
  EXPECT_EQ(backs, 1);
}

// The history's own rail stands like the shell's: 12 from the left, top and
// bottom edges, its rounded surface as wide as its form.
TEST_F(InviteRecordsTest, DesktopHistoryRailIsInsetLikeTheShells) {
  seed({{"count", 1}, {"months", {1}}});
  // One width on each side of the point where the rail becomes extended: 236 wide at 1280, 68 at
  // 1024.
  for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(size.width());
    open(size);
    ASSERT_TRUE(historyOn("rows"));
    const QRect r = railSurface(history()->rail(), history());
    // The inset at top and bottom takes 24 off the height, leaving 776 and 676.
    EXPECT_EQ(r, QRect(12, 12, size.width() >= 1280 ? 236 : 68, size.height() - 24));
    // QRect::right() is the last column inside the rectangle, so the first free one is right() +
    // 1, 248 for the extended rail. The list may not start before it.
    EXPECT_GE(history()->list()->mapTo(history(), QPoint()).x(), r.right() + 1);
  }
}

TEST_F(InviteRecordsTest, PicturesOfTheRecordsAndTheHistory) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    setLocale(locale);
    const QString tag = locale == AppLocale::en ? "en" : "zh_hans";
    // Throws away the records loaded in the previous language's pass, so that the page loads again
    // from the new seed.
    container->invalidate(referralControllerProvider);
    // The backend keeps its settings between passes, so the failure and the delay are reset here
    // along with the new counts.
    seed({{"count", 6}, {"months", {0, 1, 3}}, {"delayMs", 0}, {"failPage", nullptr}});
    open(QSize(420, 860));
    ASSERT_TRUE(settledOn("list"));
    grab("records_list_" + tag);
    resizeHost(QSize(1280, 800));
    ASSERT_TRUE(historyOn("rows"));
    grab("history_rows_" + tag);
    closeHost();

    seed({{"count", 0}});
    container->invalidate(referralControllerProvider);
    open(QSize(420, 860));
    ASSERT_TRUE(settledOn("empty"));
    grab("records_empty_" + tag);
    // Only the size changes, so the desktop form shows the same empty result without a new seed.
    resizeHost(QSize(1280, 800));
    ASSERT_TRUE(historyOn("empty"));
    grab("history_empty_" + tag);
    closeHost();

    seed({{"count", 3}, {"failPage", 1}});
    container->invalidate(referralControllerProvider);
    open(QSize(1280, 800));
    ASSERT_TRUE(historyOn("error"));
    grab("history_error_" + tag);
    closeHost();

    // The records' answer waits until the skeleton has been seen.
    seed({{"failPage", nullptr}});
    // Held before the page is opened, so the answer cannot arrive first and the state can be
    // asserted without a wait.
    backend.hold("/api/v1/private/referrals/rewards");
    container->invalidate(referralControllerProvider);
    open(QSize(420, 860));
    ASSERT_EQ(page->bodyCase(), "skeleton");
    grab("records_skeleton_" + tag);
    closeHost();
    // Released again, or the next language's first load would never be answered.
    backend.hold("/api/v1/private/referrals/rewards", false);
  }
}

// ---- the desktop invitation page

class DesktopInvitationTest : public ReferralViewsTest {
 protected:
  DesktopInviteFriendsView* open(QSize size, bool rail = false) {
    // rail decides whether the view brings its own navigation rail. Both callbacks only record, so
    // a test can tell which entry was pressed and how often.
    view = show<DesktopInviteFriendsView>(size, [this, rail](QWidget* h) {
      DesktopInvitationActions a;
      a.onViewAll = [this] { ++viewAlls; };
      a.onRailDestination = [this](int i) { destinations.push_back(i); };
      return new DesktopInviteFriendsView(*container, rail, a, h, uiClock);
    });
    return view;
  }
  template <typename T>
  T* named(const char* name) {
    // Searches again on each call. The view may rebuild its content when the figures arrive, so a
    // pointer from before that should not be kept.
    return oneOf<T>(view, name);
  }
  DesktopInviteFriendsView* view = nullptr;
  int viewAlls = 0;
  std::vector<int> destinations;
};

TEST_F(DesktopInvitationTest, CodeCopyAndTotals) {
  seed({{"totalCount", 3}, {"totalMonths", 12}});
  open(QSize(1280, 800));
  // No user yet: "Loading...", nothing to press.
  EXPECT_FALSE(named<ui::ZorvaTextButton>("desktop_invitation.copy_button")->isEnabledButton());
  EXPECT_FALSE(named<ui::ZorvaButton>("desktop_invitation.share_button")->isEnabledButton());
  // The two totals arrive together, so once the months are there the friends can be read without a
  // further wait.
  ASSERT_TRUE(pumpUntil([&] { return named<QLabel>("desktop_invitation.months_earned")->text() == "12"; }, 3000));
  EXPECT_EQ(named<QLabel>("desktop_invitation.friends_invited")->text(), "3");

  // Far longer than the page has room for, so the clipboard has to get the code itself and not a
  // shortened display text.
  const QString longCode(120, 'K');
  setUser(userWith(longCode, std::nullopt));
  auto* copy = named<ui::ZorvaTextButton>("desktop_invitation.copy_button");
  ASSERT_TRUE(copy->isEnabledButton());
  EXPECT_TRUE(named<ui::ZorvaButton>("desktop_invitation.share_button")->isEnabledButton());
  click(copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), longCode);
  EXPECT_EQ(toasts.back(), "Copied");

  click(named<ui::ZorvaTextButton>("desktop_invitation.view_all_button"));
  EXPECT_EQ(viewAlls, 1);
}

TEST_F(DesktopInvitationTest, KnownUserWithoutCodeShowsLoadingWithShareOn) {
  // Copying needs a code, sharing only a known user: with an empty code the one is off and the
  // other on.
  setUser(userWith(QString(), "https://zorva.link/REF42"));
  open(QSize(1280, 800));
  EXPECT_FALSE(named<ui::ZorvaTextButton>("desktop_invitation.copy_button")->isEnabledButton());
  EXPECT_TRUE(named<ui::ZorvaButton>("desktop_invitation.share_button")->isEnabledButton());
}

TEST_F(DesktopInvitationTest, TabReachesCopyAndShareAndEnterActivates) {
  setUser(userWith("ZORVA7", "https://zorva.link/REF42"));
  open(QSize(1280, 800));
  const QString copyName = "desktop_invitation.copy_button";
  const QString shareName = "desktop_invitation.share_button";
  // Keyboard focus belongs to the active window, so without this focusWidget() could stay null.
  host->activateWindow();
  // By name: the page builds its content again when the invitation figures
  // arrive, which may happen between two presses.
  QSet<QString> reached;
  // Tabs until both names have been seen, at most 40 times, so that a broken focus chain ends in a
  // failed check and not an endless loop. The first key goes to the host when nothing has the
  // focus.
  for (int i = 0; i < 40 && !(reached.contains(copyName) && reached.contains(shareName)); ++i) {
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f ? f : host, Qt::Key_Tab);
    pumpUntil([] { return false; }, 5);
    if (QApplication::focusWidget()) reached.insert(QApplication::focusWidget()->objectName());
  }
  EXPECT_TRUE(reached.contains(copyName));
  EXPECT_TRUE(reached.contains(shareName));
  // Looked up afresh after the tabbing, for the same reason. The focus is then set directly, so
  // the Return key is tested apart from the tab order.
  auto* copy = named<ui::ZorvaTextButton>("desktop_invitation.copy_button");
  copy->setFocus();
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(copy, Qt::Key_Return);
  pumpUntil([] { return false; }, 20);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ZORVA7");
}

TEST_F(DesktopInvitationTest, OwnRailIsExtendedFrom1280AndItsInvitationDoesNothing) {
  int profiles = 0;
  // One pixel below the width at which the rail extends, so the resize to 1280 further down
  // crosses the limit exactly.
  view = show<DesktopInviteFriendsView>(QSize(1279, 800), [&](QWidget* h) {
    DesktopInvitationActions a;
    a.onRailDestination = [this](int i) { destinations.push_back(i); };
    a.onProfile = [&profiles] { ++profiles; };
    return new DesktopInviteFriendsView(*container, true, a, h, uiClock);
  });
  ASSERT_NE(view->rail(), nullptr);
  EXPECT_FALSE(view->rail()->isExtended());
  auto* rail = oneOf<DesktopNotificationNavigationRail>(view->rail());
  ASSERT_NE(rail, nullptr);
  EXPECT_EQ(rail->params().selectedIndex, std::optional<int>(3));
  EXPECT_FALSE(rail->params().isProfileSelected);
  // The callback is empty, which is how the view tells the rail that it offers no logout.
  EXPECT_FALSE(rail->params().onLogout);
  EXPECT_FALSE(rail->params().isExtended);
  // Notifications open the rail's own panel; the profile goes straight on.
  rail->handleDestination(4);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::notification);
  EXPECT_TRUE(destinations.empty());
  // Any open panel has to close first: the press both shuts the notifications and reports
  // destination 0.
  rail->handleDestination(0);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  EXPECT_EQ(destinations, std::vector<int>{0});
  rail->handleProfilePressed();
  EXPECT_EQ(profiles, 1);
  EXPECT_EQ(rail->openOverlay(), DesktopRailOverlay::none);
  resizeHost(QSize(1280, 800));
  EXPECT_TRUE(view->rail()->isExtended());
  // Read through the pointer taken before the resize, so the rail has to be updated in place and
  // not built anew.
  EXPECT_TRUE(rail->params().isExtended);
  // Inset 12 from the left, top and bottom, as in the shell.
  EXPECT_EQ(railSurface(view->rail(), view), QRect(12, 12, 236, 800 - 24));
  // Without the flag there is no rail at all, not a hidden one.
  DesktopInviteFriendsView* without = open(QSize(1280, 800), false);
  EXPECT_EQ(without->rail(), nullptr);
}

}  // namespace
}  // namespace zorva::test
