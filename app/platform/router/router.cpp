/*
 * Turns locations into page stacks and keeps widgets and pending results in step with them. A
 * location runs through resolve, which follows redirects, then apply, which puts the page into a
 * shell branch or onto the root stack, or shows the error page. The root stack holds at most one
 * shell entry, at its bottom; each branch keeps its own stack inside the shell. A navigation
 * changes the stacks first, then calls syncRootView and last notifyChanged, so listeners read the
 * new state. When the view is destroyed with its window, it is built again from the location still
 * held in the stacks.
 */
#include "platform/router/router.h"

#include <QFuture>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include <qcoro/qcorofuture.h>

#include "platform/async/detached_task.h"
#include "platform/router/pop_guard.h"
#include "platform/router/route_matcher.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/sheet_route.h"

namespace zorva {

namespace {

constexpr int kDialogInset = 24;

bool isOverlay(PageKind kind) { return kind == PageKind::sheet || kind == PageKind::dialog; }

// Rethrows to get at the exception's type; anything not derived from std::exception has no text to
// show.
QString exceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

// One page on the root stack or in a branch. The widgets belong to their Qt parents and may be
// destroyed before the entry, hence the guarded pointers. overlay is set only for sheets and
// dialogs on the root stack, and result only when a push or replace awaits the page.
struct Router::Entry {
  int id = 0;
  RouterState state;
  PageOptions options;
  QPointer<QWidget> widget;
  QPointer<ui::ZorvaDialogRoute> overlay;
  std::shared_ptr<Completer<QVariant>> result;
  bool isShell = false;
  bool isError = false;
};

// The root navigator: a stack of pages with an overlay host for sheets and
// dialogs above them.
class RouterView : public QWidget {
 public:
  explicit RouterView(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName("router_view");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    pages->setObjectName("router_view.pages");
    layout->addWidget(pages);
    host = OverlayHost::install(this);
  }
  QStackedWidget* pages;
  OverlayHost* host;
  std::function<void()> resized;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (resized) resized();
  }
};

// Holds one page stack per shell branch and switches between them. It only stores and shows the
// pages; which pages a branch gets is decided by the router, which it calls back for every
// navigation.
class ShellNavigator : public NavigationShell {
 public:
  ShellNavigator(Router& router, int branchCount) : router_(router), branches_(branchCount) {
    stacks_ = new QStackedWidget();
    stacks_->setObjectName("shell.branch_stacks");
  }
  ~ShellNavigator() override {
    // A layout that took the stacks in is their parent and deletes them; only stacks never placed
    // are deleted here.
    if (stacks_ && !stacks_->parent()) delete stacks_;
  }

  int branchCount() const override { return static_cast<int>(branches_.size()); }
  int currentIndex() const override { return current_; }
  QWidget* branchStacks() const override { return stacks_; }
  QString currentLocation() const override {
    // No branch has been shown yet.
    if (current_ < 0) return {};
    const auto& pages = branches_[current_].pages;
    return pages.empty() ? QString() : pages.back().state.fullLocation;
  }

  void goBranch(int index, bool initialLocation) override {
    if (index < 0 || index >= branchCount()) return;
    if (index == current_ && !initialLocation) return;
    auto& branch = branches_[index];
    if (initialLocation || branch.pages.empty()) {
      // Through the router rather than by showing the stack, so redirects on the branch's root
      // still apply.
      router_.go(branchRootLocation(*router_.config().table.shell, index));
      return;
    }
    // The branch shows its kept stack, unless a redirect now sends its
    // location elsewhere (signed out meanwhile).
    const QString location = branch.pages.back().state.fullLocation;
    const RouteResolution r = router_.resolve(location);
    if (r.failed() || r.state.fullLocation != location) {
      router_.apply(r, {}, false, false, nullptr);
      return;
    }
    // Removes the pages lying above the shell, which would otherwise keep covering the chosen
    // branch.
    router_.ensureShellEntry();
    show(index);
    router_.syncRootView();
    router_.notifyChanged();
  }

  // stack stays null until the branch is first needed. pages runs from the root page to the one on
  // top, which is the one that shows.
  struct Branch {
    QStackedWidget* stack = nullptr;
    std::vector<Router::Entry> pages;
  };

