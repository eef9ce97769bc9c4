#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/data/multipart_body.h"
#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "feature/ticket/data/ticket_service.h"
#include "platform/state/stream_notifier.h"

namespace zorva {

// The user's tickets, newest first, as the feature's one list state.
//
// Each creation refreshes from the backend: awaited when nothing is cached,
// in the background otherwise. A stream failure ends the stream; the next
// refresh() rebuilds, so a pull clears the error page.
class TicketController : public StreamNotifier<std::vector<TicketModel>>, public PresLogger<TicketController> {
 public:
  using List = std::vector<TicketModel>;

  Stream<List> build() override;
  QCoro::Task<> refresh();
  // Unit on success, none on failure; a failure puts the previous list back
  // so that the list pages do not stay on their placeholder.
  QCoro::Task<std::optional<Unit>> uploadTicket(CreateTicketRequest request);
  // The asset ids in the backend's order; none on failure.
  QCoro::Task<std::optional<std::vector<std::int64_t>>> uploadImage(std::vector<MultipartFilePart> files);

  struct Run;

 private:
  static QCoro::Task<> start(std::shared_ptr<Run> run);
  static void forward(std::shared_ptr<Run> run);
};

extern const StreamNotifierProvider<TicketController> ticketControllerProvider;

}  // namespace zorva
