#include "feature/ticket/data/local/log_line_scrubber.h"

namespace zorva {

LogLineScrubber::LogLineScrubber()
    : url_(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*://)([^\s/?#@]*@)?([^\s?#]*)(\?[^\s#]*)?(#\S*)?)")),
      bearer_(QStringLiteral(R"(\b(Bearer|Basic)\s+[A-Za-z0-9\-._~+/]+=*)"),
              QRegularExpression::CaseInsensitiveOption),
      jwt_(QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)")),
      keyValue_(
          QStringLiteral(
              R"(\b(access[_-]?token|refresh[_-]?token|id[_-]?token|token|password|passwd|secret|api[_-]?key|x-amz-signature|signature|credential|uuid|user|auth)(["']?\s*[=:]\s*["']?)[^\s&,;"']+)"),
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
    out += m.captured(1);
    if (m.capturedLength(2) > 0) out += kRedacted + '@';
    out += m.captured(3);
    if (m.capturedLength(4) > 0) out += '?' + kRedacted;
    last = m.capturedEnd();
  }
  out += QStringView(line).mid(last);
  out.replace(bearer_, QStringLiteral("\\1 ") + kRedacted);
  out.replace(jwt_, kRedacted);
  out.replace(keyValue_, QStringLiteral("\\1\\2") + kRedacted);
  out.replace(email_, kRedacted);
  out.replace(uuid_, kRedacted);
  return out;
}

}  // namespace zorva
