#pragma once

#include <cstdint>
#include <memory>

#include <QStringList>
#include <qcoro/qcorotask.h>

#include "core/error/failure.h"
#include "core/logger/logger.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "platform/state/family.h"
#include "platform/state/stream_notifier.h"

namespace zorva {

// One ticket's conversation while its chat is open: the stored ticket, kept
// current by the store, and the chat's four actions. Local messages are the
// repository's; failures are logged and toasted here, never thrown.
//
// A ticket not in the store yet is not an error while its fetch runs: the
// chat stays loading and shows the ticket once the fetch stored it. Only a
// failed fetch without a stored row ends in the error state.
class TicketChatDetailController : public StreamNotifier<TicketModel>,
                                   public PresLogger<TicketChatDetailController> {
 public:
  explicit TicketChatDetailController(std::int64_t ticketId) : ticketId_(ticketId) {}

  Stream<TicketModel> build() override;

  QCoro::Task<> replyByUser(QString content);
  QCoro::Task<> sendImage(QStringList paths);
  QCoro::Task<bool> replyLogAttachment(std::int64_t attachmentId, QString content);
  QCoro::Task<> retryMessage(TicketMessageModel message);

  std::int64_t ticketId() const { return ticketId_; }

  struct Run;

 private:
  static QCoro::Task<> fetch(std::shared_ptr<Run> run);
  static void watch(std::shared_ptr<Run> run);
  static void fail(const std::shared_ptr<Run>& run, std::shared_ptr<const Failure> failure);

  std::int64_t ticketId_;
};

using TicketChatDetailControllerProvider = StreamNotifierProvider<TicketChatDetailController>;
// One controller per ticket id, disposed when no chat watches it.
extern const Family<TicketChatDetailControllerProvider, std::int64_t> ticketChatDetailControllerProvider;

}  // namespace zorva
