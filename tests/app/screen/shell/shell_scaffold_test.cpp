/*
 * Runs ShellScaffold against fakes to pin down how it picks a desktop or mobile layout, steers
 * between branches and reacts to sign-in state. The fixture's scaffold() builds the widget from a
 * fake navigation shell and a set of service callbacks; tests then invoke the rail's input
 * callbacks or tapTab() and read the effect back from the shell's index, the log and the haptics
 * list. The callbacks read fixture members when they are called, so a test can change auth or
 * unread after the scaffold exists.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QStackedWidget>

#include "component/shell/bottom_nav_animation_icon.h"
#include "screen/shell/shell_scaffold.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {

// Five branches, each a page stack that the test can push onto.
class FakeNavigationShell : public NavigationShell {
 public:
  // Created without a parent, because the scaffold takes the stacks in as its own child; one of
  // the tests checks that parent link.
  FakeNavigationShell() : stacks_(new QStackedWidget()) {
    for (int i = 0; i < 5; ++i) {
      auto* stack = new QStackedWidget();
      stack->addWidget(new QLabel(QString("branch %1").arg(i)));
      stacks_->addWidget(stack);
    }
  }
  // Two owners are possible: this object, or the scaffold once it is the parent. If the scaffold
  // dies first, Qt deletes the stacks with it and the QPointer turns null, so this delete does
  // nothing; otherwise it frees them and Qt detaches them from the parent.
  ~FakeNavigationShell() override { delete stacks_; }
  int branchCount() const override { return 5; }
  int currentIndex() const override { return index_; }
  void goBranch(int index, bool) override {
    // Counts calls even when the index stays the same, so a count of 0 proves that no switch was
    // requested at all.
    ++switches;
    index_ = index;
    stacks_->setCurrentIndex(index);
    // Emitted last, so that a listener that calls currentIndex() or looks at the stacks already
    // sees the new branch.
    emit currentIndexChanged(index);
  }
  QWidget* branchStacks() const override { return stacks_; }
  QString currentLocation() const override { return "/Home"; }
  QStackedWidget* branch(int i) const { return static_cast<QStackedWidget*>(stacks_->widget(i)); }
  int switches = 0;

 private:
  QPointer<QStackedWidget> stacks_;
  int index_ = 0;
};

class FakeRail : public ShellRail {
 public:
  FakeRail() { setObjectName("fake_rail"); }
  void setInputs(ShellRailInputs in) override { in_ = std::move(in); }
  const ShellRailInputs& inputs() const override { return in_; }
  QSize sizeHint() const override { return QSize(in_.extended ? 236 : 68, 600); }
  ShellRailInputs in_;
};

class ShellScaffoldTest : public ViewTest {
 protected:
  ShellServices services() {
    ShellServices s;
    s.authenticated = [this] { return auth; };
    s.unreadCount = [this] { return unread; };
    s.pushSignUp = [this] { log.push_back("signUp"); };
    s.pushNotificationCenter = [this] { log.push_back("notifications"); };
    s.goHome = [this] { log.push_back("/Home"); };
    s.haptic = [this](HapticFeedbackType t) { haptics_.push_back(t); };
    s.makeRail = [] { return new FakeRail(); };
    s.showLogoutDialog = [this](QWidget*) -> QCoro::Task<bool> { co_return logoutResult; };
    // Keeps a single listener, which tests fire by calling changed(). The Subscription gets the
    // cleanup that empties the slot, so that a callback into a deleted scaffold is not left
    // behind.
    s.onChange = [this](std::function<void()> f) {
      changed = std::move(f);
      return Subscription([this] { changed = nullptr; });
    };
    return s;
  }
  ShellScaffold* scaffold(int width, int windowWidth = -1) {
    // The host plays the window. It is resized before the scaffold is built so that the first
    // layout already sees the right window width; -1 means the window is as wide as the scaffold.
    host_->resize(windowWidth > 0 ? windowWidth : width, 800);
    auto* s = show(new ShellScaffold(shell, services(), nullptr, clock_), QSize(width, 800));
    return s;
  }
  // The cast holds because makeRail creates nothing but FakeRail. Fetch the rail anew after a
  // resize, since it is null in the mobile layout.
  FakeRail* rail(ShellScaffold* s) { return static_cast<FakeRail*>(s->rail()); }

  FakeNavigationShell shell;
  // Three states matter: true is signed in, false is signed out, and nullopt means there is no
  // answer yet, in which case taps are expected to do nothing.
  std::optional<bool> auth = true;
  int unread = 0;
  bool logoutResult = true;
  QStringList log;
  std::vector<HapticFeedbackType> haptics_;
  std::function<void()> changed;
};
}  // namespace

TEST_F(ShellScaffoldTest, LayoutByOwnWidthAndRailExtendedByTheWindow) {
  EXPECT_TRUE(ShellScaffold::desktopFor(960));
  EXPECT_FALSE(ShellScaffold::desktopFor(959.9));
  // Both limits are met from one side: 960 is just wide enough for desktop, while a window of 1279
  // is one pixel short of the 1280 at which the rail is extended.
  auto* s = scaffold(960, 1279);
  EXPECT_TRUE(s->isDesktop());
  EXPECT_FALSE(rail(s)->inputs().extended);
  s->resize(959, 800);
  EXPECT_FALSE(s->isDesktop());
  EXPECT_NE(s->bottomBar(), nullptr);
  EXPECT_EQ(s->rail(), nullptr);
  // The rail follows the window even when the shell is given less width.
  host_->resize(1280, 800);
  s->resize(1000, 800);
  ASSERT_TRUE(s->isDesktop());
  EXPECT_TRUE(rail(s)->inputs().extended);
}

TEST_F(ShellScaffoldTest, ALayoutSwapKeepsEveryBranchStack) {
  auto* s = scaffold(1280);
  auto* page = new QLabel("settings");
  shell.branch(2)->addWidget(page);
  shell.branch(2)->setCurrentWidget(page);
  QWidget* stacks = shell.branchStacks();
  s->resize(420, 860);
  ASSERT_FALSE(s->isDesktop());
  EXPECT_EQ(shell.branchStacks(), stacks);
  EXPECT_EQ(stacks->parentWidget(), s);
  EXPECT_EQ(shell.branch(2)->count(), 2);
  EXPECT_EQ(shell.branch(2)->currentWidget(), page);
  s->resize(1280, 800);
  EXPECT_EQ(shell.branch(2)->currentWidget(), page);
  EXPECT_TRUE(stacks->isVisible());
}

TEST_F(ShellScaffoldTest, RailSelectionAndGapFollowTheBranch) {
  auto* s = scaffold(1280);
  // Branch 2 is the profile and has no rail destination, so the later ones shift down by one:
  // branch 3 selects index 2 and branch 4 selects index 3. The gap is 16 for branches 0 and 2, and
  // 24 for the others.
  struct Case {
    int branch;
    std::optional<int> selected;
    bool profile;
    int gap;
  } cases[] = {{0, 0, false, 16},
               {1, 1, false, 24},
               {2, std::nullopt, true, 16},
               {3, 2, false, 24},
               {4, 3, false, 24}};
  for (auto c : cases) {
    shell.goBranch(c.branch, false);
    EXPECT_EQ(rail(s)->inputs().selectedIndex, c.selected) << c.branch;
    EXPECT_EQ(rail(s)->inputs().isProfileSelected, c.profile) << c.branch;
    EXPECT_EQ(s->railGap(), c.gap) << c.branch;
  }
}

TEST_F(ShellScaffoldTest, SignedOutDestinationsGoToSignUpAndWithoutAValueNothingHappens) {
  auth = false;
  auto* s = scaffold(1280);
  EXPECT_FALSE(rail(s)->inputs().canOpenNotifications);
  EXPECT_FALSE(rail(s)->inputs().canOpenProfileMenu);
  for (int d : {1, 2, 3, 4}) rail(s)->inputs().onDestinationSelected(d);
  rail(s)->inputs().onProfileSelected();
  // Four destinations plus the profile entry give five sign-up requests, and the branch must not
  // move for any of them.
  EXPECT_EQ(log, QStringList(5, "signUp"));
  EXPECT_EQ(shell.currentIndex(), 0);
  rail(s)->inputs().onDestinationSelected(0);  // Connection needs nothing
  EXPECT_EQ(shell.switches, 0);                // already there: switchTab ignores it
  auth = std::nullopt;
  log.clear();
  for (int d : {1, 2, 3, 4}) rail(s)->inputs().onDestinationSelected(d);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(shell.currentIndex(), 0);
}

TEST_F(ShellScaffoldTest, SignedInDestinationsAndLogout) {
  auto* s = scaffold(1280);
  EXPECT_TRUE(rail(s)->inputs().canOpenNotifications);
  // Rail destinations skip the profile branch, so 2 leads to branch 3 and 3 to branch 4.
  // Destination 4 has no branch and opens the notification center.
  rail(s)->inputs().onDestinationSelected(2);
  EXPECT_EQ(shell.currentIndex(), 3);
  rail(s)->inputs().onDestinationSelected(3);
  EXPECT_EQ(shell.currentIndex(), 4);
  rail(s)->inputs().onDestinationSelected(4);
  EXPECT_EQ(log, QStringList{"notifications"});
  rail(s)->inputs().onProfileSelected();
  EXPECT_EQ(shell.currentIndex(), 2);
  // The fake dialog finishes without suspending, so the result can be checked right after the
  // call, with no event loop run.
  rail(s)->inputs().onLogout();
  EXPECT_EQ(log.last(), "/Home");
  logoutResult = false;
  rail(s)->inputs().onLogout();
  // The two entries are "notifications" and the "/Home" of the confirmed logout; the declined one
  // adds nothing.
  EXPECT_EQ(log.size(), 2);
}

TEST_F(ShellScaffoldTest, MobileTabsDotHapticAndSignUp) {
  auto* s = scaffold(420);
  ASSERT_EQ(s->tabs().size(), 3);
  EXPECT_FALSE(s->profileDotShown());
  unread = 2;
  changed();
  EXPECT_TRUE(s->profileDotShown());
  // The selected tab plays its animation once; tapping it again replays nothing.
  auto* playing = s->tabs()[0]->findChild<QWidget*>("bottom_nav_animation_icon");
  ASSERT_NE(playing, nullptr);
  s->tapTab(0);
  EXPECT_EQ(s->tabs()[0]->findChild<QWidget*>("bottom_nav_animation_icon"), playing);
  // Tapping the tab that is already selected still gives haptic feedback, though its icon widget
  // is left in place.
  EXPECT_EQ(haptics_, std::vector<HapticFeedbackType>{HapticFeedbackType::mediumImpact});
  s->tapTab(2);
  EXPECT_EQ(shell.currentIndex(), 2);
  EXPECT_TRUE(s->profileDotShown());
  EXPECT_NE(s->tabs()[2]->findChild<QWidget*>("bottom_nav_animation_icon"), nullptr);
  auth = false;
  s->tapTab(1);
  EXPECT_EQ(log, QStringList{"signUp"});
  EXPECT_EQ(shell.currentIndex(), 2);
  // One for each tap on 0, 2 and 1: the feedback also comes when the tap ends at sign-up instead
  // of a switch.
  EXPECT_EQ(haptics_.size(), 3u);
}

TEST_F(ShellScaffoldTest, ANavigationShellThatGoesFirstLeavesTheScaffoldSafe) {
  auto* early = new FakeNavigationShell();
  auto* s = show(new ShellScaffold(*early, services(), nullptr, clock_), QSize(420, 800));
  // This destroys the branch stacks while they are still the scaffold's child. The resize, the tap
  // and the scaffold's own destruction that follow must all cope with the shell being gone.
  delete early;
  s->resize(1280, 800);  // no layout to move
  s->tapTab(1);
  EXPECT_EQ(haptics_.size(), 1u);
  delete s;
}
