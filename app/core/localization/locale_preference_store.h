#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>
#include <QString>

#include "platform/state/provider.h"

namespace zorva {

// The part of the preferences store that the locale choice uses: text
// values under the keys "locale" and "pending_backend_sync_locale". The
// application wires it to its preferences file; reads answer at once, writes
// complete when stored and throw when the store fails.
class LocalePreferenceStore {
 public:
  virtual ~LocalePreferenceStore() = default;
  virtual std::optional<QString> readString(const QString& key) const = 0;
  virtual QCoro::Task<void> writeString(const QString& key, const QString& value) = 0;
  virtual QCoro::Task<void> remove(const QString& key) = 0;
};

// Not wired by default: reading it fails until the application overrides it
// with the real preferences store.
extern const Provider<std::shared_ptr<LocalePreferenceStore>> localePreferenceStoreProvider;

}  // namespace zorva
