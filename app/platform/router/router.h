#pragma once
// The router: resolves locations through the top-level redirect and the
// routes' own redirects, and keeps the page stacks. The root navigator holds
// the shell or top-level pages; sheets and dialogs open on the root
// navigator's overlay host; each shell branch has a page stack of its own.
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/router/navigation_shell.h"
#include "platform/router/route_definition.h"

class QStackedWidget;

namespace zorva {

namespace ui {
class ZorvaDialogRoute;
}

struct RouteResolution {
  RouterState state;  // of the final location, or of the one that failed
  QStringList chain;  // the requested location, then every redirect target
  std::optional<QString> error;
  bool failed() const { return error.has_value(); }
};

using TopLevelRedirect = std::function<std::optional<QString>(const RouteContext&, const RouterState&)>;
using PageBuilder = std::function<QWidget*(const RouterState&)>;

struct RouterConfig {
  QString initialLocation = "/Home";
  RouteTable table;
  TopLevelRedirect redirect;
  int redirectLimit = 3;
  // Builds the page of a matched route; a throw shows the error page.
  PageBuilder pageBuilder;
  // The page for a location that cannot be shown.
  PageBuilder errorPageBuilder;
  ShellBuilder shellBuilder = passThroughShell;
  // The window's logical width, read when a location is resolved.
  std::function<int()> windowWidth;
  // Diagnostics lines; none when empty.
  std::function<void(const QString&)> diagnostics;
  // Window widths at which redirects or page choices change; crossing one
  // resolves the current location again.
  std::vector<int> widthBreakpoints;
  // A page was popped: its name and the name of the page now on top.
  std::function<void(const QString& popped, const QString& top)> didPop;
};

class RouterView;
class ShellNavigator;

class Router : public QObject {
  Q_OBJECT
 public:
  explicit Router(RouterConfig config, QObject* parent = nullptr);
  ~Router() override;

  const RouterConfig& config() const { return config_; }
  // The root navigator's view; the caller places it (it is deleted with the
  // router unless it has been given a parent). Shows the initial location on
  // first call; once the view was deleted, a new one shows the current location.
  QWidget* view();
  // The view when it exists, without starting the router.
  QWidget* existingView() const;

  RouteResolution resolve(const QString& location) const;

  // The location becomes the current one: the page stack is the one it
  // describes (inside the shell: its branch shows that stack).
  void go(const QString& location, std::any extra = {});
  // Puts the page on top; completes with the value it is popped with (an
  // invalid variant when none).
  QCoro::Task<QVariant> push(QString location, std::any extra = {});
  // As push, but in place of the topmost page.
  QCoro::Task<QVariant> replace(QString location, std::any extra = {});
  bool canPop() const;
  // Pops the topmost sheet, dialog or page; false when there is nothing to pop.
  bool pop(QVariant result = {});
  // A polite back: pops only when the topmost route lets it (mayPopRoute).
  // With a sheet or dialog above the pages that the router did not open, it
  // closes only that one, and only when it may be dismissed.
  bool maybePop();
  // The view of the topmost sheet, dialog or page.
  QWidget* topRouteWidget() const;
  // Closes the sheets and dialogs that pages opened on the window without a
  // location (their pages are about to go), except those busy with a request
  // or refusing to be popped.
  void closeForeignRoutes();
  // Resolves the current location again (redirects included).
  void refresh();
  // Drops the pages every shell branch keeps, so that each builds afresh
  // when next shown; the branch on screen is built again at once. Pages
  // built for one signed-in user must not be shown to the next.
  void resetShellBranches();
  // As resetShellBranches, from the event loop once the events waiting
  // meanwhile have run: the caller (a state change being notified) returns
  // first, and several requests before then make one reset.
  void resetShellBranchesSoon();

  QString currentLocation() const;
  RouterState currentState() const;
  // The shell, once a shell location was shown.
  NavigationShell* shell() const;
  // Names of the root stack's pages, bottom first (the shell as "$shell").
  QStringList rootPageNames() const;

 signals:
  void locationChanged(const QString& location);

 private:
  friend class ShellNavigator;
  struct Entry;
  struct Impl;
  void apply(const RouteResolution& r, std::any extra, bool pushing, bool replacing,
             std::shared_ptr<Completer<QVariant>> result);
  void showInShell(const RouterState& state, std::any extra, bool pushing, bool replacing,
                   std::shared_ptr<Completer<QVariant>> result);
  // The branch's page stack, without showing it or touching the root stack.
  void fillBranch(const RouterState& state, std::any extra, bool pushing, bool replacing,
                  std::shared_ptr<Completer<QVariant>> result);
  void ensureView();
  // A new view after the last one was deleted shows the router's location.
  void rebuildAtCurrentLocation();
  void ensureShellBuilt();
  // The root stack becomes the shell alone, on the page's own branch (or the
  // first), ready for the page to go on top; empty when no branch may show.
  void placeShellBelow(const RouterState& page);
  // Drops the branch's pages that resolve elsewhere now; fills an emptied
  // branch with its root location. False when the branch cannot show.
  bool settleBranch(int index);
  void dropBranchPage(int index, Entry& e, const QVariant& value);
  int widthClass() const;
  void queueWidthCheck();
  // Resolves the current location again after the window crossed a width
  // breakpoint.
  void checkWidth();
  void pushRoot(const RouterState& state, std::any extra, bool error, std::shared_ptr<Completer<QVariant>> result);
  void clearRoot(bool keepShell);
  // The root stack becomes the shell alone.
  void ensureShellEntry();
  void popRootEntry(std::size_t index, const QVariant& value);
  void overlayPopped(int id, QVariant value);
  static QCoro::Task<> watchOverlay(QPointer<Router> router, int id, QFuture<QVariant> popped);
  QWidget* buildPage(const RouterState& state, bool error);
  void syncRootView();
  void notifyChanged();
  // The topmost open route of the window's overlay that is not one of ours.
  QWidget* foreignTopRoute() const;
  void log(const QString& line) const;

  RouterConfig config_;
  std::unique_ptr<Impl> d_;
};

}  // namespace zorva
