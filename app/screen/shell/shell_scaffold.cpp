/*
 * Frames the branch stacks with a rail or with bottom tabs and sends taps on either through the
 * sign-in check. chooseLayout() picks and creates the layout for the current width, rebuild()
 * refreshes what it shows, and the two place functions set the geometry by hand, as there is no Qt
 * layout. Resizes, branch changes and service changes all end in these functions. The rest of the
 * application is reached through the functions in ShellServices, each of which may be empty.
 */
#include "screen/shell/shell_scaffold.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/row/red_dot.h"
#include "component/shell/bottom_nav_animation_icon.h"
#include "components/display/zorva_card.h"
#include "core/haptic/haptic_service.h"
#include "core/network/auth_notifier.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/router/switch_tab.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/desktop_logout_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {
constexpr int kRailInset = 12;
constexpr int kTabRow = 40;
constexpr double kIcon = 24;

struct TabSpec {
  int branch;
  SvgGenImage icon;
  LottieGenAsset animation;
  SvgGenImage active;
  const char* key;
};
// In order from left to right. tapTab() takes the branch from here by position, and
// profileDotShown() relies on the profile tab being third.
const TabSpec kTabs[] = {
    {0, assets::svg::connectionPageIcon, assets::animation::connectionAnimation,
     assets::svg::connectionPageActiveIcon, "shell.tab.connection"},
    {1, assets::svg::devicePageIcon, assets::animation::deviceAnimation, assets::svg::devicePageActiveIcon,
     "shell.tab.device"},
    {2, assets::svg::profilePageIcon, assets::animation::profileAnimation, assets::svg::profilePageActiveIcon,
     "shell.tab.profile"},
};

// The profile tab's icon with the unread dot 4 above and 6 beyond its corner.
class DottedIcon : public QWidget {
 public:
  DottedIcon(QWidget* icon, bool dot) {
    // The box is 36 by 32 around an icon of 24: 6 on each side, 4 above and below. The icon thus
    // stays centred whether or not there is a dot.
    setFixedSize(static_cast<int>(kIcon) + 12, static_cast<int>(kIcon) + 8);
    icon->setParent(this);
    icon->move(6, 4);
    if (dot) {
      auto* d = new RedDot(this);
      // Aligns the dot's right edge with the box at 36; a dot 8 wide would start at 28.
      d->move(6 + static_cast<int>(kIcon) + 6 - d->width(), 0);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
};

class BottomBar : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& c = colorsOf(this);
    p.fillRect(rect(), c.white);
    p.setPen(QPen(c.grey100, 0.5));
    // A pen of 0.5 centred on 0.25 covers the top half pixel. The tabs start at y = 1 and leave
    // the line visible.
    p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
  }
};
}  // namespace

// The functions keep a pointer to the container, which must outlive them, and read the state anew
// on each call.
ShellServices ShellServices::fromContainer(ProviderContainer& c) {
  ShellServices s;
  ProviderContainer* container = &c;
  s.authenticated = [container]() -> std::optional<bool> {
    const auto state = container->read(authNotifierProvider);
    // Kept apart from false: without a value a tap is ignored, while false leads to sign-up.
    if (!state.hasValue()) return std::nullopt;
    return state.valueOrNull()->isAuthenticated;
  };
  s.unreadCount = [container] {
    const auto user = container->read(userControllerProvider);
    const UserModel* m = user.valueOrNull();
    return m ? static_cast<int>(m->notificationUnreadCount) : 0;
  };
  s.pushSignUp = [container] {
    startTask("shell_scaffold: SignUpRoute{}.push(*container-",
              SignUpRoute{}.push(*container->read(routerProvider)));
  };
  s.pushNotificationCenter = [container] {
    startTask("shell_scaffold: NotificationCenterRoute{}.push",
              NotificationCenterRoute{}.push(*container->read(routerProvider)));
  };
  s.goHome = [container] { container->read(routerProvider)->go(HomeRoute{}.location()); };
  s.showLogoutDialog = [](QWidget* context) { return showDesktopLogoutDialog(context); };
  s.haptic = [container](HapticFeedbackType t) { HapticTap::play(container, t); };
  s.makeRail = [container] { return makeAppShellRail(*container); };
  s.onChange = [container](std::function<void()> changed) {
    // Two listeners become one subscription. The shared pointers let the closure below hold both,
    // so one cancel ends both.
    auto a = std::make_shared<Subscription>(
        container->listen(authNotifierProvider, [changed](auto&&...) { changed(); }));
    auto b = std::make_shared<Subscription>(
        container->listen(userControllerProvider, [changed](auto&&...) { changed(); }));
    return Subscription([a, b] {
      a->cancel();
      b->cancel();
    });
  };
  return s;
}

