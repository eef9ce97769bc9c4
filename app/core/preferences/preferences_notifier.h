#pragma once

#include <qcoro/qcorotask.h>

#include "core/preferences/preferences_entry.h"
#include "core/preferences/shared_preferences_provider.h"
#include "platform/state/notifier.h"

namespace zorva {

// The state holder of one entry: its state is the entry's current value.
template <typename T, typename S = T>
class PreferencesNotifier : public Notifier<T> {
 public:
  using Provider = NotifierProvider<PreferencesNotifier>;

  PreferencesNotifier(QString key, T defaultValue, PreferenceOptions<T, S> options)
      : key_(std::move(key)), default_(std::move(defaultValue)), options_(std::move(options)) {}

  // A kept-alive provider of one entry.
  static Provider create(QString key, T defaultValue, PreferenceOptions<T, S> options = {}) {
    const std::string name = key.toStdString();
    return Provider(name, [key, defaultValue, options] {
      return std::make_shared<PreferencesNotifier>(key, defaultValue, options);
    });
  }

  T build() override {
    const auto store = this->ref().read(sharedPreferencesProvider);
    if (!store.hasValue()) throw std::logic_error("the preferences store is not open yet");
    entry_.emplace(*store.valueOrNull(), key_, default_, options_);
    return entry_->read();
  }

  // The state follows only a write the store accepted.
  QCoro::Task<> update(T value) {
    if (entry_ && entry_->write(value)) this->setState(std::move(value));
    co_return;
  }

  // Removes the key and reads the entry again.
  QCoro::Task<> reset() {
    if (entry_) entry_->remove();
    if (this->mounted()) this->ref().invalidateSelf();
    co_return;
  }

  const PreferencesEntry<T, S>* entry() const { return entry_ ? &*entry_ : nullptr; }

 private:
  QString key_;
  T default_;
  PreferenceOptions<T, S> options_;
  std::optional<PreferencesEntry<T, S>> entry_;
};

}  // namespace zorva
