#pragma once
// The home page's layout and marker rules, as plain functions.
#include <QPointF>
#include <QSizeF>
#include <cmath>
#include <optional>
#include <vector>

#include "core/model/enums.h"
#include "feature/node/data/models/node_model.h"

namespace zorva {

constexpr double kDesktopHomeMinWidth = 960;
inline bool isDesktopHomeBody(double width) { return width >= kDesktopHomeMinWidth; }

// Cities above 3.5; a zoom that is not a number shows cities too.
inline MarkerLevel markerLevelForZoom(double zoom) {
  return std::isnan(zoom) || zoom > 3.5 ? MarkerLevel::city : MarkerLevel::country;
}

// Start of one marker's pop-in inside the 600 ms run.
constexpr int kMarkerRunMs = 600;
inline int markerPopDelayMs(int index) { return index * 20 < 150 ? index * 20 : 150; }

constexpr double kLocationMenuWidth = 250;
// Rows of 56 with 8 between them and 8 above and below, at most 345.
double desktopLocationMenuHeight(int nodeCount);
QPointF desktopLocationMenuTopLeft(QPointF anchor, QSizeF menu, QSizeF map);

// Green before yellow before grey, then premium, pro, standard; the first of
// equals keeps the list order. None without a connectable node.
std::optional<NodeModel> pickBestNode(const std::vector<NodeModel>& nodes);

}  // namespace zorva
