#pragma once

#include <map>
#include <optional>
#include <stdexcept>

#include "core/localization/locale_preference_store.h"
#include "platform/async/completer.h"

namespace zorva::test {

// An in-memory preferences store. With holdWrites set, writes stay pending
// until release() so tests can observe the state before a write completes.
class MemoryPreferenceStore : public LocalePreferenceStore {
 public:
  std::map<QString, QString> values;
  bool holdWrites = false;
  bool failWrites = false;
  int writes = 0;

  std::optional<QString> readString(const QString& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

  QCoro::Task<void> writeString(const QString& key, const QString& value) override {
    ++writes;
    if (holdWrites) co_await gate_.wait();
    if (failWrites) throw std::runtime_error("disk full");
    values[key] = value;
  }

  QCoro::Task<void> remove(const QString& key) override {
    values.erase(key);
    co_return;
  }

  void release() { gate_.complete(); }

 private:
  Completer<void> gate_;
};

}  // namespace zorva::test
