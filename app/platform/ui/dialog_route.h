#pragma once
// Dialog routes on an overlay host: a full-area layer with a barrier and the
// content centred above it. The route is the design system's dialog route, so
// the design-system dialogs and the application's own share one layer.
#include <QColor>
#include <QFuture>
#include <QVariant>
#include <functional>
#include <optional>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "components/modal/zorva_dialog.h"

namespace zorva {

class OverlayHost;

// Black at 54 %, the barrier of a route that names no colour of its own.
inline constexpr QRgb kDefaultBarrierColor = 0x8A000000;

struct DialogRouteOptions {
  bool barrierDismissible = true;
  QColor barrierColor = QColor::fromRgba(kDefaultBarrierColor);
  // The window's overlay; else the nearest navigator's.
  bool useRootNavigator = true;
  // The least room between the content and the window's edges.
  int inset = 24;
};

// Builds the content of a route; `route` is its dialog context (pop it to
// close the dialog with a result).
using RouteContentBuilder = std::function<QWidget*(ui::ZorvaDialogRoute* route)>;

// Opens a dialog route on `host` with the content centred; the route owns it.
ui::ZorvaDialogRoute* openDialogRoute(OverlayHost* host, const RouteContentBuilder& build,
                                      const DialogRouteOptions& options = {});
// The host a route opened from `context` goes to.
OverlayHost* routeHostFor(const QWidget* context, bool useRootNavigator);

// The value a route was popped with (invalid when none).
QCoro::Task<QVariant> routeResult(QFuture<QVariant> popped);

// Opens the dialog at once and completes when it is popped: with the value it
// was popped with, or empty when it closed without one (or with one that is
// not a T).
template <class T = QVariant>
QCoro::Task<std::optional<T>> showDialogRoute(QWidget* context, RouteContentBuilder build,
                                              DialogRouteOptions options = {}) {
  QFuture<QVariant> popped =
      openDialogRoute(routeHostFor(context, options.useRootNavigator), build, options)->result();
  QVariant value = co_await popped;
  if constexpr (std::is_same_v<T, QVariant>) {
    if (!value.isValid()) co_return std::nullopt;
    co_return value;
  } else {
    if (!value.isValid() || !value.canConvert<T>()) co_return std::nullopt;
    co_return value.value<T>();
  }
}

}  // namespace zorva
