#pragma once
// One diagnostic attachment as the chat and the detail sheet show it: its
// reference code and the metadata read back from the message's summary.
#include <QDateTime>
#include <QString>
#include <cstdint>

#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"

namespace zorva {

class Translations;

struct TicketLogAttachmentDisplayItem {
  std::int64_t id = 0;
  QString label;
  DiagnosticMetadata metadata;

  // Without a summary in the content: the reference from the id and time,
  // "Unavailable" for what only the summary knew, the time in the device's zone.
  static TicketLogAttachmentDisplayItem make(std::int64_t id, const QDateTime& createdAt, const QString& content,
                                             const Translations& t);
};

}  // namespace zorva
