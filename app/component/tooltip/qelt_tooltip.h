#pragma once
// The application-wide tooltip: one slot, held by the controller under the
// key "default".
#include <QWidget>

#include "component/tooltip/qelt_tooltip_controller.h"

namespace zorva {

class QeltTooltip {
 public:
  // Completes as soon as the request is registered.
  static void showText(QWidget* context, QWidget* target, const QString& text,
                       const QeltTooltipConfig& config);
  static void hideAll();
  static QeltTooltipController& controller();
  // Tests move the slot onto a fake clock.
  static void setClock(Clock& clock);
};

}  // namespace zorva
