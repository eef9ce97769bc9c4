/*
 * Splits a node list into map groups by city or by country. Both grouping functions let bucket
 * collect the members, rate them with bestNodeStatus, pick a point and hand the result to the
 * matching NodeGroup factory. They differ in the key and the point: a city group tries its first
 * member's own coordinates, a country group takes the country's centre straight away.
 */
#include "feature/node/data/models/node_group.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "feature/node/data/models/country_coordinates.h"

namespace zorva {

NodeGroup NodeGroup::city(CityArgs args) {
  NodeGroup g;
  g.city_ = std::move(args.city);
  g.coordinates_ = args.coordinates;
  g.country_ = std::move(args.country);
  g.nodes_ = std::move(args.nodes);
  g.status_ = args.status;
  return g;
}

// city_ stays unset, which tells a country group from a city group whose name is empty.
NodeGroup NodeGroup::country(CountryArgs args) {
  NodeGroup g;
  g.coordinates_ = args.coordinates;
  g.country_ = std::move(args.country);
  g.nodes_ = std::move(args.nodes);
  g.status_ = args.status;
  return g;
}

QString NodeGroup::toString() const {
  QStringList members;
  for (const NodeModel& n : nodes_) members << n.toString();
  // QString::number writes six significant digits by default, so a longitude of 113.264385 prints
  // as 113.264.
  return QStringLiteral(
             "NodeGroup._(city: %1, country: %2, coordinates: LatLng(%3, %4), nodes: [%5], status: %6)")
      .arg(city_ ? *city_ : QStringLiteral("null"), country_, QString::number(coordinates_.latitude),
           QString::number(coordinates_.longitude), members.join(", "), enumText(status_));
}

// Green ends the search at once; yellow is only remembered, because a later node may still be
// green. Grey, yellow, grey gives yellow, and an empty list gives grey.
NodeStatusColor bestNodeStatus(const std::vector<NodeModel>& nodes) {
  bool yellow = false;
  for (const NodeModel& n : nodes) {
    if (n.color == NodeStatusColor::green) return NodeStatusColor::green;
    yellow = yellow || n.color == NodeStatusColor::yellow;
  }
  return yellow ? NodeStatusColor::yellow : NodeStatusColor::grey;
}

namespace {

// Groups in order of first appearance of their key.
template <typename Key>
std::vector<std::vector<NodeModel>> bucket(const std::vector<NodeModel>& nodes, Key keyOf) {
  // A vector of pairs keeps the order of first appearance, which a sorted map would lose. The
  // front() call sits inside decltype and is not run, so an empty list is fine.
  std::vector<std::pair<decltype(keyOf(nodes.front())), std::vector<NodeModel>>> buckets;
  for (const NodeModel& n : nodes) {
    auto key = keyOf(n);
    auto it = std::find_if(buckets.begin(), buckets.end(), [&](const auto& b) { return b.first == key; });
    if (it == buckets.end()) {
      // A bucket is created together with its first node, so none is empty and callers may use
      // front().
      buckets.push_back({std::move(key), {n}});
    } else {
      it->second.push_back(n);
    }
  }
  std::vector<std::vector<NodeModel>> out;
  out.reserve(buckets.size());
  for (auto& b : buckets) out.push_back(std::move(b.second));
  return out;
}

}  // namespace

std::vector<NodeGroup> groupNodesByCity(
    const std::vector<NodeModel>& nodes,
    const std::function<void(const NodeModel&)>& onUnreadableCoordinates) {
  std::vector<NodeGroup> groups;
  // Keyed on the country too: one marker must not hold two countries' cities
  // of the same name, placed at the first one's point and filtered by its country.
  for (auto& members :
       bucket(nodes, [](const NodeModel& n) { return std::make_pair(n.countryCode, n.city); })) {
    const NodeModel& first = members.front();
    LatLng point;
    // Later members are not tried: when the first one cannot be read, the group goes to the
    // country's centre even if the second could be.
    if (auto p = tryParseLatLng(first.latitude, first.longitude)) {
      point = *p;
    } else {
      if (onUnreadableCoordinates) onUnreadableCoordinates(first);
      point = CountryCoordinates::getCoordinatesByCountry(first.countryCode);
    }
    // Rated before the members are moved out below; the emptied list would rate as grey.
    const NodeStatusColor status = bestNodeStatus(members);
    groups.push_back(NodeGroup::city({.city = first.city,
                                      .coordinates = point,
                                      .country = first.countryCode,
                                      .nodes = std::move(members),
                                      .status = status}));
  }
  return groups;
}

std::vector<NodeGroup> groupNodesByCountry(const std::vector<NodeModel>& nodes) {
  std::vector<NodeGroup> groups;
  for (auto& members : bucket(nodes, [](const NodeModel& n) { return n.countryCode; })) {
    const QString country = members.front().countryCode;
    const NodeStatusColor status = bestNodeStatus(members);
    groups.push_back(NodeGroup::country({.coordinates = CountryCoordinates::getCoordinatesByCountry(country),
                                         .country = country,
                                         .nodes = std::move(members),
                                         .status = status}));
  }
  return groups;
}

}  // namespace zorva
