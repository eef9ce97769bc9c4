#pragma once

#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_upload_state.h"
#include "platform/async/cancellation.h"
#include "platform/state/provider.h"

namespace zorva {

struct TicketDiagnosticUploadResult {
  std::int64_t attachmentId = 0;
  // The archive's creation time, UTC.
  QDateTime createdAt;
  bool operator==(const TicketDiagnosticUploadResult&) const = default;
};

// One whole diagnostic upload: pack, open a session, send the parts, complete.
class TicketDiagnosticUploadService {
 public:
  using ProgressHandler = std::function<void(const TicketDiagnosticUploadProgress&)>;
  virtual ~TicketDiagnosticUploadService() = default;
  // Never throws: every failure, cancellation included, is the result's.
  virtual QCoro::Task<Result<TicketDiagnosticUploadResult>> upload(CancellationToken cancelToken,
                                                                    ProgressHandler onProgress) = 0;
};

extern const Provider<std::shared_ptr<TicketDiagnosticUploadService>> ticketDiagnosticUploadServiceProvider;

}  // namespace zorva
