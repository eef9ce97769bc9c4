/*
 * Builds the texts for the chosen locale and rebuilds them when that locale changes.
 */
#include "core/localization/translations_provider.h"

#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"

namespace zorva {

const Provider<std::shared_ptr<const Translations>> translationsProvider{
    "translationsProvider", [](Ref ref) -> std::shared_ptr<const Translations> {
      const AppLocale locale = ref.watch(localePreferencesProvider);
      // Code that reads LocaleSettings instead of this provider must see the same language.
      LocaleSettings::instance().setLocale(locale);
      return buildTranslations(locale);
    }};

}  // namespace zorva
