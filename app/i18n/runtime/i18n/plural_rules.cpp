/*
 * Picks the text of a count among a plural text's forms. resolvePlural tries the root's own rule,
 * then the built-in English or Russian one, and only then warns and uses the fallback. The
 * built-in rules end in an empty string when both the chosen form and other are missing, while the
 * fallback prints the count.
 */
#include "i18n/plural_rules.h"

#include <cmath>
#include <cstdio>

#include "i18n/text_arg.h"

namespace zorva {
namespace {

// The shared empty string lets a reference be returned even when no form exists.
const QString& orOther(const std::optional<QString>& form, const PluralForms& forms) {
  static const QString empty;
  if (form) return *form;
  return forms.other ? *forms.other : empty;
}

QString englishRule(double n, const PluralForms& f) {
  if (n == 0) return orOther(f.zero, f);
  if (n == 1) return orOther(f.one, f);
  return orOther(f.other, f);
}

QString russianRule(double n, const PluralForms& f) {
  if (n == 0) return orOther(f.zero, f);
  // Fractions, NaN and infinities leave here, so the casts below only see finite remainders.
  if (std::trunc(n) != n || !std::isfinite(n)) return orOther(f.other, f);
  const double whole = std::fabs(n);
  const auto r10 = static_cast<long long>(std::fmod(whole, 10.0));
  const auto r100 = static_cast<long long>(std::fmod(whole, 100.0));
  if (r10 == 1 && r100 != 11) return orOther(f.one, f);
  if (r10 >= 2 && r10 <= 4 && !(r100 >= 12 && r100 <= 14)) return orOther(f.few, f);
  // The teens arrive here because both tests above exclude them: 21 gives one and 22 few, but 11
  // and 12 give many.
  if (r10 == 0 || (r10 >= 5 && r10 <= 9) || (r100 >= 11 && r100 <= 14)) return orOther(f.many, f);
  return orOther(f.other, f);
}

void warnNoRule(const QString& languageCode) {
  // Console only: stderr, outside every logger that might forward the line.
  std::fprintf(stderr, "[i18n] no plural rule for language \"%s\", using the fallback rule\n",
               languageCode.toUtf8().constData());
}

}  // namespace

std::optional<CardinalRule> builtInCardinalRule(const QString& languageCode) {
  if (languageCode == QLatin1String("en")) return CardinalRule(englishRule);
  if (languageCode == QLatin1String("ru")) return CardinalRule(russianRule);
  return std::nullopt;
}

QString fallbackCardinal(double count, const PluralForms& forms) {
  const std::optional<QString>* chosen = &forms.other;
  if (count == 0 && forms.zero) chosen = &forms.zero;
  if (count == 1 && forms.one) chosen = &forms.one;
  if (*chosen) return **chosen;
  return formatCount(count);
}

QString resolvePlural(const std::optional<CardinalRule>& rootRule, const QString& languageCode, double count,
                      const PluralForms& forms) {
  if (rootRule) return (*rootRule)(count, forms);
  if (auto rule = builtInCardinalRule(languageCode)) return (*rule)(count, forms);
  warnNoRule(languageCode);
  return fallbackCardinal(count, forms);
}

}  // namespace zorva
