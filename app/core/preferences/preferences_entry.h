/*
 * Turns one key of a PreferencesStore into a typed setting. PreferencesEntry works with a value
 * type T and a stored type S; the helpers in detail pick the store's getter or setter for S at
 * compile time. Reading goes from the store through mapFrom to the validator, writing from mapTo
 * through the validator to the store. A standard exception on either path ends as a logged
 * warning, and the caller gets the default or false instead.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "core/logger/logger.h"
#include "core/preferences/preferences_store.h"
#include "platform/enum/enum_meta.h"

namespace zorva {

// The name a value type has in log lines.
template <typename T>
QString preferenceTypeName() {
  // bool has to be tested before the integral case, since it is an integral type too and would be
  // named "int".
  if constexpr (std::is_same_v<T, QString>)
    return "String";
  else if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_integral_v<T>)
    return "int";
  else if constexpr (std::is_floating_point_v<T>)
    return "double";
  else if constexpr (std::is_same_v<T, QStringList>)
    return "List<String>";
  else if constexpr (std::is_enum_v<T>)
    return enumMeta<T>().typeName();
  else
    return demangledTypeName(typeid(T));
}

// The two maps are needed when T and S differ, because the entry has no other conversion between
// them. When the types are the same, both can stay empty and the value is stored as it is.
template <typename T, typename S>
struct PreferenceOptions {
  std::function<T(const S&)> mapFrom;
  std::function<S(const T&)> mapTo;
  // Judges the typed value, not its stored form; when empty, every value is accepted.
  std::function<bool(const T&)> validator;
  bool needLog = true;
};

namespace detail {
// An absent key gives nullopt, while a key holding another kind lets the store's
// PreferenceTypeError through to the caller. An unsupported S still compiles and throws only when
// used.
template <typename S>
std::optional<S> readStored(const PreferencesStore& store, const QString& key) {
  if constexpr (std::is_same_v<S, QString>)
    return store.getString(key);
  else if constexpr (std::is_same_v<S, bool>)
    return store.getBool(key);
  else if constexpr (std::is_integral_v<S>) {
    // The store keeps integers as qint64, so int and 64-bit entries share this getter and are cast
    // to their own type.
    auto v = store.getInt(key);
    if (!v) return std::nullopt;
    return static_cast<S>(*v);
  } else if constexpr (std::is_floating_point_v<S>)
    return store.getDouble(key);
  else if constexpr (std::is_same_v<S, QStringList>)
    return store.getStringList(key);
  else
    throw std::invalid_argument("Invalid Type");
}

template <typename S>
bool writeStored(PreferencesStore& store, const QString& key, const S& v) {
  // The order matters here as well: a bool taken by the integral branch would be saved as an
  // integer, and getBool would then throw on reading it.
  if constexpr (std::is_same_v<S, QString>)
    return store.setString(key, v);
  else if constexpr (std::is_same_v<S, bool>)
    return store.setBool(key, v);
  else if constexpr (std::is_integral_v<S>)
    return store.setInt(key, static_cast<qint64>(v));
  else if constexpr (std::is_floating_point_v<S>)
    return store.setDouble(key, v);
  else if constexpr (std::is_same_v<S, QStringList>)
    return store.setStringList(key, v);
  else
    throw std::invalid_argument("Invalid Type");
}

// Serves log lines only; nothing reads this text back. Doubles get 17 significant digits, enough
// to tell any two apart, so 0.1 shows as 0.10000000000000001.
template <typename S>
QString storedText(const S& v) {
  if constexpr (std::is_same_v<S, QString>)
    return v;
  else if constexpr (std::is_same_v<S, bool>)
    return v ? "true" : "false";
  else if constexpr (std::is_integral_v<S>)
    return QString::number(v);
  else if constexpr (std::is_floating_point_v<S>)
    return QString::number(v, 'g', 17);
  else if constexpr (std::is_same_v<S, QStringList>)
    return "[" + v.join(", ") + "]";
  else
    return {};
}
}  // namespace detail

// One stored setting: read with its default, validated, mapped to and from
// its stored form. Reads and writes never throw.
template <typename T, typename S = T>
class PreferencesEntry {
 public:
  // The store must not be null, as reading, writing and removing all dereference it.
  PreferencesEntry(std::shared_ptr<PreferencesStore> store, QString key, T defaultValue,
                   PreferenceOptions<T, S> options = {})
      : store_(std::move(store)),
        key_(std::move(key)),
        default_(std::move(defaultValue)),
        options_(std::move(options)),
        logger_("PreferencesEntry<" + preferenceTypeName<T>() + ", " + preferenceTypeName<S>() + ">") {}

  const QString& key() const { return key_; }
  const T& defaultValue() const { return default_; }

  // Gives the default when the key is absent, holds another kind, cannot be mapped or fails
  // validation. Nothing is written back, so a rejected stored value stays in the file until the
  // next write or removal.
  T read() const {
    if (options_.needLog)
      logger_.debug("getting persisted preference [" + key_ + "](" + preferenceTypeName<T>() + ")");
    try {
      T value = default_;
      // A mapFrom that is set is used even when T and S are the same. The direct copy sits in a
      // constexpr branch because it compiles only for equal types.
      if (options_.mapFrom) {
        if (auto stored = detail::readStored<S>(*store_, key_)) value = options_.mapFrom(*stored);
      } else if constexpr (std::is_same_v<T, S>) {
        if (auto stored = detail::readStored<S>(*store_, key_)) value = *stored;
      }
      if (options_.validator && !options_.validator(value)) return default_;
      return value;
    } catch (const std::exception& e) {
      logger_.warning("error getting preference[" + key_ + "]: " + QString::fromUtf8(e.what()),
                      LogError(std::current_exception()));
      return default_;
    }
  }

  // True only when the store saved the value; PreferencesNotifier::update relies on this to decide
  // whether its state may change.
  bool write(const T& value) {
    try {
      S stored;
      // Mapping comes before validation so that the warning about a refused value can show its
      // stored text.
      if (options_.mapTo) {
        stored = options_.mapTo(value);
      } else if constexpr (std::is_same_v<T, S>) {
        stored = value;
      }
      if (options_.needLog)
        logger_.debug("updating preference [" + key_ + "](" + preferenceTypeName<T>() + ") to [" +
                      detail::storedText(stored) + "]");
      if (options_.validator && !options_.validator(value)) {
        logger_.warning("invalid value [" + detail::storedText(stored) + "] for preference [" + key_ + "](" +
                        preferenceTypeName<T>() + ")");
        return false;
      }
      return detail::writeStored<S>(*store_, key_, stored);
    } catch (const std::exception& e) {
      logger_.warning("error updating preference[" + key_ + "]: " + QString::fromUtf8(e.what()),
                      LogError(std::current_exception()));
      return false;
    }
  }

  void remove() {
    try {
      // The store counts an absent key as removed, so false means the file could not be written.
      // Throwing sends that case to the same warning as other errors. The caller is not told, and
      // a later read finds the old value.
      if (!store_->remove(key_)) throw std::runtime_error("the store did not remove the key");
    } catch (const std::exception& e) {
      logger_.warning("error removing preference[" + key_ + "]: " + QString::fromUtf8(e.what()),
                      LogError(std::current_exception()));
    }
  }

 private:
  std::shared_ptr<PreferencesStore> store_;
  QString key_;
  T default_;
  PreferenceOptions<T, S> options_;
  Logger logger_;
};

}  // namespace zorva
