/*
 * Turns a message into its display form in one of two ways: from the summary parsed out of the
 * content, or from the id and creation time when parsing fails.
 */
#include "feature/ticket/presentation/diagnostic/ticket_log_attachment_display_item.h"

#include "core/localization/date_time_formatter.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "gen/translations.h"

namespace zorva {

TicketLogAttachmentDisplayItem TicketLogAttachmentDisplayItem::make(std::int64_t id, const QDateTime& createdAt,
                                                                    const QString& content, const Translations& t) {
  const QString unavailable = t.pages().ticket().diagnostic().metadata().unavailable();
  TicketLogAttachmentDisplayItem item;
  item.id = id;
  if (const auto summary = TicketDiagnosticMessage::tryParse(content)) {
    item.label = summary->reference;
    // A parsed summary may still lack the version, so that field alone can fall back. Its time is
    // taken as it stands, while the other branch formats one.
    item.metadata = {summary->appVersion.value_or(unavailable), summary->deviceAndSystem, summary->generatedAt};
  } else {
    item.label = TicketDiagnosticMessage::referenceFor(id, createdAt);
    item.metadata = {unavailable, unavailable, DateTimeFormatter::format(createdAt.toLocalTime(), std::nullopt, true)};
  }
  return item;
}

}  // namespace zorva
