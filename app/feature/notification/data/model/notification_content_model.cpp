/*
 * Moves the four-language text between the network object, the model and the string kept in the
 * content column. Both database directions pass through NotificationContentDto, so stored text
 * follows the same keys and checks as received text.
 */
#include "feature/notification/data/model/notification_content_model.h"

namespace zorva {

QString NotificationContentModel::toString() const {
  return "NotificationContentModel(zhHans: " + zhHans + ", en: " + en + ", zhHant: " + zhHant +
         ", ru: " + ru + ")";
}

NotificationContentModel NotificationContentModel::fromDto(const NotificationContentDto& dto) {
  return {dto.zhHans, dto.en, dto.zhHant, dto.ru};
}

std::string NotificationContentModel::toDatabaseJson() const {
  return NotificationContentDto{zhHans, en, zhHant, ru}.toJson().dump();
}

NotificationContentModel NotificationContentModel::fromDatabaseJson(const std::string& text) {
  json::Json parsed;
  try {
    parsed = json::Json::parse(text);
  } catch (const std::exception& e) {
    // Broken syntax is rethrown as the type the field checks use, so callers handle both alike.
    throw std::invalid_argument(std::string("notification content is not JSON: ") + e.what());
  }
  return fromDto(NotificationContentDto::fromJson(parsed));
}

// The reference points into this object and must not outlive it.
const QString& NotificationContentModel::textFor(AppLocale locale) const {
  switch (locale) {
    case AppLocale::zhHans:
      return zhHans;
    case AppLocale::en:
      return en;
    case AppLocale::ru:
      return ru;
    case AppLocale::zhHant:
      return zhHant;
  }
  return en;
}

}  // namespace zorva
