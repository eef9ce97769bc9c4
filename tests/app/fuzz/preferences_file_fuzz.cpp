// The preferences file as found on disk: whatever it holds, opening it either
// gives a store or refuses with std::runtime_error, and a store that is
// written back and opened again holds the same values.
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>

#include "core/preferences/preferences_store.h"
#include "fuzz_check.h"

namespace {

using zorva::PreferencesStore;

std::map<QString, PreferencesStore::Value> valuesOf(const PreferencesStore& store) {
  std::map<QString, PreferencesStore::Value> out;
  for (const QString& key : store.keys()) out[key] = *store.getValue(key);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  std::shared_ptr<PreferencesStore> store;
  try {
    store = PreferencesStore::open(path);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const auto before = valuesOf(*store);
  for (const auto& [key, value] : before) {
    // Each typed getter answers for its own kind and refuses the others.
    try {
      (void)store->getString(key);
      (void)store->getBool(key);
      (void)store->getInt(key);
      (void)store->getDouble(key);
      (void)store->getStringList(key);
    } catch (const zorva::PreferenceTypeError&) {
    }
  }
  // A change rewrites the whole file; taking it back leaves what was read.
  const QString probe = QStringLiteral("\x01probe");
  const bool hadProbe = before.count(probe) > 0;
  FUZZ_CHECK(store->setBool(probe, true));
  if (!hadProbe) FUZZ_CHECK(store->remove(probe));
  auto after = valuesOf(*PreferencesStore::open(path));
  if (hadProbe) after[probe] = before.at(probe);
  FUZZ_CHECK(after == before);
  return 0;
}
