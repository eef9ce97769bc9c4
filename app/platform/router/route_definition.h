#pragma once
// The route tree the router is configured with: path patterns (":name" marks
// a path parameter), route names, width-dependent page kinds and redirects.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/router/router_state.h"

class QWidget;

namespace zorva {

enum class PageKind {
  instant,         // no transition; the pages of the shell branches
  page,            // a standard page over the one below
  fullScreenPage,  // a standard page marked as a full-screen dialog
  sheet,           // a modal bottom sheet
  dialog,          // a modal dialog over a dimmed backdrop
};

struct PageOptions {
  PageKind kind = PageKind::page;
  bool draggable = false;    // sheets: drag down to close
  bool dismissible = false;  // sheets and dialogs: a backdrop click or Esc closes
  std::optional<QString> barrierLabel;
  bool operator==(const PageOptions&) const = default;
};

// What a route's redirect and page choice may look at.
struct RouteContext {
  int windowWidth = 0;
};

using RouteRedirect = std::function<std::optional<QString>(const RouteContext&, const RouterState&)>;
using RoutePageOptions = std::function<PageOptions(const RouteContext&, const RouterState&)>;

struct RouteDefinition {
  QString pattern;  // absolute at the top ("/Home"), relative below ("faq/:categoryId")
  QString name;
  PageOptions options;
  RoutePageOptions pageOptions;  // when set, wins over `options` (width-dependent pages)
  RouteRedirect redirect;
  // Reads the route's parameters; a throw ends the resolution on the error page.
  std::function<void(const RouterState&)> validate;
  std::vector<RouteDefinition> children;
  // Top-level routes: the shell branch the page belongs to. A page reached
  // without a stack of its own shows over that branch (over the first one
  // when none is given or that branch cannot show), so back always leads
  // somewhere.
  std::optional<int> shellBranch;

  PageOptions optionsFor(const RouteContext& c, const RouterState& s) const {
    return pageOptions ? pageOptions(c, s) : options;
  }
};

struct ShellRouteDefinition {
  std::vector<RouteDefinition> branches;  // each branch's root route with its children
};

struct RouteTable {
  std::optional<ShellRouteDefinition> shell;  // listed first
  std::vector<RouteDefinition> routes;        // the top-level routes, in order
};

}  // namespace zorva
