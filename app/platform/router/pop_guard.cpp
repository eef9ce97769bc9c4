/*
 * Searches a route and its whole widget subtree for the refusal property; one refusing view blocks
 * the pop.
 */
#include "platform/router/pop_guard.h"

#include <QVariant>
#include <QWidget>

namespace zorva {

bool mayPopRoute(const QWidget* route) {
  if (!route) return true;
  if (route->property(kRefusesPopProperty).toBool()) return false;
  for (const QWidget* w : route->findChildren<QWidget*>())
    if (w->property(kRefusesPopProperty).toBool()) return false;
  return true;
}

}  // namespace zorva
