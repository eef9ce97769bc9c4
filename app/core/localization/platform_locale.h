#pragma once

#include <optional>

#include <QString>

#include "i18n/app_locale.h"

namespace zorva {

// A locale as the platform reports it: language, optional script and
// region, as written (no case folding, no likely-subtag guessing).
struct PlatformLocale {
  QString languageCode;
  std::optional<QString> scriptCode;
  std::optional<QString> countryCode;

  // Parses "zh-Hant-TW", "zh_TW", "en"; an empty or malformed tag gives a
  // locale with an empty language.
  static PlatformLocale parse(const QString& tag);
  // The platform locale of an interface locale: "zh" with script "hans".
  static PlatformLocale of(AppLocale locale);

  // Deprecated codes replaced by their current ones ("iw" -> "he").
  QString canonicalLanguageCode() const;
  std::optional<QString> canonicalCountryCode() const;

  bool operator==(const PlatformLocale&) const = default;
};

}  // namespace zorva
