#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace zorva {

// The forms a plural text supplies; other is always given by the tables.
struct PluralForms {
  std::optional<QString> zero;
  std::optional<QString> one;
  std::optional<QString> two;
  std::optional<QString> few;
  std::optional<QString> many;
  std::optional<QString> other;
};

// Chooses the text of a count among the forms.
using CardinalRule = std::function<QString(double count, const PluralForms& forms)>;

// The built-in rule of a language ("en", "ru"), or none when there is none
// ("zh" among them).
std::optional<CardinalRule> builtInCardinalRule(const QString& languageCode);

// The rule used when a language has none: zero for 0, one for 1, else other;
// a missing form gives other, and without other the count itself.
QString fallbackCardinal(double count, const PluralForms& forms);

// Resolves a plural text: the root's own rule if it has one, else the
// built-in rule of the table's language, else the fallback rule with a
// console warning (never an uploaded log line: it fires on every call in the
// Chinese tables).
QString resolvePlural(const std::optional<CardinalRule>& rootRule, const QString& languageCode, double count,
                      const PluralForms& forms);

}  // namespace zorva
