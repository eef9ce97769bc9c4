#pragma once

#include <QString>

#include "core/data/json_fields.h"

namespace zorva {

// A notification's text in the four interface languages; all four required.
struct NotificationContentDto {
  QString zhHans;
  QString en;
  QString zhHant;
  QString ru;

  bool operator==(const NotificationContentDto&) const = default;
  QString toString() const;
  // Throws std::invalid_argument unless all four are texts.
  static NotificationContentDto fromJson(const json::Json& j);
  // Keys zhHans, en, zhHant, ru in this order.
  json::OrderedJson toJson() const;
};

}  // namespace zorva