  Branch& branch(int index) {
    auto& b = branches_[index];
    if (!b.stack) {
      b.stack = new QStackedWidget();
      b.stack->setObjectName(QString("shell.branch_%1").arg(index));
      // Stacks in branch order; unbuilt branches hold an empty slot.
      while (stacks_->count() <= index) stacks_->addWidget(new QWidget());
      // Swaps the empty slot for the real stack at the same position. Asking for branch 2 first
      // creates slots 0 to 2, puts the stack at 2, which moves the old slot to 3, and removes that
      // slot; branch index and widget index stay equal.
      QWidget* slot = stacks_->widget(index);
      stacks_->insertWidget(index, b.stack);
      stacks_->removeWidget(slot);
      slot->deleteLater();
    }
    return b;
  }
  bool built(int index) const { return branches_[index].stack != nullptr; }

  // Builds the branch's stack if needed, and signals only a real change of index, so showing the
  // same branch again merely brings its top page forward.
  void show(int index) {
    branch(index);
    stacks_->setCurrentIndex(index);
    if (index != current_) {
      current_ = index;
      emit currentIndexChanged(index);
    }
    syncBranch(index);
  }

  void syncBranch(int index) {
    auto& b = branches_[index];
    if (!b.stack) return;
    if (!b.pages.empty() && b.pages.back().widget) b.stack->setCurrentWidget(b.pages.back().widget);
  }

  std::vector<Branch>& branches() { return branches_; }

 private:
  Router& router_;
  std::vector<Branch> branches_;
  QPointer<QStackedWidget> stacks_;
  int current_ = -1;
};

// The view and shellHost belong to the widget tree and can vanish with a window, while shell and
// the root entries live on here until they are reset. root is ordered bottom to top.
struct Router::Impl {
  QPointer<RouterView> view;
  std::unique_ptr<ShellNavigator> shell;
  QPointer<QWidget> shellHost;
  std::vector<Entry> root;
  // Ids are not reused, so a late overlay result cannot hit a newer entry.
  int nextId = 1;
  bool started = false;
  QString lastNotified;
  // The width class of the last resolution, and whether a check is queued.
  int widthClass = -1;
  bool widthCheckQueued = false;
  // Runs a requested shell reset. A timer of no delay rather than a posted
  // call: posted calls run before the timers and input that wait meanwhile,
  // so the rebuild would only lengthen the stretch that requested it.
  QTimer shellReset;
  // Where a view built again goes once it stands in its window; dropped when
  // something navigates first.
  std::optional<QString> rebuildLocation;
};

Router::Router(RouterConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), d_(std::make_unique<Impl>()) {
  // Filled in once here, so the shell can be built later without checking for a missing builder.
  if (!config_.shellBuilder) config_.shellBuilder = passThroughShell;
  d_->shellReset.setSingleShot(true);
  d_->shellReset.setInterval(0);
  connect(&d_->shellReset, &QTimer::timeout, this, [this] { resetShellBranches(); });
}

Router::~Router() {
  // Pending results end without a value.
  for (auto& e : d_->root)
    if (e.result) e.result->complete(QVariant());
  if (d_->shell)
    for (auto& b : d_->shell->branches())
      for (auto& e : b.pages)
        if (e.result) e.result->complete(QVariant());
  // Once placed in a window, the view belongs to its parent and may outlive the router.
  if (d_->view && !d_->view->parent()) delete d_->view;
}

void Router::log(const QString& line) const {
  if (config_.diagnostics) config_.diagnostics(line);
}

void Router::ensureView() {
  if (d_->view) return;
  d_->view = new RouterView();
  // The view can outlive the router, so its resize callback checks that the router still exists.
  d_->view->resized = [self = QPointer<Router>(this)] {
    if (self) self->queueWidthCheck();
  };
}

QWidget* Router::view() {
  // Read before ensureView, which creates a new view and would hide that the old one was lost.
  const bool viewLost = d_->started && !d_->view;
  ensureView();
  // A go or push made before the first call here has already set started; its location then stands
  // and the initial one is not opened.
  if (!d_->started) {
    d_->started = true;
    go(config_.initialLocation);
  } else if (viewLost) {
    rebuildAtCurrentLocation();
  }
  return d_->view;
}

void Router::rebuildAtCurrentLocation() {
  // The last view went with the window that held it, and every page, the
  // shell and its branch stacks with it: build the location again.
  const QString location = currentLocation();
  for (auto& e : d_->root)
    if (e.result) e.result->complete(QVariant());
  // Cleared directly instead of through clearRoot, because the widgets are already gone and the
  // new view has none of them to remove.
  d_->root.clear();
  if (d_->shell)
    for (auto& b : d_->shell->branches())
      for (auto& e : b.pages)
        if (e.result) e.result->complete(QVariant());
  d_->shell.reset();
  d_->shellHost = nullptr;
  d_->widthClass = -1;
  log("view built again on " + location);
  // The caller places the view in its window after this returns; resolved
  // before that, a desktop location would take the redirect of a 0-wide window.
  d_->rebuildLocation = location.isEmpty() ? config_.initialLocation : location;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Any navigation in the meantime went through apply, which dropped the stored location;
        // the newer one wins.
        if (!d_->rebuildLocation) return;
        const QString at = *d_->rebuildLocation;
        d_->rebuildLocation.reset();
        go(at);
      },
      Qt::QueuedConnection);
}

