/*
 * Drops the stored language and its pending backend push from shared preferences.
 */
#include "feature/localization/locale_preferences.h"

#include <stdexcept>

#include "core/preferences/shared_preferences_provider.h"

namespace zorva {

QCoro::Task<> LocalePreferences::resetToDeviceLocale(ProviderContainer& container) {
  auto store = co_await readFuture(container, sharedPreferencesProvider);
  // A failed first removal throws at once, leaving the second key untouched.
  if (!store->remove("locale") || !store->remove("pending_backend_sync_locale"))
    throw std::runtime_error("cannot remove the stored locale");
}

}  // namespace zorva
