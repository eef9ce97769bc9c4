/*
 * Keeps the applied interface language next to the one picked on screen, so an unsaved choice is
 * simply a difference between the two fields.
 */
#pragma once

#include <QString>

#include "i18n/app_locale.h"

namespace zorva {

struct LanguageSettingsState {
  AppLocale currentLocale = AppLocale::zhHans;
  AppLocale selectedLocale = AppLocale::zhHans;
  bool isChangingLocale = false;

  // The busy flag counts too: equal locales with a different isChangingLocale make unequal states.
  bool operator==(const LanguageSettingsState&) const = default;
  // A choice on the screen that is not applied yet.
  bool hasUnsavedChange() const { return selectedLocale != currentLocale; }
  QString toString() const {
    // The zorva:: prefix is needed, as this member function hides the free toString for locales.
    return "LanguageSettingsState(currentLocale: " + zorva::toString(currentLocale) +
           ", selectedLocale: " + zorva::toString(selectedLocale) +
           ", isChangingLocale: " + (isChangingLocale ? QStringLiteral("true") : QStringLiteral("false")) +
           ")";
  }
};

}  // namespace zorva
