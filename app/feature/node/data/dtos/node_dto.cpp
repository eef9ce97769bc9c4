/*
 * Moves one node record between JSON and its struct and prints it as text. Reading goes through
 * the json_reading helpers, which end a bad object with an exception, so a caller gets either a
 * filled record or none. Writing goes the other way under the same twelve keys, with enums as
 * their wire names.
 */
#include "feature/node/data/dtos/node_dto.h"

#include <QStringList>

#include "feature/node/data/dtos/json_reading.h"

namespace zorva {

namespace jr = json_reading;

QString NodeDto::toString() const {
  QStringList tagTexts;
  for (NodeTag t : tags) tagTexts << enumText(t);
  // Each template numbers its places from %1, so a field moved from one to the other needs new
  // numbers in both.
  return QStringLiteral(
             "NodeDto(city: %1, color: %2, countryCode: %3, countryName: %4, id: %5, latitude: %6, "
             "lineType: %7, longitude: %8, name: %9, ")
             .arg(city, enumText(color), countryCode, countryName, QString::number(id), latitude,
                  enumText(lineType), longitude, name) +
         QStringLiteral("subdivision: %1, tags: [%2], userAvailableScore: %3)")
             .arg(subdivision, tagTexts.join(", "), QString::number(userAvailableScore));
}

NodeDto NodeDto::fromJson(const nlohmann::json& json) {
  jr::requireObject(json, "NodeDto");
  NodeDto d;
  d.city = jr::requiredText(json, "city");
  d.color = jr::requiredEnum<NodeStatusColor>(json, "color");
  d.countryCode = jr::requiredId(json, "countryCode");
  d.countryName = jr::requiredText(json, "countryName");
  d.id = jr::requiredInt(json, "id");
  d.latitude = jr::requiredText(json, "latitude");
  d.lineType = jr::requiredEnum<LineType>(json, "lineType");
  d.longitude = jr::requiredText(json, "longitude");
  d.name = jr::requiredText(json, "name");
  d.subdivision = jr::requiredText(json, "subdivision");
  // Order and duplicates are kept, and an empty list leaves tags empty.
  for (const QString& tag : jr::requiredTextList(json, "tags"))
    d.tags.push_back(jr::enumFromText<NodeTag>(tag, "tags"));
  d.userAvailableScore = jr::requiredInt(json, "userAvailableScore");
  return d;
}

nlohmann::ordered_json NodeDto::toJson() const {
  // Built as an array from the start: a default value is null, and a node without tags would then
  // write null instead of [].
  nlohmann::ordered_json tagList = nlohmann::ordered_json::array();
  for (NodeTag t : tags) tagList.push_back(wireName(t).toStdString());
  return {{"city", city.toStdString()},
          {"color", wireName(color).toStdString()},
          {"countryCode", countryCode.toStdString()},
          {"countryName", countryName.toStdString()},
          {"id", id},
          {"latitude", latitude.toStdString()},
          {"lineType", wireName(lineType).toStdString()},
          {"longitude", longitude.toStdString()},
          {"name", name.toStdString()},
          {"subdivision", subdivision.toStdString()},
          {"tags", tagList},
          {"userAvailableScore", userAvailableScore}};
}

}  // namespace zorva
