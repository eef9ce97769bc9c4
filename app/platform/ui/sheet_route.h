#pragma once
// Modal sheets on an overlay host: a route over the navigator's whole area
// whose sheet spans the navigator's width and rises from its bottom edge. A
// sheet that is not scroll-controlled stops at 9/16 of the navigator's
// height; a scroll-controlled one may take all of it. Either stays within the
// maximum height of its options.
#include <QColor>
#include <QVariant>
#include <optional>

#include <qcoro/qcorotask.h>

#include "components/modal/zorva_dialog.h"
#include "platform/ui/dialog_route.h"

class QVariantAnimation;

namespace zorva {

struct SheetRouteOptions {
  bool isScrollControlled = false;
  // A tap on the barrier (or Escape) closes the sheet.
  bool isDismissible = true;
  // The sheet may be dragged down to close it.
  bool enableDrag = true;
  // Keeps the content clear of the system insets (none on the desktop).
  bool useSafeArea = false;
  std::optional<int> maxHeight;
  QColor barrierColor = QColor::fromRgba(kDefaultBarrierColor);
  QColor backgroundColor = Qt::white;
  int topRadius = 24;
  bool showDragHandle = false;
  // The window's overlay; else the nearest navigator's.
  bool useRootNavigator = false;
};

class SheetRoute : public ui::ZorvaDialogRoute {
 public:
  SheetRoute(QWidget* navigator, SheetRouteOptions options);
  ~SheetRoute() override;
  const SheetRouteOptions& options() const { return options_; }
  // The sheet itself; the content sits inside it.
  QWidget* surface() const { return surface_; }
  // The tallest the sheet may be in the navigator's current size.
  int heightLimit() const;
  // How far the sheet is dragged down from its resting place.
  int dragOffset() const { return dragOffset_; }

  // Drag gestures of the sheet, in the route's coordinates.
  void dragStart(QPoint at);
  void dragMove(QPoint at);
  void dragEnd();

 protected:
  void place() override;

 private:
  SheetRouteOptions options_;
  QWidget* surface_;
  QVariantAnimation* entrance_ = nullptr;
  double shown_ = 0;  // 0 below the edge .. 1 at rest
  std::optional<int> dragFrom_;
  int dragOffset_ = 0;
};

SheetRoute* openSheetRoute(OverlayHost* host, const RouteContentBuilder& build, const SheetRouteOptions& options);

// Opens the sheet at once; completes with the value it was popped with, or
// empty when it closed without one (barrier, drag, Escape).
template <class T = QVariant>
QCoro::Task<std::optional<T>> showSheetRoute(QWidget* context, RouteContentBuilder build,
                                             SheetRouteOptions options = {}) {
  QFuture<QVariant> popped =
      openSheetRoute(routeHostFor(context, options.useRootNavigator), build, options)->result();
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
