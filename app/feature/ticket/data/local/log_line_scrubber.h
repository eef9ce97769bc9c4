#pragma once

#include <QRegularExpression>
#include <QString>

namespace zorva {

// Takes secrets out of a log line before it leaves the machine: bearer
// tokens, JWT-shaped tokens, credential key-value pairs (a proxy's uuid,
// user and auth among them), e-mail addresses, UUIDs (proxy user ids), and
// the user info and query of every URL (pre-signed URLs and proxy links
// carry their credentials there). One object per thread: it owns its expressions.
class LogLineScrubber {
 public:
  LogLineScrubber();
  QString scrub(const QString& line) const;

  static inline const QString kRedacted = QStringLiteral("[REDACTED]");

 private:
  QRegularExpression url_;
  QRegularExpression bearer_;
  QRegularExpression jwt_;
  QRegularExpression keyValue_;
  QRegularExpression email_;
  QRegularExpression uuid_;
};

}  // namespace zorva
