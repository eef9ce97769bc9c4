/*
 * Maps a Qt pointing device to a kind of drag device and looks up whether that kind may drag a
 * view; the scroll engine asks both in turn on a press.
 */
#include "platform/ui/scroll_behavior.h"

namespace zorva {

bool ScrollBehavior::allows(ScrollDragDevice d) const {
  switch (d) {
    case ScrollDragDevice::touch:
      return touch;
    case ScrollDragDevice::mouse:
      return mouse;
    case ScrollDragDevice::trackpad:
      return trackpad;
    case ScrollDragDevice::stylus:
      return stylus;
    case ScrollDragDevice::invertedStylus:
      return invertedStylus;
    case ScrollDragDevice::unknown:
      return unknown;
  }
  // Reached only by a value outside the enumerators, which may not drag.
  return false;
}

ScrollDragDevice ScrollBehavior::deviceOf(const QPointingDevice* device) {
  if (!device) return ScrollDragDevice::unknown;
  switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
      return ScrollDragDevice::mouse;
    case QInputDevice::DeviceType::TouchScreen:
      return ScrollDragDevice::touch;
    case QInputDevice::DeviceType::TouchPad:
      return ScrollDragDevice::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
      // A pen turned to its eraser end is a kind of its own, so it can be barred separately from
      // the tip.
      return device->pointerType() == QPointingDevice::PointerType::Eraser ? ScrollDragDevice::invertedStylus
                                                                           : ScrollDragDevice::stylus;
    default:
      return ScrollDragDevice::unknown;
  }
}

}  // namespace zorva
