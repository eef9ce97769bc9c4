#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "platform/state/async_providers.h"

namespace zorva {

// The folders the application works in. Three name the application-support
// folder; each caller uses the field of its role.
struct AppDirectoriesData {
  QString assetDir;
  QString baseDir;
  QString tempDir;
  QString workingDir;
  bool operator==(const AppDirectoriesData&) const = default;
};

struct LeafLogsExportResult {
  qint64 archiveSize = 0;
  QString path;
  QString sourcePath;
  bool operator==(const LeafLogsExportResult&) const = default;
};

class AppDirectories : public AsyncNotifier<AppDirectoriesData> {
 public:
  QCoro::Task<AppDirectoriesData> build() override;

  // Resolves and creates the folders; throws std::runtime_error when one cannot be made.
  static AppDirectoriesData resolve(const QString& appSupport, const QString& temp);
  static QString getDatabaseDirectory();
  // workingDir/logs, created when missing; throws when it cannot be.
  static QString leafLogsDirectory(const AppDirectoriesData& dirs);
  // Packs the regular files under the log folder into exports/leaf-logs.zip in
  // the user's own folder below tempDir (userTempDirectory): folders 0700, the
  // archive 0600, replaced as a new file, never written through a link.
  // Symbolic links in the log folder are not followed and not archived.
  // Packing runs on a worker thread.
  static QCoro::Task<LeafLogsExportResult> exportLeafLogs(AppDirectoriesData dirs);
};

extern const AsyncNotifierProvider<AppDirectories> appDirectoriesProvider;

}  // namespace zorva
