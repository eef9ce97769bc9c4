/*
 * Holds the settings in a map in memory and mirrors them in one JSON file. open fills the map from
 * the file, and toJson and fromJson translate single values, so their type tags must match. A
 * change is made on a copy of the map, persist writes that copy out, and only after success does
 * it become values_. Memory therefore never holds a change that failed to reach the file.
 */
#include "core/preferences/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/directories/private_files.h"

namespace zorva {
namespace {

using json = nlohmann::json;

// Each value is wrapped with a tag naming its kind, so that loading can restore the same variant
// alternative: the integer 5 becomes {"type": "int", "value": 5}.
json toJson(const PreferencesStore::Value& v) {
  return std::visit(
      [](const auto& x) -> json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, QString>) {
          return {{"type", "string"}, {"value", x.toStdString()}};
        } else if constexpr (std::is_same_v<T, bool>) {
          return {{"type", "bool"}, {"value", x}};
        } else if constexpr (std::is_same_v<T, qint64>) {
          return {{"type", "int"}, {"value", static_cast<int64_t>(x)}};
        } else if constexpr (std::is_same_v<T, double>) {
          return {{"type", "double"}, {"value", x}};
        } else {
          // Starting from an explicit array makes an empty list come out as [] and not as null.
          json list = json::array();
          for (const QString& s : x) list.push_back(s.toStdString());
          return {{"type", "stringList"}, {"value", list}};
        }
      },
      v);
}

// A missing member, a value that does not fit its tag or an unknown tag throws, which makes open
// reject the whole file.
PreferencesStore::Value fromJson(const json& j) {
  const std::string type = j.at("type").get<std::string>();
  const json& v = j.at("value");
  if (type == "string") return QString::fromStdString(v.get<std::string>());
  if (type == "bool") return v.get<bool>();
  if (type == "int") {
    // A fraction, or a number beyond 64 bits, is no stored integer (and
    // converting one would be undefined).
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() &&
         v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())))
      throw std::runtime_error("preference integer out of range");
    // Only whole numbers up to 9223372036854775807 get this far; 5.0 and 9223372036854775808 were
    // both refused above.
    return static_cast<qint64>(v.get<int64_t>());
  }
  if (type == "double") return v.get<double>();
  if (type == "stringList") {
    QStringList out;
    for (const auto& s : v) out << QString::fromStdString(s.get<std::string>());
    return out;
  }
  throw std::runtime_error("unknown preference kind " + type);
}

}  // namespace

// Qt derives this location from the application's name and organisation, so those must be set
// before the call.
QString PreferencesStore::defaultFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("preferences.json");
}

std::shared_ptr<PreferencesStore> PreferencesStore::open(const QString& filePath) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  std::shared_ptr<PreferencesStore> store(new PreferencesStore(filePath));
  QFile file(filePath);
  // A missing file means an empty store; the file is first created by a successful set.
  if (!file.exists()) return store;
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(("cannot read " + filePath + ": " + file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  try {
    const json doc = json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (const auto& [key, entry] : doc.at("values").items()) {
      store->values_[QString::fromStdString(key)] = fromJson(entry);
    }
  } catch (const std::exception& e) {
    // Failing matters here: if an empty store were returned instead, the next set would replace
    // the file with that single key. An existing file of zero bytes also ends here, since it is
    // not valid JSON.
    throw std::runtime_error(("unreadable preferences file " + filePath + ": " + e.what()).toStdString());
  }
  return store;
}

QStringList PreferencesStore::keys() const {
  QStringList out;
  for (const auto& [k, v] : values_) out << k;
  return out;
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Kinds are matched exactly, so a key stored as the integer 3 throws and is not read as 3.0.
  if (auto* d = std::get_if<double>(&it->second)) return *d;
  throw PreferenceTypeError(("preference " + key + " is not of type double").toStdString());
}

std::optional<PreferencesStore::Value> PreferencesStore::getValue(const QString& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Rewrites the whole file on every call, even for an unchanged value. A key may change its kind
// this way, after which the getter for the old kind throws.
bool PreferencesStore::set(const QString& key, Value v) {
  auto next = values_;
  next[key] = std::move(v);
  if (!persist(next)) return false;
  values_ = std::move(next);
  return true;
}

bool PreferencesStore::remove(const QString& key) {
  // Nothing to remove counts as success and leaves the file untouched.
  if (!values_.count(key)) return true;
  auto next = values_;
  next.erase(key);
  if (!persist(next)) return false;
  values_ = std::move(next);
  return true;
}

// Takes the map as a parameter because values_ must still hold the old contents while the write
// can fail.
bool PreferencesStore::persist(const std::map<QString, Value>& values) const {
  json doc = {{"version", 1}, {"values", json::object()}};
  for (const auto& [k, v] : values) doc["values"][k.toStdString()] = toJson(v);
  const std::string text = doc.dump(2);
  try {
    // The directory has to exist first, because QSaveFile creates its temporary file beside the
    // target.
    createPrivateDirectories(QFileInfo(path_).absolutePath());
  } catch (const std::exception&) {
    return false;
  }
  QSaveFile out(path_);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // The temporary file that replaces the store is made with the umask's
  // mode; narrow it before anything is written into it.
  if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    out.cancelWriting();
    return false;
  }
  // A short count or -1 means the text is incomplete; cancelling keeps it from replacing the
  // previous file.
  if (out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
    out.cancelWriting();
    return false;
  }
  // Only this step puts the new file in place of the old one, and its result decides whether the
  // change counts.
  return out.commit();
}

}  // namespace zorva
