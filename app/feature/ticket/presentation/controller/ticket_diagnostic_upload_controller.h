#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_upload_state.h"
#include "platform/async/cancellation.h"
#include "platform/state/family.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// At most one diagnostic upload per scope ("create-ticket", "ticket-<id>").
// The active token is the only guard: progress and results of an upload
// that is no longer current (cleared, superseded, disposed) are dropped.
class TicketDiagnosticUploadController : public Notifier<TicketDiagnosticUploadState>,
                                         public PresLogger<TicketDiagnosticUploadController> {
 public:
  static constexpr Milliseconds kDismissDelay{5000};

  explicit TicketDiagnosticUploadController(QString scope) : scope_(std::move(scope)) {}

  TicketDiagnosticUploadState build() override;

  // Runs an upload, or returns the finished one's id; none for a duplicate
  // request, a failure or a result that came too late.
  QCoro::Task<std::optional<std::int64_t>> start();
  // Cancels any running upload and returns to idle at once.
  void clear();
  // A completed scope returns to idle after 5 s.
  void dismissCompletedAfterDelay();

  const QString& scope() const { return scope_; }
  TicketDiagnosticUploadState current() const { return state(); }

 private:
  bool isCurrent(const std::shared_ptr<CancellationSource>& source) const;
  void setUploadState(TicketDiagnosticUploadState next);
  void cancelActiveUpload();
  void scheduleDismissal(TicketDiagnosticUploadStatus status);
  void onProgress(const std::shared_ptr<CancellationSource>& source, const TicketDiagnosticUploadProgress& p);

  QString scope_;
  Clock* clock_ = &Clock::system();
  std::shared_ptr<CancellationSource> active_;
  Timer dismissal_;
  std::optional<int> lastLoggedPercentage_;
};

// The clock of the dismissal timers (tests put a fake one here).
extern const Provider<Clock*> ticketDiagnosticUploadClockProvider;

using TicketDiagnosticUploadControllerProvider = NotifierProvider<TicketDiagnosticUploadController>;
// One controller per scope, disposed when no view watches it.
extern const Family<TicketDiagnosticUploadControllerProvider, QString> ticketDiagnosticUploadControllerProvider;

}  // namespace zorva
