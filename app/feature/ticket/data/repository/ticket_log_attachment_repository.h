#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "feature/ticket/data/local/ticket_diagnostic_archive.h"
#include "feature/ticket/data/model/ticket_log_attachment_upload_model.h"
#include "platform/async/cancellation.h"
#include "platform/state/provider.h"

namespace zorva {

// The backend answered the completion with 503: the session may still
// complete, and its status tells when to ask again.
class TicketLogAttachmentCompletionPending : public std::exception {
 public:
  const char* what() const noexcept override { return "TicketLogAttachmentCompletionPending"; }
};

// The five calls of a log attachment's multipart upload. Every call takes the
// upload's token, which aborts the request in flight, and throws
// FailureException (completeUpload also TicketLogAttachmentCompletionPending).
class TicketLogAttachmentRepository {
 public:
  using ChunkCallback = std::function<void(std::int64_t bytes)>;
  // (eTag, partNumber), in upload order.
  using CompletedParts = std::vector<std::pair<QString, std::int64_t>>;

  virtual ~TicketLogAttachmentRepository() = default;
  virtual QCoro::Task<TicketLogAttachmentUploadModel> createUpload(TicketDiagnosticArchive archive,
                                                                   CancellationToken cancelToken) = 0;
  virtual QCoro::Task<TicketLogAttachmentPartUrlModel> getPartUrl(std::int64_t attachmentId, std::int64_t partNumber,
                                                                  CancellationToken cancelToken) = 0;
  // PUTs the bytes [offset, offset + part size) of the archive file to the
  // part's pre-signed URL and returns the ETag exactly as received.
  virtual QCoro::Task<QString> uploadPart(QString archivePath, CancellationToken cancelToken, std::int64_t offset,
                                          ChunkCallback onChunk, TicketLogAttachmentPartUrlModel part) = 0;
  virtual QCoro::Task<TicketLogAttachmentUploadModel> completeUpload(std::int64_t attachmentId,
                                                                     CancellationToken cancelToken,
                                                                     CompletedParts parts) = 0;
  virtual QCoro::Task<TicketLogAttachmentUploadStatusModel> getUploadStatus(std::int64_t attachmentId,
                                                                            CancellationToken cancelToken) = 0;
};

extern const Provider<std::shared_ptr<TicketLogAttachmentRepository>> ticketLogAttachmentRepositoryProvider;

}  // namespace zorva
