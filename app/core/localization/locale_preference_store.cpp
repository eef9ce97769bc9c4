/*
 * Adapts the app's preferences file to the small asynchronous interface used for locale choices.
 * Reads and writes go straight to the shared store; a refused write becomes an exception. The
 * provider builds the adapter only once the preferences have loaded.
 */
#include "core/localization/locale_preference_store.h"

#include <stdexcept>

#include "core/preferences/shared_preferences_provider.h"

namespace zorva {
namespace {

// The locale keys live in the app's preferences file like every other entry.
class PreferencesFileLocaleStore : public LocalePreferenceStore {
 public:
  explicit PreferencesFileLocaleStore(std::shared_ptr<PreferencesStore> store) : store_(std::move(store)) {}

  std::optional<QString> readString(const QString& key) const override { return store_->getString(key); }

  QCoro::Task<void> writeString(const QString& key, const QString& value) override {
    // The exception is kept in the task and reaches the caller when it awaits the result.
    if (!store_->setString(key, value)) throw std::runtime_error("preferences: cannot store " + key.toStdString());
    // The co_return makes this a coroutine, although the write itself has finished by now.
    co_return;
  }

  QCoro::Task<void> remove(const QString& key) override {
    if (!store_->remove(key)) throw std::runtime_error("preferences: cannot remove " + key.toStdString());
    co_return;
  }

 private:
  std::shared_ptr<PreferencesStore> store_;
};

}  // namespace

const Provider<std::shared_ptr<LocalePreferenceStore>> localePreferenceStoreProvider{
    "localePreferenceStoreProvider", [](Ref ref) -> std::shared_ptr<LocalePreferenceStore> {
      const auto prefs = ref.watch(sharedPreferencesProvider);
      // Until the preferences are loaded there is no store to wrap, so building fails here.
      if (!prefs.hasValue()) throw std::logic_error("the preferences store is not loaded");
      return std::make_shared<PreferencesFileLocaleStore>(*prefs.valueOrNull());
    }};

}  // namespace zorva
