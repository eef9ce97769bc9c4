#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "feature/ticket/data/local/ticket_diagnostic_archive.h"
#include "platform/async/cancellation.h"

namespace zorva {

// Packs the tunnel core's logs into one ZIP for a support ticket. The
// compression, the file write and the SHA-256 run on a worker thread that
// checks a stop flag between blocks; a cancelled token ends create() with the
// cancellation error as soon as the worker has stopped, and no file is
// removed while the worker may still write. Every line is scrubbed of tokens
// and URL credentials on the worker. Preferences, the database and the
// configuration are never packed.
class TicketDiagnosticArchiveService : public InfraLogger<TicketDiagnosticArchiveService> {
 public:
  // The folder walk (only without a snapshot) takes at most this much.
  static constexpr int kMaxFolderFiles = 256;
  static constexpr std::int64_t kMaxFolderBytes = 64ll * 1024 * 1024;
  static constexpr int kMaxFolderDepth = 8;

  // With logEntries the archive holds exactly "leaf-service.log"; without,
  // the regular *.log and *.txt files below the log folder (no links followed).
  QCoro::Task<TicketDiagnosticArchive> create(AppDirectoriesData directories, std::optional<QStringList> logEntries,
                                              std::int64_t userId, CancellationToken cancelToken = {}) const;
  // Deletes the archive file if it exists; errors reach the caller.
  QCoro::Task<> cleanup(TicketDiagnosticArchive archive) const;

  // This user's private folder for archives below the temporary directory.
  static QString archiveFolder(const AppDirectoriesData& directories);
  static const QRegularExpression& archiveNamePattern();
  // yyyyMMdd'T'HHmmsszzz'Z' of a UTC time.
  static QString stampOf(const QDateTime& utc);
  static QString finalName(std::int64_t userId, const QDateTime& createdAtUtc, const QString& uuid);
  // Deletes the pattern-matching regular files modified before nowUtc - 1 day.
  static int removeStaleArchives(const QString& folder, const QDateTime& nowUtc);
};

}  // namespace zorva
