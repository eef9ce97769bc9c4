#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/model/enums.h"
#include "core/util/lat_lng_utils.h"
#include "feature/node/data/models/node_model.h"

namespace zorva {

// The nodes of one city or one country, drawn as one map marker and listed as
// one row. Rebuilt from scratch for every node list.
class NodeGroup {
 public:
  struct CityArgs {
    QString city;
    LatLng coordinates;
    QString country;
    std::vector<NodeModel> nodes;
    NodeStatusColor status = NodeStatusColor::grey;
  };
  struct CountryArgs {
    LatLng coordinates;
    QString country;
    std::vector<NodeModel> nodes;
    NodeStatusColor status = NodeStatusColor::grey;
  };

  // NodeGroup::city({.city = ..., .coordinates = ..., ...})
  static NodeGroup city(CityArgs args);
  // A country group has no city.
  static NodeGroup country(CountryArgs args);

  const std::optional<QString>& city() const { return city_; }
  const QString& country() const { return country_; }
  const LatLng& coordinates() const { return coordinates_; }
  const std::vector<NodeModel>& nodes() const { return nodes_; }
  NodeStatusColor status() const { return status_; }
  int totalNode() const { return static_cast<int>(nodes_.size()); }

  bool operator==(const NodeGroup&) const = default;
  QString toString() const;

 private:
  NodeGroup() = default;

  std::optional<QString> city_;
  QString country_;
  LatLng coordinates_;
  std::vector<NodeModel> nodes_;
  NodeStatusColor status_ = NodeStatusColor::grey;
};

// green when any member is green, else yellow when any is yellow, else grey.
NodeStatusColor bestNodeStatus(const std::vector<NodeModel>& nodes);

// One group per (country code, city) in order of first appearance, members in
// list order: same-named cities of two countries stay apart. The group sits at
// its first member's point; when that cannot be read, at the member's country
// centre, and `onUnreadableCoordinates` hears of that member.
std::vector<NodeGroup> groupNodesByCity(
    const std::vector<NodeModel>& nodes,
    const std::function<void(const NodeModel&)>& onUnreadableCoordinates = {});

// One group per country code in order of first appearance, always at the
// country's centre.
std::vector<NodeGroup> groupNodesByCountry(const std::vector<NodeModel>& nodes);

}  // namespace zorva
