#include "feature/ticket/data/local/log_line_scrubber.h"

namespace zorva {
namespace {

// Links whose body is base64 of the whole configuration, password and all.
bool encodesCredentialsInBody(const QString& scheme) {
  const QString s = scheme.toLower();
  return s == QLatin1String("ss://") || s == QLatin1String("ssr://") || s == QLatin1String("vmess://");
}

// The separator after a key and the value: a quoted value up to its closing
// quote (the quote stays), else the unquoted `bare` pattern.
QString keyValuePattern(const QString& keys, const QString& bare) {
  return QStringLiteral(R"(\b(%1)(["']?\s*[=:]\s*)(?:(")[^"\r\n]*|(')[^'\r\n]*|%2))").arg(keys, bare);
}

const QString kKeyReplacement = QStringLiteral("\\1\\2\\3\\4");

}  // namespace

LogLineScrubber::LogLineScrubber()
    : url_(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*://)([^\s/?#@]*@)?([^\s?#]*)(\?[^\s#]*)?(#\S*)?)")),
      // The header's scheme stays readable; everything after it is the credential.
      authorization_(
          QStringLiteral(
              R"(\b((?:proxy-)?authorization)(["']?\s*[=:]\s*)(?:(")[^"\r\n]*|(')[^'\r\n]*|((?:[A-Za-z][A-Za-z0-9\-]*[ \t]+)?)[^\s"',;][^\r\n]*))"),
          QRegularExpression::CaseInsensitiveOption),
      bearer_(QStringLiteral(R"(\b(Bearer|Basic)\s+[A-Za-z0-9\-._~+/]+=*)"),
              QRegularExpression::CaseInsensitiveOption),
      jwt_(QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)")),
      // A password may have blanks in it: the following words go too, up to
      // one that reads as the next key.
      password_(
          keyValuePattern(QStringLiteral(R"(password|passwd|passphrase|pass|pwd|psk|pre[_-]?shared[_-]?key)"),
                          QStringLiteral(R"([^\s&,;"']+(?:[ \t]+(?![^\s=:]*\s*[=:])[^\s&,;"'=:]+){0,%1})")
                              .arg(kPasswordWords - 1)),
          QRegularExpression::CaseInsensitiveOption),
      keyValue_(
          keyValuePattern(
              QStringLiteral(
                  R"(access[_-]?token|refresh[_-]?token|id[_-]?token|token|private[_-]?key|secret|api[_-]?key|x-amz-signature|signature|credential|uuid|user|auth)"),
              QStringLiteral(R"([^\s&,;"']+)")),
          QRegularExpression::CaseInsensitiveOption),
      email_(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})")),
      uuid_(QStringLiteral(
          R"(\b[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\b)")) {}

QString LogLineScrubber::scrub(const QString& line) const {
  QString out;
  out.reserve(line.size());
  // URLs first: their queries hold signatures that the other patterns would
  // only partly catch.
  qsizetype last = 0;
  auto it = url_.globalMatch(line);
  while (it.hasNext()) {
    const auto m = it.next();
    out += QStringView(line).mid(last, m.capturedStart() - last);
    const QString scheme = m.captured(1);
    out += scheme;
    if (m.capturedLength(2) > 0) {
      out += kRedacted + '@';
      out += m.captured(3);
    } else if (encodesCredentialsInBody(scheme) && m.capturedLength(3) > 0) {
      out += kRedacted;
    } else {
      out += m.captured(3);
    }
    if (m.capturedLength(4) > 0) out += '?' + kRedacted;
    last = m.capturedEnd();
  }
  out += QStringView(line).mid(last);
  out.replace(authorization_, QStringLiteral("\\1\\2\\3\\4\\5") + kRedacted);
  out.replace(bearer_, QStringLiteral("\\1 ") + kRedacted);
  out.replace(jwt_, kRedacted);
  out.replace(password_, kKeyReplacement + kRedacted);
  out.replace(keyValue_, kKeyReplacement + kRedacted);
  out.replace(email_, kRedacted);
  out.replace(uuid_, kRedacted);
  return out;
}

}  // namespace zorva
