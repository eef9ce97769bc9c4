#pragma once

#include <QString>

#include "model/enum_meta.h"
#include "platform/state/provider.h"

namespace zorva {

ZORVA_ENUM(AppLocale, zhHans, en, ru, zhHant)

// The texts of one locale, reached by dotted keys. A minimal stand-in until
// the generated tables exist: every text goes through text(), so swapping
// the tables changes nothing for callers.
class Translations {
 public:
  explicit Translations(AppLocale locale = AppLocale::zhHans) : locale_(locale) {}
  AppLocale locale() const { return locale_; }
  // The key itself when the table has no text for it.
  QString text(const QString& key) const;
  bool operator==(const Translations&) const = default;

 private:
  AppLocale locale_;
};

extern const Provider<Translations> translationsProvider;

}  // namespace zorva
