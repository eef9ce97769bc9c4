/*
 * Turns a page description into sheet route options and opens the route with them, limiting its
 * height by the window of the given context.
 */
#include "core/sheet/bottom_sheet_page.h"

#include "core/sheet/modal_sheets.h"

namespace zorva {

SheetRouteOptions BottomSheetPage::routeOptions(const QWidget* context) const {
  SheetRouteOptions o;
  o.backgroundColor = Qt::white;
  o.maxHeight = getDesktopModalMaxHeightConstraints(context).maxHeight;
  o.enableDrag = enableDrag;
  o.isDismissible = isDismissible;
  o.isScrollControlled = isDismissible;
  // 30% opacity: 0.3 * 255 = 76.5, rounded to 77.
  o.barrierColor = QColor(0, 0, 0, qRound(0.3 * 255));
  o.topRadius = 24;
  o.showDragHandle = false;
  o.useSafeArea = true;
  return o;
}

SheetRoute* BottomSheetPage::createRoute(QWidget* context) const {
  const SheetRouteOptions o = routeOptions(context);
  // Copying the builder frees the lambda from this page object's lifetime.
  auto build = builder;
  SheetRoute* route = openSheetRoute(
      routeHostFor(context, o.useRootNavigator),
      [build](ui::ZorvaDialogRoute*) -> QWidget* { return build ? build(nullptr) : nullptr; }, o);
  route->setObjectName(name.isEmpty() ? QStringLiteral("sheet_route") : name);
  return route;
}

}  // namespace zorva
