/*
 * Checks an address by form alone, without any lookup. isValidEmailAddress splits it at the last
 * @, then hands the left part to the quoted or the dot-atom check and the right part to
 * validDomain. Lengths are counted in QString's UTF-16 units.
 */
#include "core/util/email_validator.h"

#include <QHostAddress>

namespace zorva {

namespace {
constexpr int kMaxAddress = 254;
constexpr int kMaxLocal = 64;
constexpr int kMaxLabel = 63;

bool isAtomChar(QChar c) {
  if (c.unicode() > 127) return true;  // international addresses
  if (c.isLetterOrNumber()) return true;
  return QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Dots may stand only between other characters: "a.b" passes, ".a" and "a..b" do not.
bool validDotAtom(const QString& s) {
  if (s.isEmpty() || s.startsWith('.') || s.endsWith('.') || s.contains("..")) return false;
  for (QChar c : s)
    if (c != '.' && !isAtomChar(c)) return false;
  return true;
}

bool validQuoted(const QString& s) {
  if (s.size() < 2 || !s.startsWith('"') || !s.endsWith('"')) return false;
  for (int i = 1; i < s.size() - 1; ++i) {
    const QChar c = s[i];
    if (c == '\\') {
      // A backslash escapes the next character, which must come before the closing quote. In "a\"
      // the backslash would swallow that quote, so the text is refused.
      if (++i >= s.size() - 1) return false;
      continue;
    }
    if (c == '"' || c == '\r' || c == '\n') return false;
  }
  return true;
}

bool validLabel(const QString& label) {
  if (label.isEmpty() || label.size() > kMaxLabel || label.startsWith('-') || label.endsWith('-'))
    return false;
  for (QChar c : label)
    if (!(c.unicode() > 127 || (c.unicode() < 128 && c.isLetterOrNumber()) || c == '-')) return false;
  return true;
}

bool validDomain(const QString& d) {
  if (d.startsWith('[') && d.endsWith(']')) {
    QString literal = d.mid(1, d.size() - 2);
    // An IPv6 literal needs its tag, whose five characters are cut off before parsing; an untagged
    // literal has to be IPv4.
    if (literal.startsWith("IPv6:", Qt::CaseInsensitive)) {
      QHostAddress a;
      return a.setAddress(literal.mid(5)) && a.protocol() == QAbstractSocket::IPv6Protocol;
    }
    QHostAddress a;
    return a.setAddress(literal) && a.protocol() == QAbstractSocket::IPv4Protocol;
  }
  const QStringList labels = d.split('.');
  if (labels.size() < 2) return false;  // a single label is refused
  // A leading, trailing or doubled dot produces an empty label, which validLabel refuses.
  for (const QString& l : labels)
    if (!validLabel(l)) return false;
  // A last label of digits alone is refused, which also rules out an IPv4 address without
  // brackets.
  bool allDigits = true;
  for (QChar c : labels.last()) allDigits = allDigits && c.isDigit();
  return !allDigits;
}
}  // namespace

bool isValidEmailAddress(const QString& address) {
  if (address.isEmpty() || address.size() > kMaxAddress) return false;
  // The last @ is used because a quoted local part may contain one itself. The test below covers a
  // missing @ (-1) as well as an empty side.
  const int at = address.lastIndexOf('@');
  if (at <= 0 || at == address.size() - 1) return false;
  const QString local = address.left(at);
  const QString domain = address.mid(at + 1);
  if (local.size() > kMaxLocal) return false;
  if (!(local.startsWith('"') ? validQuoted(local) : validDotAtom(local))) return false;
  return validDomain(domain);
}

}  // namespace zorva