QWidget* Router::existingView() const { return d_->view; }

// Follows redirects until a location holds or an error ends the search, without touching the
// stacks, so callers can use it to test whether a location would still show. The chain records
// every location tried. A location holds when the returned state's fullLocation equals the one
// asked for.
RouteResolution Router::resolve(const QString& location) const {
  RouteResolution r;
  r.chain << location;
  const RouteContext context{config_.windowWidth ? config_.windowWidth() : 0};
  QString current = location;
  int redirects = 0;
  while (true) {
    RouterState state = matchLocation(config_.table, current);
    std::optional<QString> next;
    try {
      // The global redirect runs before the check for a match, so it can also send an unknown
      // location elsewhere.
      if (config_.redirect) next = config_.redirect(context, state);
      if (!next) {
        if (!state.matched()) {
          r.state = std::move(state);
          r.error = "no route matches " + current;
          return r;
        }
        // All parameters of the chain are validated before a route's redirect may read them.
        for (const RouteDefinition* def : state.matches)
          if (def->validate) def->validate(state);
        // Outermost route first; the first redirect found wins, so a parent's rule goes before its
        // children's.
        for (const RouteDefinition* def : state.matches) {
          if (def->redirect) next = def->redirect(context, state);
          if (next) break;
        }
      }
    } catch (...) {
      r.state = std::move(state);
      r.error = "cannot resolve " + current + ": " + exceptionText(std::current_exception());
      return r;
    }
    if (!next) {
      r.state = std::move(state);
      return r;
    }
    log("redirecting " + current + " to " + *next);
    // The count includes the redirect just asked for: with a limit of 5, the sixth one fails.
    if (++redirects > config_.redirectLimit) {
      r.state = std::move(state);
      r.error = "too many redirects: " + r.chain.join(" => ") + " => " + *next;
      return r;
    }
    // Catches a return to any earlier location, not only the last: from /a to /b and back to /a
    // fails at the second redirect, and so does a location that redirects to itself.
    if (r.chain.contains(*next)) {
      r.state = std::move(state);
      r.error = "redirect loop: " + r.chain.join(" => ") + " => " + *next;
      return r;
    }
    r.chain << *next;
    current = *next;
  }
}

// A builder that throws or returns null leads to the error page, and without an error builder to
// an empty widget, so one failing page does not stop the navigation.
QWidget* Router::buildPage(const RouterState& state, bool error) {
  if (!error && config_.pageBuilder) {
    try {
      if (QWidget* w = config_.pageBuilder(state)) return w;
    } catch (...) {
      log("page build failed for " + state.fullLocation + ": " + exceptionText(std::current_exception()));
    }
  }
  if (config_.errorPageBuilder) return config_.errorPageBuilder(state);
  return new QWidget();
}

void Router::go(const QString& location, std::any extra) {
  ensureView();
  d_->started = true;
  log("going to " + location);
  // Replaces whatever stands on the root stack; pages of the same location inside a branch are
  // kept.
  apply(resolve(location), std::move(extra), false, false, nullptr);
}

// The task starts at once: the page is already in place when the caller gets the task, and only
// the wait for its result is suspended. The result is whatever pop hands over, or an empty value
// when the page is removed by other means.
QCoro::Task<QVariant> Router::push(QString location, std::any extra) {
  ensureView();
  d_->started = true;
  log("pushing " + location);
  auto result = std::make_shared<Completer<QVariant>>();
  apply(resolve(location), std::move(extra), true, false, result);
  co_return co_await result->wait();
}

QCoro::Task<QVariant> Router::replace(QString location, std::any extra) {
  ensureView();
  d_->started = true;
  log("replacing with " + location);
  auto result = std::make_shared<Completer<QVariant>>();
  // A replace is a push that first takes the top page off; the removed page's own waiter gets an
  // empty value.
  apply(resolve(location), std::move(extra), true, true, result);
  co_return co_await result->wait();
}

