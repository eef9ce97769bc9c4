#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "feature/ticket/data/application/ticket_diagnostic_upload_service.h"
#include "feature/ticket/data/local/ticket_diagnostic_archive_service.h"
#include "feature/ticket/data/repository/ticket_log_attachment_repository.h"
#include "platform/time/clock.h"

namespace zorva {

// An upload keeps the service alive until it ends: its last request may end
// after every holder let the service go.
class TicketDiagnosticUploadServiceImpl
    : public TicketDiagnosticUploadService,
      public InfraLogger<TicketDiagnosticUploadServiceImpl>,
      public std::enable_shared_from_this<TicketDiagnosticUploadServiceImpl> {
 public:
  struct Collaborators {
    std::function<QCoro::Task<AppDirectoriesData>()> loadDirectories;
    std::function<QCoro::Task<std::int64_t>()> loadUserId;
    const TicketDiagnosticArchiveService* archiveService = nullptr;
    std::shared_ptr<TicketLogAttachmentRepository> repository;
    // Absent where the tunnel core keeps no log lines: the archive then packs the log folder.
    std::function<QCoro::Task<QStringList>()> loadLogSnapshot;
    Clock* clock = &Clock::system();
    // Every part but the last carries at least this much.
    std::int64_t minPartBytes = kMinPartBytes;
  };

  static constexpr std::int64_t kMinPartBytes = 5 * 1024 * 1024;
  static constexpr std::int64_t kMaxParts = 10'000;
  // Whether an archive of `sizeBytes` can be sent in `partCount` parts: at
  // least one, every part but the last of at least `minPartBytes`, and never
  // more than kMaxParts.
  static bool partCountFits(std::int64_t partCount, std::int64_t sizeBytes, std::int64_t minPartBytes);

  explicit TicketDiagnosticUploadServiceImpl(Collaborators c) : c_(std::move(c)) {}

  QCoro::Task<Result<TicketDiagnosticUploadResult>> upload(CancellationToken cancelToken,
                                                            ProgressHandler onProgress) override;

 private:
  QCoro::Task<TicketDiagnosticUploadResult> workflow(CancellationToken token, ProgressHandler onProgress);
  QCoro::Task<TicketLogAttachmentUploadModel> complete(std::int64_t attachmentId, CancellationToken token,
                                                       TicketLogAttachmentRepository::CompletedParts parts);
  // A model when the backend finished the completion, none when it may be sent again.
  QCoro::Task<std::optional<TicketLogAttachmentUploadModel>> pollPending(std::int64_t attachmentId,
                                                                         CancellationToken token);
  QCoro::Task<> cleanupArchive(TicketDiagnosticArchive archive);

  Collaborators c_;
};

}  // namespace zorva
