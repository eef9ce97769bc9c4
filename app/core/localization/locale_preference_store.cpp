#include "core/localization/locale_preference_store.h"

#include <stdexcept>

namespace zorva {

const Provider<std::shared_ptr<LocalePreferenceStore>> localePreferenceStoreProvider{
    "localePreferenceStoreProvider", [](Ref) -> std::shared_ptr<LocalePreferenceStore> {
      throw std::logic_error("the preferences store is not loaded");
    }};

}  // namespace zorva
