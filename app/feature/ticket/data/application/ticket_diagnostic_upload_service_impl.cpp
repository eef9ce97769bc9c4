/*
 * Runs a diagnostic upload as one chain of coroutines that packs the archive, opens a session,
 * sends the parts one after another, completes the session and removes the archive. Inside the
 * chain every failure and cancellation travels as an exception; upload() turns it into a Result at
 * the outer edge. complete() and pollPending() work as a pair for a server that needs time to
 * finish: one sends the request, the other waits and says whether to send it again. The provider
 * at the end supplies the collaborators, with loaders that look up their container only when they
 * run.
 */
#include "feature/ticket/data/application/ticket_diagnostic_upload_service_impl.h"

#include <algorithm>
#include <stdexcept>

#include "core/error/app_failures.h"
#include "core/error/service_error_handler.h"
#include "feature/ticket/data/diagnose_log.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/user/data/user_service.h"
#include "platform/async/completer.h"
#include "platform/rest/rest_error.h"

namespace zorva {
namespace {

QString uploadYesNo(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Being noreturn lets complete() end on this call without a co_return. Thrown inside workflow()'s
// try block, it still lets the archive be removed before the failure goes out.
[[noreturn]] void failUpload(const QString& message) {
  throw FailureException(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(ErrorValue(QVariant(message)))));
}

// The HTTP client's own cancellation error, with the reason the token was given.
[[noreturn]] void throwCancelled(QVariant reason = {}) {
  // The options only name the request the error is reported against; nothing is sent.
  rest::RequestOptions o;
  o.path = QStringLiteral("ticket-log-attachments");
  throw rest::RestException(
      rest::makeRestError(o, HttpErrorType::cancel, QStringLiteral("Request cancelled"), std::move(reason)));
}

// Placed between the waits, because a wait may end normally although the token was cancelled
// meanwhile. Throwing the client's error makes both ways of cancelling look alike to the caller.
void checkCancelled(const CancellationToken& token) {
  if (token.isCancelled()) throwCancelled(QString::fromStdString(token.reason()));
}

// Refuses the attached, failed and expired states and lets every other status through. It is
// applied to the new session, to each polled status and to the completed upload.
void requireBindable(TicketLogAttachmentStatus status, std::int64_t id) {
  if (status == TicketLogAttachmentStatus::attached) {
    failUpload("Diagnostic attachment " + QString::number(id) + " is already bound.");
  }
  if (status == TicketLogAttachmentStatus::failed || status == TicketLogAttachmentStatus::expired) {
    failUpload("Diagnostic attachment " + QString::number(id) + " is no longer uploadable.");
  }
}

// Waits delay, or less when the token is cancelled meanwhile.
QCoro::Task<> waitUnlessCancelled(Clock* clock, Milliseconds delay, CancellationToken token) {
  Completer<> woken;
  // The timer and the cancel registration are kept in locals for the length of the wait; whichever
  // fires first wakes it. The function returns normally in both cases, so the caller has to check
  // the token afterwards.
  Timer timer = clock->startTimer(delay, [woken]() mutable { woken.complete(); });
  auto registration = token.onCancel([woken]() mutable { woken.complete(); });
  co_await woken.wait();
}

}  // namespace

QCoro::Task<Result<TicketDiagnosticUploadResult>> TicketDiagnosticUploadServiceImpl::upload(
    CancellationToken cancelToken, ProgressHandler onProgress) {
  // Holds the service alive until the upload ends, since its auto-disposed provider may let go of
  // it during a wait. This works only when a shared_ptr owns the service.
  const auto self = weak_from_this().lock();
  logger().debug("[Diagnose] Upload workflow started");
  auto result = co_await ServiceErrorHandler::safeCall<TicketDiagnosticUploadResult>(
      [this, cancelToken, onProgress] { return workflow(cancelToken, onProgress); });
  if (result.isSuccess()) {
    logger().debug(kDiagnose + " Upload workflow completed: attachmentId=" + QString::number(result.value().attachmentId));
  } else {
    logger().error(kDiagnose + " Upload workflow ended with failure: failureType=" + failureTypeName(result.failure()));
  }
  co_return result;
}

// Bounds the server's part count by what the archive could fill. The extra one allows for a short
// last part: 12 bytes with a minimum of 5 give 12 / 5 + 1 = 3, so 3 parts pass and 4 are refused.
// A negative size counts as 0 and a minimum below 1 as 1, which also avoids a division by zero.
bool TicketDiagnosticUploadServiceImpl::partCountFits(std::int64_t partCount, std::int64_t sizeBytes,
                                                      std::int64_t minPartBytes) {
  if (partCount < 1 || partCount > kMaxParts) return false;
  const std::int64_t most =
      std::max<std::int64_t>(sizeBytes, 0) / std::max<std::int64_t>(minPartBytes, 1) + 1;
  return partCount <= most;
}

// The token and the handler are taken by value because the coroutine outlives the call expression
// that started it.
QCoro::Task<TicketDiagnosticUploadResult> TicketDiagnosticUploadServiceImpl::workflow(CancellationToken token,
                                                                                      ProgressHandler onProgress) {
  const auto report = [&onProgress](TicketDiagnosticUploadProgress p) {
    if (onProgress) onProgress(p);
  };
  const auto& log = logger();
  checkCancelled(token);
  report({TicketDiagnosticUploadStage::preparing, 0, std::nullopt});
  log.debug("[Diagnose] Preparing diagnostic archive");
  const AppDirectoriesData directories = co_await c_.loadDirectories();
  const std::int64_t userId = co_await c_.loadUserId();
  // Stays empty where no loader was set, and the archive is then made without a log snapshot.
  std::optional<QStringList> snapshot;
  if (c_.loadLogSnapshot) snapshot = co_await c_.loadLogSnapshot();

  checkCancelled(token);
  // Stands before the try block: if packing throws, there is no archive value to clean up and the
  // error leaves directly.
  const TicketDiagnosticArchive archive = co_await c_.archiveService->create(directories, snapshot, userId, token);
  // The error is stored and not handled in the catch block, because co_await is not allowed in a
  // handler and the clean-up has to wait.
  std::exception_ptr error;
  std::optional<TicketDiagnosticUploadResult> result;
  try {
    checkCancelled(token);
    const auto size = archive.sizeBytes;
    log.debug(kDiagnose + " Diagnostic archive ready: sizeBytes=" + QString::number(size));
    log.debug("[Diagnose] Creating multipart upload session");
    const auto session = co_await c_.repository->createUpload(archive, token);
    const QString id = QString::number(session.attachmentId);
    log.debug(kDiagnose + " Multipart upload session ready: attachmentId=" + id + ", status=" +
              enumName(session.status) + ", partCount=" + QString::number(session.partCount) +
              ", uploadCompleted=" + uploadYesNo(session.uploadCompleted));
    requireBindable(session.status, session.attachmentId);
    if (session.uploadCompleted) {
      log.debug(kDiagnose + " Server reports upload already completed: attachmentId=" + id);
      result = TicketDiagnosticUploadResult{session.attachmentId, archive.createdAt};
    } else {
      // The loop runs as often as the server says: a count the archive
      // cannot fill is refused before the first request. No parts at all
      // fail the byte check below.
      if (session.partCount > 0 && !partCountFits(session.partCount, size, c_.minPartBytes)) {
        failUpload("Diagnostic upload part count " + QString::number(session.partCount) +
                   " does not fit the archive size " + QString::number(size) + ".");
      }
      TicketLogAttachmentRepository::CompletedParts completed;
      // Where the next part begins in the file, moved on by the size the server gives for each
      // part: parts of 5, 5 and 2 bytes start at 0, 5 and 10 and end at 12.
      std::int64_t offset = 0;
      // Shared, so that the progress callbacks of all parts add to one running total; each chunk
      // reports its own bytes and not a sum.
      auto sent = std::make_shared<std::int64_t>(0);
      const QString count = QString::number(session.partCount);
      // Part numbers start at 1. The completion list records the number from the server's answer
      // together with the tag returned for that part.
      for (std::int64_t i = 1; i <= session.partCount; ++i) {
        checkCancelled(token);
        log.debug(kDiagnose + " Preparing upload part: attachmentId=" + id + ", part=" + QString::number(i) + "/" + count);
        const auto part = co_await c_.repository->getPartUrl(session.attachmentId, i, token);
        const QString number = QString::number(part.partNumber);
        log.debug(kDiagnose + " Uploading part: attachmentId=" + id + ", part=" + number + "/" + count +
                  ", sizeBytes=" + QString::number(part.sizeBytes));
        auto onChunk = [sent, size, onProgress](std::int64_t bytes) {
          *sent += bytes;
          if (onProgress) onProgress({TicketDiagnosticUploadStage::uploading, *sent, size});
        };
        const QString eTag = co_await c_.repository->uploadPart(archive.filePath, token, offset, onChunk, part);
        completed.emplace_back(eTag, part.partNumber);
        offset += part.sizeBytes;
        log.debug(kDiagnose + " Upload part completed: attachmentId=" + id + ", part=" + number + "/" + count +
                  ", uploadedBytes=" + QString::number(offset) + "/" + QString::number(size));
      }
      // The part sizes come from the server, so only their sum shows that the whole archive was
      // covered.
      if (offset != size) {
        failUpload("Uploaded diagnostic bytes (" + QString::number(offset) + ") do not match archive size (" +
                   QString::number(size) + ").");
      }
      log.debug(kDiagnose + " All upload parts completed: attachmentId=" + id + ", totalBytes=" + QString::number(offset));
      report({TicketDiagnosticUploadStage::completing, size, size});
      log.debug(kDiagnose + " Completing multipart upload: attachmentId=" + id);
      const auto done = co_await complete(session.attachmentId, token, completed);
      // complete() may return an accepted answer that is not yet marked as completed; that counts
      // as a failure here.
      if (!done.uploadCompleted) failUpload("Ticket log attachment completed without passing verification.");
      requireBindable(done.status, done.attachmentId);
      log.debug(kDiagnose + " Multipart upload verified: attachmentId=" + QString::number(done.attachmentId) +
                ", status=" + enumName(done.status));
      result = TicketDiagnosticUploadResult{done.attachmentId, archive.createdAt};
    }
  } catch (...) {
    error = std::current_exception();
  }
  // Reached after success, failure and cancellation alike, and before the stored error is thrown
  // again.
  co_await cleanupArchive(archive);
  if (error) std::rethrow_exception(error);
  // Set on both paths that end without an error.
  co_return *result;
}

// A failed removal is only logged: it must neither hide the upload's own error nor turn a finished
// upload into a failure.
QCoro::Task<> TicketDiagnosticUploadServiceImpl::cleanupArchive(TicketDiagnosticArchive archive) {
  std::exception_ptr error;
  try {
    co_await c_.archiveService->cleanup(archive);
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    logger().warning(kDiagnose + " Failed to remove temporary archive: errorType=" + errorTypeName(error),
                     LogError(error));
  }
}

// Sends the completion request at most twice. A pending answer leads to pollPending(): a model
// ends the matter, an empty result allows the next attempt, and any exception passes straight out.
// If the first and second requests both stay pending and both polls allow a retry, the loop runs
// out and the upload fails.
QCoro::Task<TicketLogAttachmentUploadModel> TicketDiagnosticUploadServiceImpl::complete(
    std::int64_t attachmentId, CancellationToken token, TicketLogAttachmentRepository::CompletedParts parts) {
  const QString id = QString::number(attachmentId);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    checkCancelled(token);
    logger().debug(kDiagnose + " Sending completion request: attachmentId=" + id +
                   ", attempt=" + QString::number(attempt) + "/2");
    try {
      const auto answer = co_await c_.repository->completeUpload(attachmentId, token, parts);
      logger().debug(kDiagnose + " Completion request accepted: attachmentId=" + id +
                     ", uploadCompleted=" + uploadYesNo(answer.uploadCompleted));
      co_return answer;
    } catch (const TicketLogAttachmentCompletionPending&) {
      // Polled below: no wait may run inside a handler.
    }
    logger().warning(kDiagnose + " Completion request is pending: attachmentId=" + id);
    const auto recovered = co_await pollPending(attachmentId, token);
    if (recovered) {
      logger().debug(kDiagnose + " Pending completion recovered: attachmentId=" + id);
      co_return *recovered;
    }
    logger().debug(kDiagnose + " Completion can be retried: attachmentId=" + id);
  }
  failUpload("Ticket log attachment completion remains pending after retry.");
}

