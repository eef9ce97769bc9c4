#pragma once
// The application's router: the route table, the guards of
// RouterListenable, the registered pages and the shell layout.
#include <functional>
#include <memory>

#include "platform/router/router.h"
#include "platform/state/provider.h"

namespace zorva {

// Made anew when the listenable is made anew; lives while watched (the root
// view watches it).
extern const Provider<std::shared_ptr<Router>> routerProvider;

// The window's logical width as the router sees it at resolution time; by
// default the width of the window that shows the router.
extern const Provider<std::function<int()>> routerWindowWidthProvider;

// Logs a popped page ("didPop: ...") and restores the status-bar style
// after the pages that change it (a no-op without a system status bar).
void statusBarStyleDidPop(const QString& popped, const QString& top);

}  // namespace zorva
