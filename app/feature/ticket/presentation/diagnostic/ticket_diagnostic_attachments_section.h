#pragma once
// The diagnostic attachments of a message as a titled list: one row per
// attachment showing its reference, or the empty text. A row hands its whole
// item to the caller; the view keeps no state of its own.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "feature/ticket/presentation/diagnostic/ticket_log_attachment_display_item.h"

namespace zorva {

struct TicketDiagnosticAttachmentsSectionParams {
  QString title;
  QString emptyText;
  std::vector<TicketLogAttachmentDisplayItem> items;
  std::function<void(const TicketLogAttachmentDisplayItem&)> onItemTap;
};

class TicketDiagnosticAttachmentsSection : public QWidget {
 public:
  static constexpr int kRowGap = 8;

  explicit TicketDiagnosticAttachmentsSection(TicketDiagnosticAttachmentsSectionParams params,
                                              QWidget* parent = nullptr);
  const TicketDiagnosticAttachmentsSectionParams& params() const { return p_; }
  // The rows in list order.
  QList<QWidget*> rows() const { return rows_; }

 private:
  TicketDiagnosticAttachmentsSectionParams p_;
  QList<QWidget*> rows_;
};

}  // namespace zorva
