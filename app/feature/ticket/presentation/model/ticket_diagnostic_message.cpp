/*
 * Writes the diagnostic summary as fixed lines of text and finds it again at the end of a longer
 * text. toMessage and summaryAtEnd share one layout and must change together, because values are
 * found by their line position counted back from the end. Both readers therefore drop trailing
 * blank lines before they search: a single one left over would shift each position.
 */
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"

#include <QStringList>

namespace zorva {
namespace {

// The summary at the end of already trimmed lines, and how many lines it took.
std::optional<std::pair<TicketDiagnosticMessage, int>> summaryAtEnd(const QStringList& lines) {
  const auto n = lines.size();
  if (n >= 10) {
    const QStringList l = lines.mid(n - 10);
    // The values stand at indexes 3, 5, 7 and 9. The title has to start with '[', or the block is
    // not taken for a summary.
    if (l[0].startsWith('[') && l[3].startsWith("ZORV-") && !l[5].isEmpty() && !l[7].isEmpty() && !l[9].isEmpty()) {
      return std::make_pair(TicketDiagnosticMessage{l[3], l[5], l[7], l[9]}, 10);
    }
  }
  if (n >= 8) {
    const QStringList l = lines.mid(n - 8);
    if (l[0].startsWith('[') && l[3].startsWith("ZORV-") && !l[5].isEmpty() && !l[7].isEmpty()) {
      return std::make_pair(TicketDiagnosticMessage{l[3], std::nullopt, l[5], l[7]}, 8);
    }
  }
  return std::nullopt;
}

QStringList trimmedLines(const QStringList& lines) {
  QStringList out;
  out.reserve(lines.size());
  for (const auto& l : lines) out << l.trimmed();
  return out;
}

}  // namespace

QString TicketDiagnosticMessage::referenceFor(std::int64_t attachmentId, const QDateTime& time) {
  return referenceFor(attachmentId, time, QTimeZone::systemTimeZone());
}

QString TicketDiagnosticMessage::referenceFor(std::int64_t attachmentId, const QDateTime& time,
                                              const QTimeZone& zone) {
  // The day is read after the conversion: 23:30 UTC on 5 March gives 6 March in a zone two hours
  // ahead.
  const QDate local = time.toTimeZone(zone).date();
  // Id 42 becomes 0042, while 12345 keeps its five digits, as the padding never cuts.
  return "ZORV-" + local.toString("yyyyMMdd") + "-" + QString::number(attachmentId).rightJustified(4, '0');
}

QString TicketDiagnosticMessage::toMessage(const QString& appVersionLabel, const QString& deviceAndSystemLabel,
                                           const QString& generatedAtLabel, const QString& referenceLabel,
                                           const QString& title) const {
  QStringList lines{title, QString(), referenceLabel, reference};
  if (appVersion) lines << appVersionLabel << *appVersion;
  lines << deviceAndSystemLabel << deviceAndSystem << generatedAtLabel << generatedAt;
  return lines.join('\n');
}

std::optional<TicketDiagnosticMessage> TicketDiagnosticMessage::tryParse(const QString& text) {
  const auto found = summaryAtEnd(trimmedLines(text.trimmed().split('\n')));
  if (!found) return std::nullopt;
  return found->first;
}

// Without a summary the text comes back exactly as given, trailing blanks included.
QString TicketDiagnosticMessage::withoutSummary(const QString& text) {
  const QStringList lines = text.split('\n');
  qsizetype n = lines.size();
  while (n > 0 && lines[n - 1].trimmed().isEmpty()) --n;
  const auto found = summaryAtEnd(trimmedLines(lines.mid(0, n)));
  if (!found) return text;
  n -= found->second;
  while (n > 0 && lines[n - 1].trimmed().isEmpty()) --n;
  return lines.mid(0, n).join('\n');
}

}  // namespace zorva