// The single place where a resolution changes the stacks. Without pushing, the pages above the
// shell are cleared; with pushing, the page is added on top; replacing counts only together with
// pushing.
void Router::apply(const RouteResolution& r, std::any extra, bool pushing, bool replacing,
                   std::shared_ptr<Completer<QVariant>> result) {
  // This navigation is newer than a rebuild still waiting in the event queue, which then finds
  // nothing to do.
  d_->rebuildLocation.reset();
  // Recorded with each navigation, so a later resize is compared with the width these pages were
  // chosen for.
  d_->widthClass = widthClass();
  if (r.failed()) {
    log("showing the error page: " + *r.error);
    if (!pushing) clearRoot(false);
    if (replacing && !d_->root.empty()) popRootEntry(d_->root.size() - 1, QVariant());
    pushRoot(r.state, std::move(extra), true, std::move(result));
  } else if (r.state.branch) {
    showInShell(r.state, std::move(extra), pushing, replacing, std::move(result));
  } else {
    // A go to a root page gets the shell beneath it, so that back has somewhere to lead.
    if (!pushing) placeShellBelow(r.state);
    // The shell itself is never replaced: the page goes over it.
    if (replacing && !d_->root.empty() && !d_->root.back().isShell)
      popRootEntry(d_->root.size() - 1, QVariant());
    pushRoot(r.state, std::move(extra), false, std::move(result));
  }
  syncRootView();
  notifyChanged();
}

// Needs an existing view and a configured shell; callers check the latter or hold a state that
// matched a branch. Later calls return at once, so the branches keep their stacks.
void Router::ensureShellBuilt() {
  if (d_->shell) return;
  d_->shell = std::make_unique<ShellNavigator>(*this, static_cast<int>(config_.table.shell->branches.size()));
  d_->shellHost = config_.shellBuilder(*d_->shell);
  d_->shellHost->setObjectName(d_->shellHost->objectName().isEmpty() ? QString("shell")
                                                                     : d_->shellHost->objectName());
  d_->view->pages->addWidget(d_->shellHost);
}

void Router::placeShellBelow(const RouterState& page) {
  if (!config_.table.shell || config_.table.shell->branches.empty()) {
    clearRoot(false);
    return;
  }
  ensureShellBuilt();
  int wanted = 0;
  // The wish is read from the outermost matched route, as the branch is a property of top-level
  // routes. An index outside the shell's branches falls back to the first one.
  if (page.matched() && page.matches.front()->shellBranch) wanted = *page.matches.front()->shellBranch;
  if (wanted < 0 || wanted >= d_->shell->branchCount()) wanted = 0;
  // The wanted branch is tried first, then the first one. Only after one has settled is the root
  // stack cleared down to the shell and that branch shown.
  for (int index : {wanted, 0}) {
    if (!settleBranch(index)) continue;
    ensureShellEntry();
    d_->shell->show(index);
    return;
  }
  // Not even the first branch may show (its location redirects): the page
  // stands alone.
  clearRoot(false);
}

// Makes a branch fit to show: pages that no longer hold are dropped, and an emptied branch is
// filled from its root location. Returns false when that root fails, redirects or belongs to
// another branch; the branch is then empty and must not be shown.
bool Router::settleBranch(int index) {
  auto& branch = d_->shell->branch(index);
  // Pages whose location now resolves elsewhere (another width, signed out)
  // leave the branch, from the top down.
  while (!branch.pages.empty()) {
    const QString location = branch.pages.back().state.fullLocation;
    const RouteResolution r = resolve(location);
    // Stops at the first page that still holds; pages below it are not checked again until they
    // come to the top.
    if (!r.failed() && r.state.fullLocation == location) break;
    log("dropping " + location + " from its branch");
    Entry e = std::move(branch.pages.back());
    branch.pages.pop_back();
    dropBranchPage(index, e, QVariant());
  }
  if (!branch.pages.empty()) {
    d_->shell->syncBranch(index);
    return true;
  }
  const QString root = branchRootLocation(*config_.table.shell, index);
  const RouteResolution r = resolve(root);
  if (r.failed() || r.state.fullLocation != root || r.state.branch != index) return false;
  fillBranch(r.state, {}, false, false, nullptr);
  d_->shell->syncBranch(index);
  return true;
}

