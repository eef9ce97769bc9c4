#pragma once

#include <QString>

#include "feature/notification/data/dtos/notification_content_dto.h"
#include "i18n/app_locale.h"

namespace zorva {

// The four texts of a notification; the stored form of the content column.
struct NotificationContentModel {
  QString zhHans;
  QString en;
  QString zhHant;
  QString ru;

  bool operator==(const NotificationContentModel&) const = default;
  QString toString() const;

  static NotificationContentModel fromDto(const NotificationContentDto& dto);
  // Compact JSON with the keys zhHans, en, zhHant, ru in this order.
  std::string toDatabaseJson() const;
  // Throws std::invalid_argument unless the text is an object holding all
  // four as texts; other keys are ignored.
  static NotificationContentModel fromDatabaseJson(const std::string& text);
  // The text of that interface language; no fallback, an empty text stays empty.
  const QString& textFor(AppLocale locale) const;
};

}  // namespace zorva
