#include "feature/notification/data/dtos/notification_content_dto.h"

namespace zorva {

QString NotificationContentDto::toString() const {
  return "NotificationContentDto(zhHans: " + zhHans + ", en: " + en + ", zhHant: " + zhHant + ", ru: " + ru +
         ")";
}

NotificationContentDto NotificationContentDto::fromJson(const json::Json& j) {
  json::requireObject(j, "notification content");
  return {json::requireString(j, "zhHans"), json::requireString(j, "en"), json::requireString(j, "zhHant"),
          json::requireString(j, "ru")};
}

json::OrderedJson NotificationContentDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["zhHans"] = json::str(zhHans);
  o["en"] = json::str(en);
  o["zhHant"] = json::str(zhHant);
  o["ru"] = json::str(ru);
  return o;
}

}  // namespace zorva
