#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QList>
#include <QLocale>

#include "i18n/app_locale.h"
#include "platform/stream/stream.h"

namespace zorva {

class Translations;

// The interface locales as a list: base locale, the four values and their
// toolkit locales, in enumeration order.
class AppLocaleUtils {
 public:
  static const AppLocaleUtils& instance();

  AppLocale baseLocale() const { return AppLocale::zhHans; }
  QList<AppLocale> locales() const;
  QList<QLocale> supportedLocales() const;
};

// The process-wide current locale and one root of texts per locale, for code
// that holds no container reference. Lives until the process ends; UI thread
// only.
class LocaleSettings {
 public:
  static LocaleSettings& instance();

  // Makes the locale current; announces it when it differs.
  AppLocale setLocale(AppLocale locale);
  // The base locale until the first setLocale.
  AppLocale currentLocale() const { return current_.value_or(AppLocaleUtils::instance().baseLocale()); }
  const Translations& currentRoot() const;
  Stream<AppLocale> localeStream() const { return changes_.stream(); }

 private:
  LocaleSettings();

  std::array<std::shared_ptr<Translations>, 4> roots_;
  std::optional<AppLocale> current_;
  StreamController<AppLocale> changes_;
};

}  // namespace zorva
