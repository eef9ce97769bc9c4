/*
 * Builds the node model from a table row or a backend record and turns it back into a row, JSON,
 * text, a hash or a map point. Tags are a list in memory and a single text in the table, split by
 * parseNodeTags and joined by joinNodeTags. The route tag is added in fromDto alone; after that it
 * is stored and read like the others.
 */
#include "feature/node/data/models/node_model.h"

#include <QDateTime>
#include <QHash>

#include "core/model/node_tags.h"
#include "feature/node/data/models/country_coordinates.h"

namespace zorva {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
QString text(const std::string& s) { return QString::fromStdString(s); }

// The shifted seed makes the result depend on order, so equal texts in two fields do not cancel
// out as they would with a plain XOR.
void mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

// There is no default case, so a compiler that warns about unhandled enum values can point at a
// tag added later; until it gets a case, such a tag shows its enum name.
QString tagDescription(NodeTag tag) {
  switch (tag) {
    case NodeTag::amazonPrimeVideo:
      return QStringLiteral("Amazon Prime Video");
    case NodeTag::bilibili:
      return QStringLiteral("Bilibili");
    case NodeTag::chatGpt:
      return QStringLiteral("ChatGPT");
    case NodeTag::disney:
      return QStringLiteral("Disney");
    case NodeTag::gemini:
      return QStringLiteral("Gemini");
    case NodeTag::hbo:
      return QStringLiteral("HBO");
    case NodeTag::hulu:
      return QStringLiteral("Hulu");
    case NodeTag::myTvSuper:
      return QStringLiteral("MyTV Super");
    case NodeTag::netflix:
      return QStringLiteral("Netflix");
    case NodeTag::newBing:
      return QStringLiteral("New Bing");
    case NodeTag::youtube:
      return QStringLiteral("YouTube");
    case NodeTag::relay:
      return QStringLiteral("Relay");
    case NodeTag::direct:
      return QStringLiteral("Direct");
  }
  return enumName(tag);
}

// Takes in the same twelve fields that operator== compares. Leaving one out would only add
// collisions, but feeding in anything operator== ignores could make equal nodes hash apart.
std::size_t NodeModel::hashCode() const {
  std::size_t h = 0;
  mix(h, std::hash<std::int64_t>{}(id));
  for (const QString* s : {&name, &city, &countryCode, &countryName, &subdivision, &latitude, &longitude})
    mix(h, qHash(*s));
  mix(h, static_cast<std::size_t>(lineType));
  mix(h, static_cast<std::size_t>(color));
  for (NodeTag t : tags) mix(h, static_cast<std::size_t>(t) + 1);
  mix(h, std::hash<std::int64_t>{}(userAvailableScore));
  return h;
}

QString NodeModel::toString() const {
  QStringList tagTexts;
  for (NodeTag t : tags) tagTexts << enumText(t);
  return QStringLiteral(
             "NodeModel(id: %1, name: %2, city: %3, countryCode: %4, countryName: %5, subdivision: %6, "
             "latitude: %7, longitude: %8, lineType: %9, color: %10, tags: [%11], userAvailableScore: %12)")
      .arg(QString::number(id), name, city, countryCode, countryName, subdivision, latitude, longitude,
           enumText(lineType))
      .arg(enumText(color), tagTexts.join(", "), QString::number(userAvailableScore));
}

nlohmann::ordered_json NodeModel::toJson() const {
  nlohmann::ordered_json tagList = nlohmann::ordered_json::array();
  for (NodeTag t : tags) tagList.push_back(utf8(wireName(t)));
  return {{"id", id},
          {"name", utf8(name)},
          {"city", utf8(city)},
          {"countryCode", utf8(countryCode)},
          {"countryName", utf8(countryName)},
          {"subdivision", utf8(subdivision)},
          {"latitude", utf8(latitude)},
          {"longitude", utf8(longitude)},
          {"lineType", utf8(wireName(lineType))},
          {"color", utf8(wireName(color))},
          {"tags", tagList},
          {"userAvailableScore", userAvailableScore}};
}

NodeModel NodeModel::fromNode(const db::Node& row) {
  NodeModel n;
  n.id = row.id;
  n.name = text(row.name);
  n.city = text(row.city);
  n.countryCode = text(row.countryCode);
  n.countryName = text(row.countryName);
  n.subdivision = text(row.subdivision);
  n.latitude = text(row.latitude);
  n.longitude = text(row.longitude);
  n.lineType = row.lineType;
  n.color = row.color;
  // Unlike fromDto, this adds no route tag, since toCompanion stores it with the rest.
  n.tags = parseNodeTags(text(row.tags));
  n.userAvailableScore = row.userAvailableScore;
  return n;
}

NodeModel NodeModel::fromDto(const NodeDto& dto, std::int64_t id, RouteType routeType) {
  NodeModel n;
  // dto.id is not used: it is the backend's node number, while this model is keyed by the line id
  // passed in.
  n.id = id;
  n.name = dto.name;
  n.city = dto.city;
  n.countryCode = dto.countryCode;
  n.countryName = dto.countryName;
  n.subdivision = dto.subdivision;
  n.latitude = dto.latitude;
  n.longitude = dto.longitude;
  n.lineType = dto.lineType;
  n.color = dto.color;
  n.tags = dto.tags;
  // Goes last, after the line's own tags: netflix on a relay route gives netflix, relay. Any route
  // type other than relay counts as direct.
  n.tags.push_back(routeType == RouteType::relay ? NodeTag::relay : NodeTag::direct);
  n.userAvailableScore = dto.userAvailableScore;
  return n;
}

db::NodesCompanion NodeModel::toCompanion() const {
  // Read once so that both stamps are equal. The model carries no creation time, so createdAt is
  // new at each call, even for a node that came from the table.
  const QDateTime now = QDateTime::currentDateTime();
  db::NodesCompanion c;
  c.id = id;
  c.name = utf8(name);
  c.city = utf8(city);
  c.countryCode = utf8(countryCode);
  c.countryName = utf8(countryName);
  c.subdivision = utf8(subdivision);
  c.latitude = utf8(latitude);
  c.longitude = utf8(longitude);
  c.lineType = lineType;
  c.color = color;
  c.tags = utf8(joinNodeTags(tags));
  c.userAvailableScore = userAvailableScore;
  c.createdAt = now;
  c.updatedAt = now;
  return c;
}

QStringList NodeModel::tagDesc() const {
  QStringList out;
  for (NodeTag t : tags) out << tagDescription(t);
  return out;
}

LatLng NodeModel::coordinates() const {
  // Both texts must read, so a good latitude with a bad longitude also gives the centre; a country
  // code without an entry gives the point of cn.
  if (auto p = tryParseLatLng(latitude, longitude)) return *p;
  return CountryCoordinates::getCoordinatesByCountry(countryCode);
}

}  // namespace zorva
