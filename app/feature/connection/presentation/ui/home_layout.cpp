/*
 * Works out where the desktop location menu goes and which node of a list to prefer. The functions
 * keep no state and depend only on their arguments.
 */
#include "feature/connection/presentation/ui/home_layout.h"

#include <algorithm>

namespace zorva {

namespace {
int colourRank(NodeStatusColor c) {
  switch (c) {
    case NodeStatusColor::green: return 0;
    case NodeStatusColor::yellow: return 1;
    default: return 2;
  }
}
int lineRank(LineType t) {
  switch (t) {
    case LineType::premium: return 3;
    case LineType::pro: return 2;
    default: return 1;
  }
}
}  // namespace

double desktopLocationMenuHeight(int n) {
  if (n <= 0) return 0;
  // Three nodes give 168 + 16 + 16 = 200; six would need 392 and get 345.
  return std::min(56.0 * n + 16 + 8.0 * (n - 1), 345.0);
}

QPointF desktopLocationMenuTopLeft(QPointF a, QSizeF menu, QSizeF map) {
  double x = a.x() + 22;
  // The menu flips to the left when it would come within 8 of the right edge: anchor 900, menu 250
  // and map 1000 give 922, then 628.
  if (x + menu.width() + 8 > map.width()) x = a.x() - menu.width() - 22;
  double y = a.y() - 14;
  if (y + menu.height() + 8 > map.height()) y = a.y() - menu.height() - 14;
  // The inner max keeps the upper bound at 8 or more when the menu is larger than the map;
  // std::clamp needs ordered bounds.
  x = std::clamp(x, 8.0, std::max(8.0, map.width() - menu.width() - 8));
  y = std::clamp(y, 8.0, std::max(8.0, map.height() - menu.height() - 8));
  return {x, y};
}

std::optional<NodeModel> pickBestNode(const std::vector<NodeModel>& nodes) {
  std::vector<NodeModel> candidates;
  for (const NodeModel& n : nodes)
    if (n.isConnectable()) candidates.push_back(n);
  if (candidates.empty()) return std::nullopt;
  // Stable, so nodes equal in colour and line keep the list order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const NodeModel& a, const NodeModel& b) {
    if (colourRank(a.color) != colourRank(b.color)) return colourRank(a.color) < colourRank(b.color);
    return lineRank(a.lineType) > lineRank(b.lineType);
  });
  return candidates.front();
}

}  // namespace zorva