// Returns the finished upload, or nothing when the server allows the completion request to be sent
// again; every other end is an exception. The loop has no count of its own and is bounded by the
// server's answers, the expiry time and the token.
QCoro::Task<std::optional<TicketLogAttachmentUploadModel>> TicketDiagnosticUploadServiceImpl::pollPending(
    std::int64_t attachmentId, CancellationToken token) {
  const QString id = QString::number(attachmentId);
  logger().debug(kDiagnose + " Polling pending completion: attachmentId=" + id);
  for (;;) {
    const auto status = co_await c_.repository->getUploadStatus(attachmentId, token);
    checkCancelled(token);
    logger().debug(kDiagnose + " Completion status received: attachmentId=" + id + ", status=" +
                   enumName(status.status) + ", objectStatus=" + enumName(status.objectStatus) +
                   ", uploadCompleted=" + uploadYesNo(status.uploadCompleted) +
                   ", completionRetryable=" + uploadYesNo(status.completionRetryable));
    requireBindable(status.status, status.attachmentId);
    if (status.uploadCompleted) {
      co_return TicketLogAttachmentUploadModel{status.attachmentId, status.status, status.partCount, true};
    }
    if (status.completionRetryable) co_return std::nullopt;
    // A missing or zero wait ends the polling, as the loop would otherwise ask again without a
    // pause.
    if (!status.retryAfterSeconds || *status.retryAfterSeconds < 1) {
      failUpload("Ticket log attachment completion remains pending.");
    }
    const std::int64_t seconds = *status.retryAfterSeconds;
    // Compares the time after the wait, not the present one, so no wait is begun that would end
    // too late: with 10 seconds left a wait of 9 goes ahead and one of 10 fails.
    if (c_.clock->now().toUTC().addSecs(seconds) >= status.expiresAt.toUTC()) {
      failUpload("Ticket log attachment completion did not finish before expiry.");
    }
    logger().debug(kDiagnose + " Waiting before next status request: attachmentId=" + id +
                   ", retryAfterSeconds=" + QString::number(seconds));
    co_await waitUnlessCancelled(c_.clock, Milliseconds(seconds * 1000), token);
    // A cancelled wait returns early without an error; this is where it becomes one.
    checkCancelled(token);
  }
}

