/*
 * Splits platform locale tags into language, script and region and replaces deprecated codes.
 * parse() keeps the parts as written; the canonical methods look up replacements without regard to
 * case but return other codes unchanged. Callers that compare the results must therefore handle
 * case themselves.
 */
#include "core/localization/platform_locale.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace zorva {
namespace {

// Accepts ASCII letters only. An empty string passes, but parse() has already dropped empty parts.
bool isAlpha(const QString& s) {
  for (QChar c : s) {
    if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
        !(c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
      return false;
    }
  }
  return true;
}

bool isDigits(const QString& s) {
  for (QChar c : s) {
    if (!c.isDigit()) return false;
  }
  return true;
}

}  // namespace

PlatformLocale PlatformLocale::parse(const QString& tag) {
  PlatformLocale out;
  // Drop a POSIX encoding or modifier ("en_US.UTF-8", "de_DE@euro").
  QString clean = tag.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
  const QStringList parts = clean.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
  // A tag such as "C" is too short for a language and yields an empty locale, which matches no
  // interface language.
  if (parts.isEmpty() || !isAlpha(parts[0]) || parts[0].size() < 2 || parts[0].size() > 8) return out;
  out.languageCode = parts[0];
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& p = parts[i];
    // A script counts only before the region: "zh-Hant-TW" fills both fields, while "zh-TW-Hant"
    // keeps TW and ignores the rest.
    if (!out.scriptCode && !out.countryCode && p.size() == 4 && isAlpha(p)) {
      out.scriptCode = p;
    } else if (!out.countryCode && ((p.size() == 2 && isAlpha(p)) || (p.size() == 3 && isDigits(p)))) {
      out.countryCode = p;
    }
  }
  return out;
}

PlatformLocale PlatformLocale::of(AppLocale locale) {
  // The zorva:: prefix reaches the free functions, whose names are hidden here by the struct's own
  // fields.
  return PlatformLocale{zorva::languageCode(locale), zorva::scriptCode(locale), zorva::countryCode(locale)};
}

QString PlatformLocale::canonicalLanguageCode() const {
  static const QHash<QString, QString> replaced = {
      {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
      {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
      {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
      {QStringLiteral("sh"), QStringLiteral("sr")},
  };
  // "IW" becomes "he", but "EN" stays "EN" because the fallback is the original text.
  return replaced.value(languageCode.toLower(), languageCode);
}

std::optional<QString> PlatformLocale::canonicalCountryCode() const {
  if (!countryCode) return std::nullopt;
  static const QHash<QString, QString> replaced = {
      {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
      {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
      {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
  };
  // The lookup uses upper case: "dd" gives "DE", while "tw" comes back unchanged.
  return replaced.value(countryCode->toUpper(), *countryCode);
}

}  // namespace zorva
