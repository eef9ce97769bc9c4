#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace zorva {

// A stored value kind did not match what the reader asked for.
class PreferenceTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One JSON file of typed key-value pairs, read whole on open. Every change is
// written at once to a temporary file that then replaces the old one, so a
// crash mid-write leaves the previous file intact. Each value keeps its kind
// (text, boolean, integer, double, list of texts) on disk.
class PreferencesStore {
 public:
  using Value = std::variant<QString, bool, qint64, double, QStringList>;

  // Throws std::runtime_error when the file exists but cannot be read as a store.
  static std::shared_ptr<PreferencesStore> open(const QString& filePath);
  static QString defaultFilePath();

  const QString& filePath() const { return path_; }
  bool containsKey(const QString& key) const { return values_.count(key) > 0; }
  QStringList keys() const;

  // None when absent; PreferenceTypeError when the key holds another kind.
  std::optional<QString> getString(const QString& key) const { return get<QString>(key, "String"); }
  std::optional<bool> getBool(const QString& key) const { return get<bool>(key, "bool"); }
  std::optional<qint64> getInt(const QString& key) const { return get<qint64>(key, "int"); }
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const {
    return get<QStringList>(key, "List<String>");
  }
  std::optional<Value> getValue(const QString& key) const;

  // True when the change reached the file; false leaves the store unchanged.
  bool setString(const QString& key, const QString& v) { return set(key, v); }
  bool setBool(const QString& key, bool v) { return set(key, v); }
  bool setInt(const QString& key, qint64 v) { return set(key, v); }
  bool setDouble(const QString& key, double v) { return set(key, v); }
  bool setStringList(const QString& key, const QStringList& v) { return set(key, v); }
  bool remove(const QString& key);

 private:
  explicit PreferencesStore(QString path) : path_(std::move(path)) {}
  template <typename T>
  std::optional<T> get(const QString& key, const char* kind) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    throw PreferenceTypeError(("preference " + key + " is not of type " + kind).toStdString());
  }
  bool set(const QString& key, Value v);
  bool persist(const std::map<QString, Value>& values) const;

  QString path_;
  std::map<QString, Value> values_;
};

}  // namespace zorva