void Router::dropBranchPage(int index, Entry& e, const QVariant& value) {
  if (e.result) e.result->complete(value);
  if (e.widget) {
    d_->shell->branch(index).stack->removeWidget(e.widget);
    // Deleted later, because the navigation may have been started by a handler of this very page.
    e.widget->deleteLater();
  }
}

// Counts the breakpoints reached, so their order does not matter. With breakpoints 600 and 1000, a
// width of 599 gives class 0, 600 gives 1 and 1000 gives 2. Without breakpoints the class stays 0
// and no width change is noticed.
int Router::widthClass() const {
  if (!config_.windowWidth || config_.widthBreakpoints.empty()) return 0;
  const int width = config_.windowWidth();
  int c = 0;
  for (int b : config_.widthBreakpoints) c += width >= b ? 1 : 0;
  return c;
}

void Router::queueWidthCheck() {
  // A drag of the window edge sends many resize events; one queued check serves them all.
  if (d_->widthCheckQueued || config_.widthBreakpoints.empty()) return;
  d_->widthCheckQueued = true;
  // After the resize has reached every view; navigating inside a resize
  // event would rebuild the layouts being resized.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Reset before the check, so that a resize caused by the check itself can queue another.
        d_->widthCheckQueued = false;
        checkWidth();
      },
      Qt::QueuedConnection);
}

void Router::checkWidth() {
  if (!d_->started || d_->root.empty()) return;
  const int now = widthClass();
  // Resizing within one class leaves the pages alone.
  if (now == d_->widthClass) return;
  d_->widthClass = now;
  if (d_->root.back().isError) return;
  const QString location = currentLocation();
  const RouteResolution r = resolve(location);
  log("window width changed on " + location);
  if (r.failed() || r.state.fullLocation != location) {
    apply(r, {}, false, false, nullptr);
    return;
  }
  // The page on top holds; the shell below it may keep a page of the other
  // width, shown again once the top pages are popped.
  if (d_->root.size() > 1 && d_->root.front().isShell && d_->shell && d_->shell->currentIndex() >= 0) {
    const int index = d_->shell->currentIndex();
    if (!settleBranch(index) && index != 0 && settleBranch(0)) d_->shell->show(0);
    syncRootView();
    notifyChanged();
  }
}

void Router::showInShell(const RouterState& state, std::any extra, bool pushing, bool replacing,
                         std::shared_ptr<Completer<QVariant>> result) {
  ensureShellBuilt();
  const bool onShell = !d_->root.empty() && d_->root.back().isShell;
  // A push from a page above the shell counts as a go: the shell comes back
  // with the pushed page.
  if (!onShell) pushing = false;
  // Before the branch is filled, so pages above the shell are closed and their waiters answered
  // first.
  ensureShellEntry();
  fillBranch(state, std::move(extra), pushing, replacing, std::move(result));
  d_->shell->show(*state.branch);
}

// Brings one branch's stack to the given state, which must have matched that branch. A push adds a
// single page; otherwise the stack is rebuilt to hold one page per matched route. It does not
// switch to the branch; the caller shows it.
void Router::fillBranch(const RouterState& state, std::any extra, bool pushing, bool replacing,
                        std::shared_ptr<Completer<QVariant>> result) {
  const int index = *state.branch;
  auto& branch = d_->shell->branch(index);
  auto makeEntry = [&](RouterState s, std::any x) {
    Entry e;
    // Drawn from the same counter as the root entries, so ids are unique across both.
    e.id = d_->nextId++;
    e.state = std::move(s);
    e.state.extra = std::move(x);
    e.options = e.state.matches.back()->options;
    e.widget = buildPage(e.state, false);
    branch.stack->addWidget(e.widget);
    return e;
  };
  auto dropPage = [&](Entry& e, const QVariant& value) { dropBranchPage(index, e, value); };
  if (pushing) {
    if (replacing && !branch.pages.empty()) {
      dropPage(branch.pages.back(), QVariant());
      branch.pages.pop_back();
    }
    Entry e = makeEntry(state, std::move(extra));
    e.result = std::move(result);
    branch.pages.push_back(std::move(e));
  } else {
    // The stack the location describes: one page per matched route. Pages
    // already there for the same location are kept.
    std::vector<Entry> kept;
    for (std::size_t depth = 0; depth < state.matches.size(); ++depth) {
      const bool last = depth + 1 == state.matches.size();
      // Only the deepest page carries the full location with its query. For
      // /Profile/settings?tab=2, depth 0 stands for /Profile and depth 1 for the whole text.
      const QString location = last ? state.fullLocation : state.matchedPath(depth);
      if (depth < branch.pages.size() && branch.pages[depth].state.fullLocation == location &&
          kept.size() == depth) {
        kept.push_back(std::move(branch.pages[depth]));
        // With widget and result cleared, the drop loop below passes over the moved entry and
        // leaves the kept page untouched.
        branch.pages[depth].widget = nullptr;
        branch.pages[depth].result = nullptr;
        continue;
      }
      // A plain match is enough for the lower pages: the redirects of their routes already ran
      // when the full location was resolved.
      RouterState s = last ? state : matchLocation(config_.table, location);
      kept.push_back(makeEntry(std::move(s), last ? std::move(extra) : std::any()));
    }
    // What remains are pages at a depth with another location, or deeper than the new stack.
    for (auto& old : branch.pages) dropPage(old, QVariant());
    branch.pages = std::move(kept);
    if (result) branch.pages.back().result = std::move(result);
  }
}

