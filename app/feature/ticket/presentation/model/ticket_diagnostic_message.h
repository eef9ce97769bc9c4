#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <optional>

namespace zorva {

// The short diagnostic summary appended to a ticket text or sent as a reply:
// a title, a blank line, then label and value lines. The labels are not read
// back, so a summary in any language parses.
struct TicketDiagnosticMessage {
  QString reference;
  std::optional<QString> appVersion;
  QString deviceAndSystem;
  QString generatedAt;

  bool operator==(const TicketDiagnosticMessage&) const = default;

  // "ZORV-" + the local date (yyyyMMdd) + "-" + the id padded to 4 digits.
  static QString referenceFor(std::int64_t attachmentId, const QDateTime& time);
  static QString referenceFor(std::int64_t attachmentId, const QDateTime& time, const QTimeZone& zone);
  // 10 lines with an app version, 8 without; no final line feed.
  QString toMessage(const QString& appVersionLabel, const QString& deviceAndSystemLabel,
                    const QString& generatedAtLabel, const QString& referenceLabel, const QString& title) const;
  static std::optional<TicketDiagnosticMessage> tryParse(const QString& text);
  // The text without a trailing summary (and the blank lines before it).
  static QString withoutSummary(const QString& text);
};

}  // namespace zorva
