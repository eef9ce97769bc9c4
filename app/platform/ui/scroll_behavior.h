#pragma once
// Which pointer devices may drag a scrolling view. A device left out still
// scrolls it with the wheel; its drags reach the views below instead.
#include <QPointingDevice>

namespace zorva {

enum class ScrollDragDevice { touch, mouse, trackpad, stylus, invertedStylus, unknown };

struct ScrollBehavior {
  bool touch = true, mouse = true, trackpad = true, stylus = true, invertedStylus = true, unknown = true;

  bool allows(ScrollDragDevice d) const;
  // The drag device of a pointer event's device.
  static ScrollDragDevice deviceOf(const QPointingDevice* device);
};

// Every device drags: lists scroll by dragging with the mouse too.
inline constexpr ScrollBehavior kMouseEnabledScrollBehavior{};
// Mouse and touch drags go to the map under the view.
inline constexpr ScrollBehavior kMapInteractionScrollBehavior{false, false, true, true, true, true};

}  // namespace zorva
