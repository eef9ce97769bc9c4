#pragma once

#include <memory>

#include "core/logger/logger.h"
#include "feature/ticket/data/repository/ticket_log_attachment_repository.h"
#include "feature/ticket/data/ticket_api.h"
#include "platform/rest/rest_client.h"

namespace zorva {

// Runs the REST calls on the ticket client and the part PUTs on a bare
// object-storage client (no interceptors: no bearer token, no trace headers,
// no retries). A part URL is taken as the backend gave it, but only over
// https (plain http only to this machine, in the dev environment), and only with signed headers that
// cannot smuggle extra header lines and whose Content-Length is the part's
// size. Neither the URL nor its query is ever logged.
// Each call keeps the repository alive until it ends: a request in flight
// may end after its provider and every caller let the repository go.
class TicketLogAttachmentRepositoryImpl
    : public TicketLogAttachmentRepository,
      public InfraLogger<TicketLogAttachmentRepositoryImpl>,
      public std::enable_shared_from_this<TicketLogAttachmentRepositoryImpl> {
 public:
  TicketLogAttachmentRepositoryImpl(std::shared_ptr<TicketApi> api,
                                    std::shared_ptr<rest::RestClient> objectStorage,
                                    bool allowLoopbackHttp = false)
      : api_(std::move(api)),
        objectStorage_(std::move(objectStorage)),
        allowLoopbackHttp_(allowLoopbackHttp) {}

  QCoro::Task<TicketLogAttachmentUploadModel> createUpload(TicketDiagnosticArchive archive,
                                                           CancellationToken cancelToken) override;
  QCoro::Task<TicketLogAttachmentPartUrlModel> getPartUrl(std::int64_t attachmentId, std::int64_t partNumber,
                                                          CancellationToken cancelToken) override;
  QCoro::Task<QString> uploadPart(QString archivePath, CancellationToken cancelToken, std::int64_t offset,
                                  ChunkCallback onChunk, TicketLogAttachmentPartUrlModel part) override;
  QCoro::Task<TicketLogAttachmentUploadModel> completeUpload(std::int64_t attachmentId, CancellationToken cancelToken,
                                                             CompletedParts parts) override;
  QCoro::Task<TicketLogAttachmentUploadStatusModel> getUploadStatus(std::int64_t attachmentId,
                                                                    CancellationToken cancelToken) override;

  // The object-storage client: 30 s to connect, 600 s to send a part, 60 s
  // for the answer.
  static std::shared_ptr<rest::RestClient> makeObjectStorageClient();
  // Why a part may not be sent, or empty when it may (checked before any byte).
  // Plain http is allowed to a loopback host only with allowLoopbackHttp
  // (the dev environment's local object store).
  static QString refusalOf(const TicketLogAttachmentPartUrlModel& part, bool allowLoopbackHttp);
  // The ETag values of an answer; several ETag headers, or one header that
  // Qt folded from several, give several values.
  static QStringList etagValues(const QStringList& headerValues);

 private:
  [[noreturn]] void fail(const QString& operation, std::exception_ptr error) const;

  std::shared_ptr<TicketApi> api_;
  std::shared_ptr<rest::RestClient> objectStorage_;
  bool allowLoopbackHttp_ = false;
};

}  // namespace zorva
