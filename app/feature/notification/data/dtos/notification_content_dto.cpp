#include "feature/notification/data/dtos/notification_content_dto.h"

namespace zorva {

QString NotificationContentDto::toString() const {
  return "NotificationContentDto(zhHans: " + zhHans + ", en: " + en + ", zhHant: " + zhHant + ", ru: " + ru +
         ")";
}

NotificationContentDto NotificationContentDto::fromJson(const json::Json& j) {
  json::requireObject(j, "notification content");
  // Shown on one line in the popover and wrapped in the list: cut like a
  // line, line breaks kept.
  const auto text = [&j](const char* key) { return json::requireBodyText(j, key, json::kLineTextLimit); };
  return {text("zhHans"), text("en"), text("zhHant"), text("ru")};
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
