#pragma once

#include <QRegularExpression>
#include <QString>

namespace zorva {

// Takes secrets out of a log line before it leaves the machine: bearer
// tokens, JWT-shaped tokens, credential key-value pairs (a proxy's uuid,
// user and auth, the keys and passwords of line configurations among them),
// Authorization headers whatever their scheme, e-mail addresses, UUIDs
// (proxy user ids), the user info and query of every URL (pre-signed URLs
// and proxy links carry their credentials there) and the whole body of
// share links that encode their credentials in it (ss://, vmess://). One
// object per thread: it owns its expressions.
class LogLineScrubber {
 public:
  LogLineScrubber();
  QString scrub(const QString& line) const;

  static inline const QString kRedacted = QStringLiteral("[REDACTED]");
  // The most words an unquoted password value may span.
  static constexpr int kPasswordWords = 8;

 private:
  QRegularExpression url_;
  QRegularExpression authorization_;
  QRegularExpression bearer_;
  QRegularExpression jwt_;
  QRegularExpression password_;
  QRegularExpression keyValue_;
  QRegularExpression email_;
  QRegularExpression uuid_;
};

}  // namespace zorva
