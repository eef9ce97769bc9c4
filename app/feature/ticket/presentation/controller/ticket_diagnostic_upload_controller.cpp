/*
 * Runs the diagnostic upload of one scope and publishes its stages as state. start() creates a
 * cancellation source, stores it in active_ and passes its token to the service; progress and the
 * final result count only while that same source is still active. clear() and disposal cancel the
 * source, which turns whatever the service still reports into a no-op. A failed upload returns to
 * idle by timer, a completed one keeps its attachment id for reuse until clear() or
 * dismissCompletedAfterDelay() ends it.
 */
#include "feature/ticket/presentation/controller/ticket_diagnostic_upload_controller.h"

#include <cmath>

#include "feature/ticket/data/application/ticket_diagnostic_upload_service.h"
#include "core/error/service_error_handler.h"
#include "feature/ticket/data/diagnose_log.h"

namespace zorva {

const Provider<Clock*> ticketDiagnosticUploadClockProvider("ticketDiagnosticUploadClockProvider",
                                                           [](Ref) { return &Clock::system(); });

TicketDiagnosticUploadState TicketDiagnosticUploadController::build() {
  clock_ = ref().read(ticketDiagnosticUploadClockProvider);
  ref().onDispose([this] {
    cancelActiveUpload();
    dismissal_.cancel();
  });
  return TicketDiagnosticUploadState::idle();
}

// Compares object identity, so a source of an earlier upload fails even if it was not cancelled. A
// null source is never current, also when active_ is empty.
bool TicketDiagnosticUploadController::isCurrent(const std::shared_ptr<CancellationSource>& source) const {
  return source && source == active_ && !source->isCancelled();
}

void TicketDiagnosticUploadController::setUploadState(TicketDiagnosticUploadState next) {
  // Both statuses are read before the move and the state change. Progress updates within one
  // status are published without a log line.
  const auto previous = state().status;
  const auto status = next.status;
  setState(std::move(next));
  if (previous != status) {
    logger().debug(kDiagnose + " Upload state changed: " + enumName(previous) + " -> " + enumName(status) +
                   "; scope=" + scope_);
  }
}

void TicketDiagnosticUploadController::cancelActiveUpload() {
  // active_ is emptied before cancel(), so anything that cancelling triggers already finds its
  // source no longer current.
  auto source = std::move(active_);
  active_.reset();
  if (source && !source->isCancelled()) {
    logger().debug(kDiagnose + " Cancelling active upload: scope=" + scope_);
    source->cancel();
  }
}

void TicketDiagnosticUploadController::scheduleDismissal(TicketDiagnosticUploadStatus status) {
  dismissal_ = clock_->startTimer(kDismissDelay, [this, status] {
    auto self = this->self<TicketDiagnosticUploadController>();
    if (!self || !mounted()) return;
    dismissal_ = Timer();
    // The state may have moved on since the timer was started; only the status it was started for
    // is cleared to idle.
    if (state().status == status) setUploadState(TicketDiagnosticUploadState::idle());
  });
}

void TicketDiagnosticUploadController::onProgress(const std::shared_ptr<CancellationSource>& source,
                                                  const TicketDiagnosticUploadProgress& p) {
  if (!isCurrent(source)) return;
  const auto fraction = p.fraction();
  if (fraction) {
    // Whole percents limit the logging: fractions 0.421 and 0.428 both give 42, so the second one
    // logs nothing. The state below is still updated with the exact fraction.
    const int percentage = static_cast<int>(std::floor(*fraction * 100));
    if (percentage != lastLoggedPercentage_) {
      lastLoggedPercentage_ = percentage;
      logger().debug(kDiagnose + " Upload progress: scope=" + scope_ + ", percentage=" + QString::number(percentage) +
                     "%, stage=" + enumName(p.stage) + ", sentBytes=" + QString::number(p.sentBytes) +
                     ", totalBytes=" + QString::number(p.totalBytes.value_or(0)));
    }
  }
  TicketDiagnosticUploadState next;
  switch (p.stage) {
    case TicketDiagnosticUploadStage::preparing:
      next.status = TicketDiagnosticUploadStatus::preparing;
      break;
    case TicketDiagnosticUploadStage::uploading:
      next.status = TicketDiagnosticUploadStatus::uploading;
      break;
    case TicketDiagnosticUploadStage::completing:
      next.status = TicketDiagnosticUploadStatus::completing;
      break;
  }
  // An unknown fraction stays empty instead of becoming 0, so a view can tell "no figure" from
  // "nothing sent".
  next.progress = fraction;
  setUploadState(std::move(next));
}

QCoro::Task<std::optional<std::int64_t>> TicketDiagnosticUploadController::start() {
  const auto self = this->self<TicketDiagnosticUploadController>();
  const auto current = state();
  logger().debug(kDiagnose + " Upload requested: scope=" + scope_ + ", status=" + enumName(current.status));
  // A finished upload is handed out again without new traffic, for instance when a submit is
  // repeated.
  if (current.status == TicketDiagnosticUploadStatus::completed && current.attachmentId) {
    logger().debug(kDiagnose + " Reusing completed upload: attachmentId=" + QString::number(*current.attachmentId));
    co_return current.attachmentId;
  }
  if (current.isInProgress()) {
    logger().debug(kDiagnose + " Ignoring duplicate upload request: scope=" + scope_);
    co_return std::nullopt;
  }
  // A timer left from an earlier failure must not fire into the new upload.
  dismissal_.cancel();
  auto source = std::make_shared<CancellationSource>();
  active_ = source;
  // Matches the 0% line logged by hand just below, so a first progress report of 0 is not logged
  // twice.
  lastLoggedPercentage_ = 0;
  logger().debug(kDiagnose + " Upload progress: scope=" + scope_ + ", percentage=0%, stage=preparing");
  TicketDiagnosticUploadState preparing;
  preparing.status = TicketDiagnosticUploadStatus::preparing;
  setUploadState(preparing);

  std::weak_ptr<TicketDiagnosticUploadController> weak = self;
  // The service may call this late. The controller is held weakly, and the captured source lets
  // onProgress() recognise reports of an upload that has been replaced.
  auto handler = [weak, source](const TicketDiagnosticUploadProgress& p) {
    if (auto c = weak.lock(); c && c->mounted()) c->onProgress(source, p);
  };
  // Filled either by the service or by the catch block, so an exception takes the same path as a
  // returned failure.
  std::optional<Result<TicketDiagnosticUploadResult>> result;
  try {
    // Held for the whole call: the provider is disposed when unused.
    auto service = ref().read(ticketDiagnosticUploadServiceProvider);
    result.emplace(co_await service->upload(source->token(), handler));
  } catch (...) {
    result.emplace(Result<TicketDiagnosticUploadResult>::error(failureFromException(std::current_exception())));
  }

  // Must come before active_ is reset: after clear() and a second start(), active_ belongs to the
  // newer upload, and resetting it here would make that one drop its own progress and result.
  if (!mounted() || !isCurrent(source)) {
    logger().debug(kDiagnose + " Ignoring result from cancelled upload: scope=" + scope_);
    co_return std::nullopt;
  }
  active_.reset();
  if (result->isSuccess()) {
    const auto& value = result->value();
    TicketDiagnosticUploadState completed;
    completed.status = TicketDiagnosticUploadStatus::completed;
    completed.progress = 1.0;
    completed.attachmentId = value.attachmentId;
    completed.createdAt = value.createdAt;
    setUploadState(completed);
    logger().debug(kDiagnose + " Upload ready for binding: attachmentId=" + QString::number(value.attachmentId));
    co_return value.attachmentId;
  }
  logger().error(kDiagnose + " Upload failed: failureType=" + failureTypeName(result->failure()));
  TicketDiagnosticUploadState failed;
  failed.status = TicketDiagnosticUploadStatus::failed;
  failed.failure = result->failure().clone();
  setUploadState(failed);
  // Only a failure schedules its own dismissal; a completed state has to last until its id has
  // been used.
  scheduleDismissal(TicketDiagnosticUploadStatus::failed);
  co_return std::nullopt;
}

void TicketDiagnosticUploadController::clear() {
  logger().debug(kDiagnose + " Clearing upload session: scope=" + scope_ + ", status=" + enumName(state().status));
  // Cancelled before idle is published, so a late progress report cannot replace the idle state.
  cancelActiveUpload();
  dismissal_.cancel();
  lastLoggedPercentage_.reset();
  setUploadState(TicketDiagnosticUploadState::idle());
}

// Does nothing in other states. Once the timer has returned the scope to idle the id is gone, and
// the next start() uploads again.
void TicketDiagnosticUploadController::dismissCompletedAfterDelay() {
  const auto s = state();
  if (s.status == TicketDiagnosticUploadStatus::completed && s.attachmentId) {
    scheduleDismissal(TicketDiagnosticUploadStatus::completed);
  }
}

const Family<TicketDiagnosticUploadControllerProvider, QString> ticketDiagnosticUploadControllerProvider(
    [](const QString& scope) {
      return std::make_unique<TicketDiagnosticUploadControllerProvider>(
          "ticketDiagnosticUploadControllerProvider",
          [scope] { return std::make_shared<TicketDiagnosticUploadController>(scope); }, Lifetime::autoDispose);
    });

}  // namespace zorva
