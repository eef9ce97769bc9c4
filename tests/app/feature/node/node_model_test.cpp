/*
 * Tests the node model and what is built on it: conversion to and from database rows, text and
 * JSON forms, coordinates, and grouping by city or country. Nothing touches a database; rows are
 * filled by hand. The grouping tests rely on the country table as the fallback for nodes whose own
 * position cannot be read. A last test compares the stored enumeration names with those of the
 * shared enumerations.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "core/database/stored_enums.h"
#include "feature/node/data/models/country_coordinates.h"
#include "feature/node/data/models/node_group.h"
#include "feature/node/data/models/node_model.h"

namespace zorva {
namespace {

// The position is passed as text, as the model keeps it, so tests can hand in values that are no
// numbers. The default 10.5/20.25 is a readable position.
NodeModel node(std::int64_t id, QString city, QString country, NodeStatusColor color = NodeStatusColor::green,
               QString lat = "10.5", QString lng = "20.25") {
  NodeModel n;
  n.id = id;
  n.name = "Node " + QString::number(id);
  n.city = std::move(city);
  n.countryCode = std::move(country);
  n.countryName = "Country";
  n.subdivision = "Region";
  n.latitude = std::move(lat);
  n.longitude = std::move(lng);
  n.lineType = LineType::pro;
  n.color = color;
  n.tags = {NodeTag::netflix, NodeTag::relay};
  n.userAvailableScore = 42;
  return n;
}

// Sets only the id and the tags; the other columns keep their defaults, as the tag tests do not
// look at them.
db::Node rowWithTags(std::string tags) {
  db::Node row;
  row.id = 7;
  row.tags = std::move(tags);
  return row;
}

TEST(NodeModel, TagsReadFromTheRowByValueNameIgnoringCase) {
  EXPECT_TRUE(NodeModel::fromNode(rowWithTags("")).tags.empty());
  // Splitting at the commas gives five pieces, three of them empty; these are skipped and two tags
  // remain, in their order.
  EXPECT_EQ(NodeModel::fromNode(rowWithTags(",netflix,,Relay,")).tags,
            (std::vector<NodeTag>{NodeTag::netflix, NodeTag::relay}));
  EXPECT_EQ(NodeModel::fromNode(rowWithTags("NETFLIX")).tags, std::vector<NodeTag>{NodeTag::netflix});
  try {
    NodeModel::fromNode(rowWithTags("NETFLIX_X"));
    FAIL() << "an unknown tag must fail the row";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown tag: NETFLIX_X");
  }
}

// Takes a node to its companion and back. The id is negative and the two tags differ from the
// helper's, so defaults cannot hide a lost value.
TEST(NodeModel, RowRoundTripKeepsEveryFieldAndTagOrder) {
  NodeModel n = node(-3, "Tokyo", "JP", NodeStatusColor::yellow);
  n.tags = {NodeTag::chatGpt, NodeTag::direct};
  const db::NodesCompanion c = n.toCompanion();
  EXPECT_EQ(c.tags.value(), "chatGpt,direct");
  EXPECT_EQ(c.lineType.value(), LineType::pro);
  ASSERT_TRUE(c.createdAt.present());
  // Both times must be the same value, so a fresh row does not look updated after its creation.
  EXPECT_EQ(c.createdAt.value(), c.updatedAt.value());

  // Plays the part of the database by copying each written value into a row. A field added to the
  // model has to be copied here too, or the round trip does not cover it.
  db::Node row;
  row.id = c.id.value();
  row.name = c.name.value();
  row.city = c.city.value();
  row.countryCode = c.countryCode.value();
  row.countryName = c.countryName.value();
  row.subdivision = c.subdivision.value();
  row.latitude = c.latitude.value();
  row.longitude = c.longitude.value();
  row.lineType = c.lineType.value();
  row.color = c.color.value();
  row.tags = c.tags.value();
  row.userAvailableScore = c.userAvailableScore.value();
  EXPECT_EQ(NodeModel::fromNode(row), n);
}

TEST(NodeModel, EqualityHashTextAndJson) {
  NodeModel a = node(1, "Paris", "FR");
  NodeModel b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<NodeModel>{}(a), std::hash<NodeModel>{}(b));
  // The same two tags the other way round: the list is compared in order, not as a set.
  b.tags = {NodeTag::relay, NodeTag::netflix};
  EXPECT_NE(a, b) << "tag order counts";

  EXPECT_EQ(a.toString(),
            "NodeModel(id: 1, name: Node 1, city: Paris, countryCode: FR, countryName: Country, subdivision: "
            "Region, latitude: 10.5, longitude: 20.25, lineType: LineType.pro, color: NodeStatusColor.green, "
            "tags: [NodeTag.netflix, NodeTag.relay], userAvailableScore: 42)");
  // Compares the dumped text, so the order of the keys counts too. Enumerations appear in the
  // spelling of the answer, PRO and GREEN, while toString above uses the value names; coordinates
  // stay texts.
  EXPECT_EQ(
      a.toJson().dump(),
      R"({"id":1,"name":"Node 1","city":"Paris","countryCode":"FR","countryName":"Country",)"
      R"("subdivision":"Region","latitude":"10.5","longitude":"20.25","lineType":"PRO","color":"GREEN",)"
      R"("tags":["NETFLIX","RELAY"],"userAvailableScore":42})");
  EXPECT_EQ(a.tagDesc(), (QStringList{"Netflix", "Relay"}));
  NodeModel all = a;
  // Takes each tag in declaration order, so a new or moved tag changes the expected text below.
  all.tags = enumValues<NodeTag>();
  EXPECT_EQ(all.tagDesc().join(" "),
            "Amazon Prime Video Bilibili ChatGPT Disney Gemini HBO Hulu MyTV Super Netflix New Bing YouTube "
            "Relay Direct");
}

// Both conditions must hold. Ids 0 and -2 fail even when green, and id 5 fails because it is grey;
// yellow still allows a connection.
TEST(NodeModel, ConnectableOnlyWithARealIdAndNotBusy) {
  struct Case {
    std::int64_t id;
    NodeStatusColor color;
    bool connectable;
  };
  const Case cases[] = {{0, NodeStatusColor::green, false},
                        {-2, NodeStatusColor::green, false},
                        {5, NodeStatusColor::grey, false},
                        {1, NodeStatusColor::yellow, true},
                        {9, NodeStatusColor::green, true}};
  for (const auto& c : cases)
    EXPECT_EQ(node(c.id, "X", "us", c.color).isConnectable(), c.connectable) << c.id;
}

TEST(NodeModel, CoordinatesFallBackToTheCountryCentre) {
  // Asked for in lower case, while the nodes below carry "GB", so the fallback has to ignore case
  // as well.
  const LatLng gb = CountryCoordinates::getCoordinatesByCountry("gb");
  struct Case {
    QString lat, lng;
    LatLng expected;
  };
  // The limits themselves are valid: 90/-180 is kept, 91 is not. One bad half discards the pair,
  // so "10"/"east" gives the country centre and not a mixture. "nan" is listed because number
  // parsers may accept it, though it is no position.
  const Case cases[] = {{"91", "10", gb},
                        {"10", "east", gb},
                        {"", "", gb},
                        {"90", "-180", {90, -180}},
                        {"-12.5", "33.25", {-12.5, 33.25}},
                        {"nan", "1", gb}};
  for (const auto& c : cases) {
    const LatLng p = node(1, "London", "GB", NodeStatusColor::green, c.lat, c.lng).coordinates();
    EXPECT_EQ(p, c.expected) << c.lat.toStdString() << "," << c.lng.toStdString();
  }
}

TEST(CountryCoordinates, LookupIgnoresCaseAndFallsBackToChina) {
  const LatLng cn{35.8617, 104.1954};
  EXPECT_EQ(CountryCoordinates::values().size(), 79u);
  EXPECT_EQ(CountryCoordinates::getCoordinatesByCountry("GB"),
            CountryCoordinates::getCoordinatesByCountry("gb"));
  EXPECT_EQ(CountryCoordinates::getCoordinatesByCountry("us"), (LatLng{37.0902, -95.7129}));
  EXPECT_EQ(CountryCoordinates::getCoordinatesByCountry("Ke"), (LatLng{-1.286389, 36.817223}));
  EXPECT_EQ(CountryCoordinates::getCoordinatesByCountry("tw"), (LatLng{23.3669, 120.6988}));
  // "uk" is not in the table, as the country's code is "gb", and "USA" has three letters. They get
  // the same point as an empty code.
  for (const char* unknown : {"uk", "", "xx", "USA"})
    EXPECT_EQ(CountryCoordinates::getCoordinatesByCountry(unknown), cn) << unknown;
  // A set drops repeated codes, so its size equals the length of the table only when no code
  // occurs twice.
  std::unordered_set<std::string_view> codes;
  for (const auto& e : CountryCoordinates::values()) codes.insert(e.code);
  EXPECT_EQ(codes.size(), 79u) << "codes are unique";
}

// Groups are keyed by city and country together and come in the order of their first member:
// Springfield/us, Paris/fr, Springfield/au. A group takes its position from its first node and its
// status from the best one, green before yellow before grey.
TEST(NodeGroup, CityGroupsKeepSameNamedCitiesOfTwoCountriesApart) {
  const std::vector<NodeModel> nodes = {
      node(1, "Springfield", "us", NodeStatusColor::grey, "bad", "x"),
      node(2, "Paris", "fr", NodeStatusColor::yellow, "48.85", "2.35"),
      node(3, "Springfield", "us", NodeStatusColor::green, "39.8", "-89.6"),
      node(4, "Springfield", "au", NodeStatusColor::yellow, "-27.7", "152.9"),
      node(5, "Paris", "fr", NodeStatusColor::grey),
  };
  // Collects the ids reported by the callback. Node 1 is the only one expected, as the nodes that
  // lead the other two groups have readable positions.
  std::vector<std::int64_t> unreadable;
  const auto groups = groupNodesByCity(nodes, [&](const NodeModel& n) { unreadable.push_back(n.id); });
  ASSERT_EQ(groups.size(), 3u);

  EXPECT_EQ(groups[0].city(), std::optional<QString>("Springfield"));
  EXPECT_EQ(groups[0].country(), "us");
  EXPECT_EQ(groups[0].totalNode(), 2);
  EXPECT_EQ(groups[0].nodes()[1].id, 3);
  // The members are grey and green, so the group counts as green although the grey one comes
  // first.
  EXPECT_EQ(groups[0].status(), NodeStatusColor::green);
  EXPECT_EQ(groups[0].coordinates(), CountryCoordinates::getCoordinatesByCountry("us"))
      << "the first member's unreadable point gives the country centre, even when later ones are good";
  EXPECT_EQ(unreadable, std::vector<std::int64_t>{1});

  EXPECT_EQ(groups[1].city(), std::optional<QString>("Paris"));
  EXPECT_EQ(groups[1].status(), NodeStatusColor::yellow);
  // Node 5 has the helper's default position 10.5/20.25, which must not move the group away from
  // node 2, its first member.
  EXPECT_EQ(groups[1].coordinates(), (LatLng{48.85, 2.35}));

  EXPECT_EQ(groups[2].country(), "au");
  EXPECT_EQ(groups[2].coordinates(), (LatLng{-27.7, 152.9}));
  EXPECT_EQ(groups[2].nodes(), std::vector<NodeModel>{nodes[3]});

  // The callback may be left out.
  EXPECT_TRUE(groupNodesByCity({}).empty());
}

// Nodes 1 and 3 share "jp" with a "de" node between them, so members are gathered from the whole
// list and not just from neighbours. The nodes' own readable positions are ignored in favour of
// the country centre.
TEST(NodeGroup, CountryGroupsSitAtTheCountryCentre) {
  const std::vector<NodeModel> nodes = {node(1, "A", "jp", NodeStatusColor::grey),
                                        node(2, "B", "de", NodeStatusColor::grey),
                                        node(3, "C", "jp", NodeStatusColor::yellow)};
  const auto groups = groupNodesByCountry(nodes);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], NodeGroup::country({.coordinates = CountryCoordinates::getCoordinatesByCountry("jp"),
                                           .country = "jp",
                                           .nodes = {nodes[0], nodes[2]},
                                           .status = NodeStatusColor::yellow}));
  // A country group has no city, which its text shows as "null".
  EXPECT_FALSE(groups[0].city().has_value());
  EXPECT_EQ(groups[1].status(), NodeStatusColor::grey);
  EXPECT_TRUE(groups[1].toString().startsWith("NodeGroup._(city: null, country: de, coordinates: "));
  EXPECT_TRUE(groupNodesByCountry({}).empty());
}

// Compares names by position as well as spelling, so a value renamed or moved on one side only
// fails the test.
TEST(StoredEnums, SharedEnumerationsKeepTheirStoredNames) {
  const auto lineNames = db::enumNames<db::LineType>();
  // Equal sizes are settled first, since the loop uses one index for both lists.
  ASSERT_EQ(static_cast<int>(lineNames.size()), enumMeta<LineType>().size());
  for (std::size_t i = 0; i < lineNames.size(); ++i)
    EXPECT_EQ(QString::fromUtf8(lineNames[i].data(), lineNames[i].size()), enumMeta<LineType>().names()[i]);
  const auto colorNames = db::enumNames<db::NodeStatusColor>();
  ASSERT_EQ(static_cast<int>(colorNames.size()), enumMeta<NodeStatusColor>().size());
  for (std::size_t i = 0; i < colorNames.size(); ++i)
    EXPECT_EQ(QString::fromUtf8(colorNames[i].data(), colorNames[i].size()),
              enumMeta<NodeStatusColor>().names()[i]);
}

}  // namespace
}  // namespace zorva