ShellScaffold::ShellScaffold(NavigationShell& shell, ShellServices services, QWidget* parent, Clock& clock)
    : QWidget(parent), shell_(&shell), s_(std::move(services)), clock_(&clock) {
  setObjectName("shell_scaffold");
  shell_->branchStacks()->setParent(this);
  connect(shell_, &NavigationShell::currentIndexChanged, this, [this] { rebuild(); });
  if (s_.onChange) changes_ = s_.onChange([this] { rebuild(); });
  // The rail's wide form depends on the window's width, which can change while the scaffold's does
  // not, so the window is watched too. A scaffold that is its own window gets by with
  // resizeEvent().
  if (QWidget* w = window(); w && w != this) w->installEventFilter(this);
  chooseLayout();
}

ShellScaffold::~ShellScaffold() {
  // Cancelled first, so that no change can call rebuild() during destruction.
  changes_.cancel();
  // The branch stacks belong to the navigation shell, not to this layout.
  if (!shell_) return;
  // Detached before the QWidget destructor deletes the children. Stacks that already have another
  // parent are left alone there.
  if (QWidget* stacks = shell_->branchStacks(); stacks && stacks->parentWidget() == this) {
    stacks->hide();
    stacks->setParent(nullptr);
  }
}

bool ShellScaffold::eventFilter(QObject* watched, QEvent* event) {
  // Returns false in every case, so the window still handles its own resize.
  if (watched == window() && event->type() == QEvent::Resize && desktop_) rebuild();
  return false;
}

// Branches 0 and 2 get the lg gap, the others xxl. A shell that is gone counts as branch 0.
int ShellScaffold::railGap() const {
  const auto& s = spacingOf(this);
  const int b = shell_ ? shell_->currentIndex() : 0;
  return static_cast<int>(b == 0 || b == 2 ? s.lg : s.xxl);
}

bool ShellScaffold::profileDotShown() const {
  // Looks for the dot in the tab's widgets rather than at the count, so the answer is what is on
  // screen.
  return !desktop_ && bottomBar_ && tabs_.size() == 3 && tabs_[2]->findChild<QWidget*>("red_dot") != nullptr;
}

void ShellScaffold::resizeEvent(QResizeEvent*) { chooseLayout(); }

void ShellScaffold::chooseLayout() {
  if (!shell_) return;
  const bool desktop = desktopFor(width());
  // Within the same layout only positions change, plus the rail's inputs on desktop. built_ lets
  // the first call through even when the width asks for mobile, the initial value of desktop_.
  if (built_ && desktop == desktop_) {
    desktop_ ? placeDesktop() : placeMobile();
    if (desktop_) rebuild();
    return;
  }
  built_ = true;
  desktop_ = desktop;
  delete rail_;
  rail_ = nullptr;
  // The tab cards are children of the bar and go with it, so tabs_ is only cleared afterwards.
  delete bottomBar_;
  bottomBar_ = nullptr;
  tabs_.clear();
  // Marks the tabs as not built, or rebuild() could take the new, empty bar for up to date.
  tabsBranch_ = tabsUnread_ = -1;
  // The same branch stacks move into the other layout: their pages stay.
  QWidget* stacks = shell_->branchStacks();
  stacks->setParent(this);
  stacks->show();
  desktop_ ? buildDesktop() : buildMobile();
  rebuild();
}

