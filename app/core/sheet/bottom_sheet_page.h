#pragma once
// A router page shown as a modal sheet: the usual page settings plus a
// content builder and the drag and dismiss flags.
#include <QString>
#include <functional>

#include "platform/ui/sheet_route.h"

namespace zorva {

struct BottomSheetPage {
  QString name;
  bool canPop = true;
  std::function<void(bool didPop)> onPopInvoked;
  // Called without a view context.
  std::function<QWidget*(QWidget* context)> builder;
  bool enableDrag = false;
  // Barrier taps close the sheet, and the sheet is scroll-controlled.
  bool isDismissible = true;

  SheetRouteOptions routeOptions(const QWidget* context) const;
  // Opens the page's sheet route on the nearest navigator of `context`.
  SheetRoute* createRoute(QWidget* context) const;
};

}  // namespace zorva