// Leaves the root stack with the shell as its only entry. A shell entry already at the bottom is
// kept; otherwise everything goes and a new entry is made for the host widget built earlier.
void Router::ensureShellEntry() {
  clearRoot(true);
  if (d_->root.empty()) {
    Entry shellEntry;
    shellEntry.id = d_->nextId++;
    shellEntry.isShell = true;
    shellEntry.widget = d_->shellHost;
    d_->root.push_back(std::move(shellEntry));
  }
}

// Adds a page on top of the root stack, as an overlay route or as a page of the view, depending on
// its options. An error page is always a plain page, whatever its route asks for.
void Router::pushRoot(const RouterState& state, std::any extra, bool error,
                      std::shared_ptr<Completer<QVariant>> result) {
  Entry e;
  e.id = d_->nextId++;
  e.state = state;
  e.state.extra = std::move(extra);
  e.isError = error;
  e.result = std::move(result);
  // An unmatched state has no route to read options from; the defaults then stand.
  if (!error && state.matched()) {
    const RouteContext context{config_.windowWidth ? config_.windowWidth() : 0};
    e.options = state.matches.back()->optionsFor(context, state);
  }
  if (!error && isOverlay(e.options.kind)) {
    QWidget* page = buildPage(e.state, false);
    const QColor barrier(0, 0, 0, 77);  // black at 30 %
    ui::ZorvaDialogRoute* route = nullptr;
    if (e.options.kind == PageKind::dialog) {
      DialogRouteOptions o;
      o.barrierDismissible = e.options.dismissible;
      o.barrierColor = barrier;
      route = openDialogRoute(
          d_->view->host,
          [page](ui::ZorvaDialogRoute*) {
            // The frame keeps a margin of 24 pixels between the page and the edges of the dialog
            // route.
            auto* frame = new QWidget();
            frame->setObjectName("dialog_page.frame");
            auto* l = new QVBoxLayout(frame);
            l->setContentsMargins(kDialogInset, kDialogInset, kDialogInset, kDialogInset);
            l->addWidget(page);
            return frame;
          },
          o);
    } else {
      SheetRouteOptions o;
      o.isDismissible = e.options.dismissible;
      o.enableDrag = e.options.draggable;
      o.isScrollControlled = e.options.dismissible;
      route = openSheetRoute(d_->view->host, [page](ui::ZorvaDialogRoute*) { return page; }, o);
    }
    route->setObjectName("route." + state.name());
    if (e.options.barrierLabel) route->setAccessibleName(*e.options.barrierLabel);
    e.overlay = route;
    // The page itself is remembered apart from its overlay, which is what closes and is searched
    // for a refusal.
    e.widget = page;
    // An overlay can also close by itself, on a backdrop click for instance. The watcher then
    // finds the entry by its id, since its position may have changed by that time.
    startTask("router: watchOverlay", watchOverlay(QPointer<Router>(this), e.id, route->result()));
  } else {
    e.widget = buildPage(e.state, error);
    d_->view->pages->addWidget(e.widget);
  }
  d_->root.push_back(std::move(e));
}

QCoro::Task<> Router::watchOverlay(QPointer<Router> router, int id, QFuture<QVariant> popped) {
  QVariant value = co_await popped;
  // The router may be destroyed while the overlay is still open.
  if (router) router->overlayPopped(id, value);
}

