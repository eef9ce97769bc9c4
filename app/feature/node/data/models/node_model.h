#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/database/tables/node_table.h"
#include "core/model/enums.h"
#include "core/util/lat_lng_utils.h"
#include "feature/node/data/dtos/node_dto.h"

namespace zorva {

// One server location of the lines list. `id` is the line id: the same number
// keys the node's server, its table row and the "active_node_id" preference;
// an id below 1 is a placeholder for a line that came without one.
struct NodeModel {
  std::int64_t id = 0;
  QString name;
  QString city;
  QString countryCode;
  QString countryName;
  QString subdivision;
  QString latitude;   // decimal degrees as sent; may be unreadable
  QString longitude;  // decimal degrees as sent; may be unreadable
  LineType lineType = LineType::standard;
  NodeStatusColor color = NodeStatusColor::green;
  std::vector<NodeTag> tags;
  std::int64_t userAvailableScore = 0;  // carried, never interpreted

  bool operator==(const NodeModel&) const = default;
  std::size_t hashCode() const;
  QString toString() const;
  nlohmann::ordered_json toJson() const;

  // Throws std::invalid_argument("Unknown tag: ...") for a stored tag text
  // that names no tag.
  static NodeModel fromNode(const db::Node& row);
  // A node of the lines answer under the id the repository chose; the route
  // type's tag (relay or direct) is appended to the line's own tags.
  static NodeModel fromDto(const NodeDto& dto, std::int64_t id, RouteType routeType);
  // Every column set; both time stamps are the local time of the call.
  db::NodesCompanion toCompanion() const;

  // Display texts of the tags, in order (the same in every language).
  QStringList tagDesc() const;
  // The node's own point when both texts read as a valid position, else the
  // centre of its country.
  LatLng coordinates() const;
  // A real line that is not busy.
  bool isConnectable() const { return id >= 1 && color != NodeStatusColor::grey; }
};

// The display text of one tag.
QString tagDescription(NodeTag tag);

}  // namespace zorva

template <>
struct std::hash<zorva::NodeModel> {
  std::size_t operator()(const zorva::NodeModel& n) const { return n.hashCode(); }
};