namespace {

// The loaders run between the workflow's waits, so their container may be
// gone by then: the upload ends as cancelled.
ProviderContainer& liveContainer(const ContainerHandle& handle) {
  ProviderContainer* c = handle.get();
  if (!c) throwCancelled();
  return *c;
}

QCoro::Task<AppDirectoriesData> loadUploadDirectories(ContainerHandle c) {
  co_return co_await readFuture(liveContainer(c), appDirectoriesProvider);
}

QCoro::Task<std::int64_t> loadUploadUserId(ContainerHandle c) {
  // The container is used only before the wait; afterwards the coroutine needs just the service it
  // has read.
  auto users = liveContainer(c).read(userServiceProvider);
  const auto user = co_await users->getUser();
  // A failed user lookup throws here and ends the upload before an archive is made.
  co_return user.resolveOrThrow().id;
}

QCoro::Task<QStringList> loadUploadLogSnapshot(ContainerHandle c) {
  auto singbox = liveContainer(c).read(singboxServiceProvider);
  // Takes the first list the log stream delivers and stops there.
  co_return co_await singbox->watchLogs().first();
}

// Has static storage, so the plain pointer to it in the collaborators stays valid for every
// service.
const TicketDiagnosticArchiveService kArchiveService;

}  // namespace

const Provider<std::shared_ptr<TicketDiagnosticUploadService>> ticketDiagnosticUploadServiceProvider(
    "ticketDiagnosticUploadServiceProvider",
    [](Ref ref) -> std::shared_ptr<TicketDiagnosticUploadService> {
      // A handle and not a reference, because the loaders run later and must be able to notice
      // that the container has gone.
      const ContainerHandle c = ref.container().handle();
      TicketDiagnosticUploadServiceImpl::Collaborators k;
      k.loadDirectories = [c] { return loadUploadDirectories(c); };
      k.loadUserId = [c] { return loadUploadUserId(c); };
      k.archiveService = &kArchiveService;
      k.repository = ref.read(ticketLogAttachmentRepositoryProvider);
      const auto platform = ref.read(leafRuntimePlatformProvider);
      // On other platforms the loader stays an empty function, which workflow() tests before
      // calling it.
      if (platform == LeafRuntimePlatform::windows || platform == LeafRuntimePlatform::linux) {
        k.loadLogSnapshot = [c] { return loadUploadLogSnapshot(c); };
      }
      // Must be made as a shared_ptr, or upload() could not take its hold on the service.
      return std::make_shared<TicketDiagnosticUploadServiceImpl>(std::move(k));
    },
    Lifetime::autoDispose);

}  // namespace zorva