// Removes the entry of an overlay that closed by itself and answers its waiter. When popRootEntry
// closed the overlay, the entry is already gone, no id matches and nothing happens twice.
void Router::overlayPopped(int id, QVariant value) {
  for (std::size_t i = 0; i < d_->root.size(); ++i) {
    if (d_->root[i].id != id) continue;
    Entry e = std::move(d_->root[i]);
    d_->root.erase(d_->root.begin() + static_cast<std::ptrdiff_t>(i));
    if (e.result) e.result->complete(value);
    // After the erase, so currentState names the page now uncovered.
    if (config_.didPop) config_.didPop(e.state.name(), currentState().name());
    notifyChanged();
    return;
  }
}

// Removes from the top down, each waiter getting an empty value. With keepShell the loop stops at
// a shell entry at the bottom.
void Router::clearRoot(bool keepShell) {
  while (!d_->root.empty()) {
    if (keepShell && d_->root.size() == 1 && d_->root.front().isShell) break;
    popRootEntry(d_->root.size() - 1, QVariant());
  }
}

void Router::popRootEntry(std::size_t index, const QVariant& value) {
  Entry e = std::move(d_->root[index]);
  // Erased before the overlay is popped, so the watcher this wakes no longer finds the entry and
  // leaves the result to this method.
  d_->root.erase(d_->root.begin() + static_cast<std::ptrdiff_t>(index));
  if (e.isShell) {
    // The shell stays built (hidden) so its branches keep their stacks.
    return;
  }
  if (e.overlay) {
    QPointer<ui::ZorvaDialogRoute> route = e.overlay;
    // An overlay already closing by itself must not be popped a second time.
    if (!route->isPopped()) route->pop(value);
  } else if (e.widget) {
    d_->view->pages->removeWidget(e.widget);
    e.widget->deleteLater();
  }
  if (e.result) e.result->complete(value);
}

// True while something lies below the top page: another root entry, or, with the shell alone, a
// second page in the current branch. The last page is never popped.
bool Router::canPop() const {
  if (d_->root.size() > 1) return true;
  if (!d_->root.empty() && d_->root.back().isShell && d_->shell && d_->shell->currentIndex() >= 0)
    return d_->shell->branches()[d_->shell->currentIndex()].pages.size() > 1;
  return false;
}

bool Router::pop(QVariant result) {
  if (d_->root.empty()) return false;
  // Taken first, since the name is gone from the stacks once the page is removed.
  const QString popped = currentState().name();
  if (d_->root.size() > 1 || !d_->root.back().isShell) {
    // A single page without a shell has nothing beneath it to return to.
    if (d_->root.size() == 1) return false;
    popRootEntry(d_->root.size() - 1, result);
  } else {
    const int index = d_->shell->currentIndex();
    auto& branch = d_->shell->branches()[index];
    if (branch.pages.size() < 2) return false;
    Entry e = std::move(branch.pages.back());
    branch.pages.pop_back();
    if (e.widget) {
      branch.stack->removeWidget(e.widget);
      e.widget->deleteLater();
    }
    if (e.result) e.result->complete(result);
    // Brings the page below forward in the branch's stack; syncRootView only picks among root
    // pages.
    d_->shell->syncBranch(index);
  }
  syncRootView();
  if (config_.didPop) config_.didPop(popped, currentState().name());
  notifyChanged();
  return true;
}

// The widget a polite back must ask: the overlay route, the top page of the current branch, or the
// root page. For the shell it is only that one page, so a refusal in another branch does not
// count.
QWidget* Router::topRouteWidget() const {
  if (d_->root.empty()) return nullptr;
  const Entry& top = d_->root.back();
  if (top.overlay) return top.overlay;
  if (top.isShell && d_->shell && d_->shell->currentIndex() >= 0) {
    const auto& pages = d_->shell->branches()[d_->shell->currentIndex()].pages;
    if (!pages.empty()) return pages.back().widget;
  }
  return top.widget;
}

bool Router::maybePop() {
  // A sheet or dialog opened on the window by a service, not through a
  // location, lies above every page: the back is its to answer, and the page
  // below never goes while it is up.
  if (QWidget* foreign = foreignTopRoute()) {
    auto* route = dynamic_cast<ui::ZorvaDialogRoute*>(foreign);
    // A foreign route closes only if it could be dismissed by its backdrop, is not busy and
    // nothing inside it refuses. Otherwise the back ends here with false instead of reaching the
    // page below.
    if (!route || !route->barrierDismissible() || route->closingBlocked() || !mayPopRoute(route))
      return false;
    route->pop();
    return true;
  }
  if (!canPop() || !mayPopRoute(topRouteWidget())) return false;
  return pop();
}

