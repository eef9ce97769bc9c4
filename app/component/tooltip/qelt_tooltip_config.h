#pragma once
// The settings of one tooltip and its twelve placements: the side of the
// target the bubble stands on, then its alignment along that side.
#include <QMarginsF>
#include <QPointF>
#include <optional>

namespace zorva {

enum class QeltTooltipPosition {
  topLeft,
  topCenter,
  topRight,
  leftTop,
  leftCenter,
  leftBottom,
  rightTop,
  rightCenter,
  rightBottom,
  bottomLeft,
  bottomCenter,
  bottomRight,
};

struct QeltTooltipRadii {
  double topLeft = 10, topRight = 10, bottomRight = 10, bottomLeft = 10;
};

struct QeltTooltipConfig {
  QeltTooltipPosition position = QeltTooltipPosition::topCenter;
  int showDelay = 0;  // milliseconds
  int hideDelay = 0;  // the embedded variant only
  std::optional<int> autoHideDuration;
  bool showArrow = true;
  QeltTooltipRadii borderRadius;
  QMarginsF contentInsets{8, 7, 8, 7};
  QPointF offset;
};

}  // namespace zorva
