#pragma once

#include <functional>
#include <stdexcept>
#include <utility>
#include <variant>

#include <QString>
#include <QVariantMap>

namespace zorva {

// A text with named arguments, as the key lookup hands it out. A missing
// argument throws std::invalid_argument naming the key and the argument.
using TextFunction = std::function<QString(const QVariantMap& args)>;

// What the key lookup finds under a dotted key: a constant text or a text
// function.
class TranslationEntry {
 public:
  explicit TranslationEntry(QString text) : value_(std::move(text)) {}
  explicit TranslationEntry(TextFunction function) : value_(std::move(function)) {}

  bool isText() const { return std::holds_alternative<QString>(value_); }
  bool isFunction() const { return std::holds_alternative<TextFunction>(value_); }
  const QString& text() const { return std::get<QString>(value_); }
  const TextFunction& function() const { return std::get<TextFunction>(value_); }
  QString operator()(const QVariantMap& args) const { return function()(args); }

 private:
  std::variant<QString, TextFunction> value_;
};

// Reads one named argument of a text function; throws when it is absent.
QString requireTextArg(const QVariantMap& args, const char* key, const char* name);
double requireCountArg(const QVariantMap& args, const char* key, const char* name);

}  // namespace zorva