// Looks at the top route of the window's host first, then of the view's own host, and returns the
// first that no root entry owns. Null means the router's own pages may answer a back.
QWidget* Router::foreignTopRoute() const {
  if (!d_->view) return nullptr;
  for (OverlayHost* host : {OverlayHost::root(d_->view), d_->view->host}) {
    QWidget* top = host ? host->topRoute() : nullptr;
    if (!top) continue;
    const bool own = std::any_of(d_->root.begin(), d_->root.end(),
                                 [top](const Entry& e) { return e.overlay.data() == top; });
    if (!own) return top;
  }
  return nullptr;
}

void Router::closeForeignRoutes() {
  if (!d_->view) return;
  for (OverlayHost* host : {OverlayHost::root(d_->view), d_->view->host}) {
    if (!host) continue;
    // Walked from the top down over a copy of the list, as popping may change the host's layers.
    const QList<QWidget*> routes = host->layers(OverlayTier::route);
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      auto* route = dynamic_cast<ui::ZorvaDialogRoute*>(*it);
      // Busy ones and those that refuse to go (a mandatory update) stay.
      if (!route || route->isPopped() || route->closingBlocked() || !mayPopRoute(route)) continue;
      const bool own = std::any_of(d_->root.begin(), d_->root.end(),
                                   [route](const Entry& e) { return e.overlay.data() == route; });
      if (!own) route->pop();
    }
  }
}

// Checks the current location again after something its redirects depend on has changed. A
// location that still holds keeps its pages; one that now redirects or fails is applied.
void Router::refresh() {
  if (!d_->started) return;
  const QString location = currentLocation();
  const RouteResolution r = resolve(location);
  log("refresh of " + location);
  const bool showingError = !d_->root.empty() && d_->root.back().isError;
  if (!r.failed() && r.state.fullLocation == location && !showingError) return;
  // Still failing: the error page in place stays and is not built anew.
  if (r.failed() && showingError) return;
  apply(r, {}, false, false, nullptr);
}

void Router::resetShellBranches() {
  if (!d_->shell) return;
  const bool shellShowing = !d_->root.empty() && d_->root.back().isShell;
  // Read before the branches are cleared, because with the shell on top the location comes from a
  // branch page.
  const QString location = shellShowing ? currentLocation() : QString();
  for (auto& branch : d_->shell->branches()) {
    for (auto& e : branch.pages) {
      if (e.result) e.result->complete(QVariant());
      if (e.widget) {
        if (branch.stack) branch.stack->removeWidget(e.widget);
        e.widget->deleteLater();
      }
    }
    branch.pages.clear();
  }
  log("shell branches reset");
  // With the shell on top, the current location is resolved afresh and its pages are built again;
  // the other branches stay empty until they are next shown.
  if (!location.isEmpty()) apply(resolve(location), {}, false, false, nullptr);
}

void Router::resetShellBranchesSoon() {
  // Requests made before the timer fires share one reset.
  if (!d_->shellReset.isActive()) d_->shellReset.start();
}

// The shell entry has no state of its own, so the top page of the current branch answers for it.
// An empty root stack gives a default state, whose location is empty.
RouterState Router::currentState() const {
  if (d_->root.empty()) return {};
  const Entry& top = d_->root.back();
  if (top.isShell && d_->shell && d_->shell->currentIndex() >= 0) {
    const auto& pages = d_->shell->branches()[d_->shell->currentIndex()].pages;
    if (!pages.empty()) return pages.back().state;
  }
  return top.state;
}

QString Router::currentLocation() const { return currentState().fullLocation; }

NavigationShell* Router::shell() const { return d_->shell.get(); }

QStringList Router::rootPageNames() const {
  QStringList out;
  // The whole shell counts as one entry here, whatever its branches hold.
  for (const auto& e : d_->root) out << (e.isShell ? QString("$shell") : e.isError ? QString("$error") : e.state.name());
  return out;
}

void Router::syncRootView() {
  if (!d_->view) return;
  // The topmost page that is not a sheet or dialog shows; overlays lie above.
  for (auto it = d_->root.rbegin(); it != d_->root.rend(); ++it) {
    if (it->overlay) continue;
    if (it->widget) d_->view->pages->setCurrentWidget(it->widget);
    break;
  }
}

void Router::notifyChanged() {
  const QString location = currentLocation();
  // The two signals can differ: with a page above the shell, the shell reports its branch's
  // location and the router that of the page on top.
  if (d_->shell) emit d_->shell->currentLocationChanged(d_->shell->currentLocation());
  emit locationChanged(location);
}

}  // namespace zorva
