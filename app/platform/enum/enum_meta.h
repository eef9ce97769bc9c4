#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorva {

// Names of an enumeration's values in declaration order, parsed once from the
// stringised value list. Wire names follow the upper-snake rule unless an
// enumeration supplies exceptions.
class EnumMeta {
 public:
  EnumMeta(const char* typeName, const char* valueList,
           std::vector<std::pair<QString, QString>> wireExceptions = {});

  const QString& typeName() const { return typeName_; }
  const QStringList& names() const { return names_; }
  const QStringList& wireNames() const { return wireNames_; }
  int size() const { return static_cast<int>(names_.size()); }

  // "onetimeOnly" -> "ONETIME_ONLY", "signupD3" -> "SIGNUP_D3".
  static QString upperSnake(const QString& name);

 private:
  QString typeName_;
  QStringList names_;
  QStringList wireNames_;
};

template <typename E>
const EnumMeta& enumMeta();

template <typename E>
int enumIndex(E value) {
  return static_cast<int>(value);
}

template <typename E>
QString enumName(E value) {
  return enumMeta<E>().names().at(enumIndex(value));
}

// "LineType.premium": the form used in logs and record texts.
template <typename E>
QString enumText(E value) {
  return enumMeta<E>().typeName() + "." + enumName(value);
}

template <typename E>
QString wireName(E value) {
  return enumMeta<E>().wireNames().at(enumIndex(value));
}

template <typename E>
std::vector<E> enumValues() {
  std::vector<E> out;
  for (int i = 0; i < enumMeta<E>().size(); ++i) out.push_back(static_cast<E>(i));
  return out;
}

template <typename E>
std::optional<E> enumByName(const QString& name) {
  int i = enumMeta<E>().names().indexOf(name);
  if (i < 0) return std::nullopt;
  return static_cast<E>(i);
}

// Throws std::out_of_range for an index outside the value list.
template <typename E>
E enumByIndex(int index) {
  if (index < 0 || index >= enumMeta<E>().size())
    throw std::out_of_range("index " + std::to_string(index) + " is not a value of " +
                            enumMeta<E>().typeName().toStdString());
  return static_cast<E>(index);
}

template <typename E>
std::optional<E> tryFromWire(const QString& wire) {
  int i = enumMeta<E>().wireNames().indexOf(wire);
  if (i < 0) return std::nullopt;
  return static_cast<E>(i);
}

// Throws std::invalid_argument naming the supported wire names.
template <typename E>
E fromWire(const QString& wire) {
  if (auto v = tryFromWire<E>(wire)) return *v;
  throw std::invalid_argument(("\"" + wire + "\" is not one of the supported values of " +
                               enumMeta<E>().typeName() + ": " + enumMeta<E>().wireNames().join(", "))
                                  .toStdString());
}

}  // namespace zorva

// Declares an enumeration and its metadata in namespace zorva.
#define ZORVA_ENUM(Name, ...)                                 \
  enum class Name { __VA_ARGS__ };                            \
  template <>                                                 \
  inline const ::zorva::EnumMeta& enumMeta<Name>() {          \
    static const ::zorva::EnumMeta meta(#Name, #__VA_ARGS__); \
    return meta;                                              \
  }

// Same, with wire names that break the upper-snake rule, given by a function
// returning (value name, wire name) pairs.
#define ZORVA_ENUM_EX(Name, Exceptions, ...)                                \
  enum class Name { __VA_ARGS__ };                                          \
  template <>                                                               \
  inline const ::zorva::EnumMeta& enumMeta<Name>() {                        \
    static const ::zorva::EnumMeta meta(#Name, #__VA_ARGS__, Exceptions()); \
    return meta;                                                            \
  }