void ShellScaffold::buildDesktop() {
  // Without a rail the content starts at x = 0 and fills the width.
  rail_ = s_.makeRail ? s_.makeRail() : nullptr;
  if (rail_) {
    rail_->setParent(this);
    rail_->show();
  }
}

void ShellScaffold::buildMobile() {
  // Only the bar is made here; the rebuild() that follows in chooseLayout() adds the tabs.
  bottomBar_ = new BottomBar();
  bottomBar_->setObjectName("shell.bottom_bar");
  bottomBar_->setParent(this);
  bottomBar_->show();
}

void ShellScaffold::rebuild() {
  if (!shell_) return;
  const int branch = shell_->currentIndex();
  if (desktop_) {
    if (rail_) {
      const auto auth = s_.authenticated ? s_.authenticated() : std::nullopt;
      const bool signedIn = auth.value_or(false);
      ShellRailInputs in;
      // The inverse of the mapping in handleDestination(); change both together. Branch 2, the
      // profile, has no destination and is marked by its own flag, so branch 3 becomes destination
      // 2.
      static const int kDestinationOfBranch[] = {0, 1, -1, 2, 3};
      if (branch >= 0 && branch < 5 && branch != 2) in.selectedIndex = kDestinationOfBranch[branch];
      in.isProfileSelected = branch == 2;
      in.onDestinationSelected = [this](int d) { handleDestination(d); };
      in.onProfileSelected = [this] { openProfile(); };
      in.onLogout = [this] { openLogout(); };
      const QWidget* win = window();
      in.extended = (win ? win->width() : width()) >= kExtendedWindowWidth;
      // A sign-in state without a value counts as signed out here, so both stay disabled until it
      // is known.
      in.canOpenNotifications = signedIn;
      in.canOpenProfileMenu = signedIn;
      rail_->setInputs(std::move(in));
    }
    placeDesktop();
    return;
  }
  const int unread = s_.unreadCount ? s_.unreadCount() : 0;
  // The tabs are made anew only when the branch changes or the dot appears or goes: 3 to 5 unread
  // keeps them, 0 to 1 replaces them. Otherwise each user update would also replace the active
  // tab's animation.
  if (branch == tabsBranch_ && (unread > 0) == (tabsUnread_ > 0)) return placeMobile();
  tabsBranch_ = branch;
  tabsUnread_ = unread;
  qDeleteAll(tabs_);
  tabs_.clear();
  for (int i = 0; i < 3; ++i) {
    const TabSpec& t = kTabs[i];
    const bool selected = branch == t.branch;
    QWidget* icon = selected ? static_cast<QWidget*>(new BottomNavAnimationIcon(t.animation, t.active, kIcon,
                                                                                kIcon, nullptr, *clock_))
                             : new SvgImage(t.icon, QSizeF(kIcon, kIcon));
    // Wrapped even without a dot, so the icon keeps its place when one appears.
    if (t.branch == 2) icon = new DottedIcon(icon, unread > 0);
    // Centred in the tab's equal share of the row.
    auto* holder = new QWidget();
    // Lets taps and hover reach the card around it.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(icon, 0, Qt::AlignCenter);
    ui::ZorvaCardParams cp;
    cp.child = holder;
    cp.onTap = [this, i] { tapTab(i); };
    ui::ZorvaBoxDecoration clear;
    clear.color = Qt::transparent;
    cp.decoration = clear;
    cp.hoverColor = colorsOf(this).grey50;
    cp.pressedColor = QColor(Qt::transparent);
    auto* card = new ui::ZorvaCard(std::move(cp), bottomBar_);
    card->setObjectName(t.key);
    card->show();
    tabs_.push_back(card);
  }
  placeMobile();
}

