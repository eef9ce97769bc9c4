#pragma once
// The details of one ticket in a sheet: category, description, the first
// message's images (opening the gallery) and the diagnostic attachments of
// the conversation (a row closes the sheet, then opens its metadata).
#include <QStringList>
#include <functional>
#include <vector>

#include "feature/ticket/presentation/diagnostic/ticket_log_attachment_display_item.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Translations;

struct TicketDetailParams {
  QString category;
  QString description;
  QStringList images;
  // Entries that are not http(s) or assets may be read as files: only for a
  // first message written on this device.
  bool localImagesAllowed = false;
  std::vector<TicketLogAttachmentDisplayItem> diagnosticAttachments;
  std::function<void(const TicketLogAttachmentDisplayItem&)> onOpenDiagnosticMetadata;
  std::function<void(QStringList, int)> onOpenGallery;
  // Pops the sheet's route.
  std::function<void()> onClose;

  // The inputs as the chat fills them from its ticket.
  static TicketDetailParams fromTicket(const TicketModel& ticket, const Translations& t);
};

// Opens the details over `context` in the ticket-detail sheet; its close
// action pops that sheet.
void openTicketDetailSheet(ProviderContainer& container, QWidget* context, TicketDetailParams params);

class TicketDetailBottomSheet : public ConsumerWidget {
 public:
  TicketDetailBottomSheet(ProviderContainer& container, TicketDetailParams params, QWidget* parent = nullptr);
  const TicketDetailParams& params() const { return params_; }
  // Closes the sheet, then opens the attachment's metadata.
  void openAttachment(const TicketLogAttachmentDisplayItem& item);

 protected:
  void build() override;

 private:
  TicketDetailParams params_;
  QWidget* content_ = nullptr;
};

}  // namespace zorva