void ShellScaffold::placeDesktop() {
  if (!shell_) return;
  QWidget* stacks = shell_->branchStacks();
  int x = 0;
  if (rail_) {
    const int w = rail_->sizeHint().width();
    rail_->setGeometry(kRailInset, kRailInset, w, std::max(0, height() - 2 * kRailInset));
    // A rail 72 wide with a gap of 16 puts the content at 12 + 72 + 16 = 100.
    x = kRailInset + w + railGap();
  }
  stacks->setGeometry(x, 0, std::max(0, width() - x), height());
}

void ShellScaffold::placeMobile() {
  if (!shell_) return;
  QWidget* stacks = shell_->branchStacks();
  // One pixel for the line above the tab row: at a height of 800 the content ends and the bar
  // begins at 759.
  const int bar = kTabRow + 1;
  stacks->setGeometry(0, 0, width(), std::max(0, height() - bar));
  if (!bottomBar_) return;
  bottomBar_->setGeometry(0, height() - bar, width(), bar);
  const int n = static_cast<int>(tabs_.size());
  for (int i = 0; i < n; ++i) {
    // Each edge is computed from the full width, so neighbours meet and rounding leaves no gap:
    // 400 splits into 133, 133 and 134.
    const int x0 = width() * i / n, x1 = width() * (i + 1) / n;
    tabs_[i]->setGeometry(x0, 1, x1 - x0, kTabRow);
  }
}

void ShellScaffold::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), colorsOf(this).white); }

// True only for a signed-in user. Since it may open sign-up, call it only when an action is really
// wanted, not as a plain query.
bool ShellScaffold::requireAuthentication() {
  const auto auth = s_.authenticated ? s_.authenticated() : std::nullopt;
  if (!auth) return false;  // no value yet: nothing happens
  if (!*auth) {
    if (s_.pushSignUp) s_.pushSignUp();
    return false;
  }
  return true;
}

// Takes the rail's numbers, not branches. Destination 4 opens the notification center and leaves
// the branch as it is.
void ShellScaffold::handleDestination(int destination) {
  if (!shell_) return;
  switch (destination) {
    case 0:
      switchTab(0, *shell_);
      break;
    case 1:
      if (requireAuthentication()) switchTab(1, *shell_);
      break;
    case 2:
      if (requireAuthentication()) switchTab(3, *shell_);
      break;
    case 3:
      if (requireAuthentication()) switchTab(4, *shell_);
      break;
    case 4:
      if (requireAuthentication() && s_.pushNotificationCenter) s_.pushNotificationCenter();
      break;
    default:
      break;
  }
}

void ShellScaffold::openProfile() {
  if (shell_ && requireAuthentication()) switchTab(2, *shell_);
}

void ShellScaffold::openLogout() {
  if (s_.showLogoutDialog)
    startTask("shell_scaffold: runLogout",
              runLogout(QPointer<ShellScaffold>(this), s_.showLogoutDialog, s_.goHome));
}

// Static, with its parameters taken by value: they live in the coroutine's frame, so going home
// still works if the scaffold is destroyed while the dialog is open.
QCoro::Task<> ShellScaffold::runLogout(QPointer<ShellScaffold> self,
                                       std::function<QCoro::Task<bool>(QWidget*)> dialog,
                                       std::function<void()> goHome) {
  // The router step was taken before the dialog; the view may be gone after it.
  const bool signedOut = co_await dialog(self);
  if (signedOut && goHome) goHome();
}

void ShellScaffold::tapTab(int tab) {
  // Played before the checks, so a tap that ends at sign-up or does nothing is felt as well.
  if (s_.haptic) s_.haptic(HapticFeedbackType::mediumImpact);
  if (!shell_) return;
  if (tab == 0) {
    switchTab(0, *shell_);
  } else if (requireAuthentication()) {
    switchTab(kTabs[tab].branch, *shell_);
  }
}

}  // namespace zorva
