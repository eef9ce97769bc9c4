/*
 * Downloads a theme archive to a temp file, unpacks it into a staging folder beside the installed
 * themes, tests it and swaps it in by renaming, so the old theme stays in place until the new one
 * has passed. The work runs in a detached task that reports through a Completer; callers for the
 * same theme find that Completer in pending_ and wait on it. Unpacking, tile tests and folder
 * deletion run on worker threads. pending_ has no lock, so requests and cancellations have to come
 * on one thread.
 */
#include "feature/offline_map/data/repository/offline_map_repository_impl.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>

#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "feature/offline_map/data/application/archive_path_rules.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// The braces stay in the result as literal placeholders; the layout is the one isMapValid tests.
QString tileTemplate(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("{z}/{x}/{y}.webp"));
}

// What the worker hands back: errors cross the thread as text.
struct WorkerOutcome {
  bool ok = true;
  QString error;
};

// As a FailureException the message passes through the catch chain of doDownloadAndExtractMap
// unchanged.
[[noreturn]] void throwUnexpected(const QString& message) {
  throw FailureException(InfraFailure::unexpected(ErrorValue(QVariant(message)), makeStackTrace(message)));
}

}  // namespace

OfflineMapRepositoryImpl::OfflineMapRepositoryImpl(Options options) : options_(std::move(options)) {
  // The other methods use files without a null test and rely on this.
  if (!options_.files) options_.files = defaultMapFileOperations();
}

QString OfflineMapRepositoryImpl::mapsDir() const {
  return QDir(options_.workingDir).filePath(QStringLiteral("maps"));
}

QString OfflineMapRepositoryImpl::mapDirectory(MapTheme theme) const {
  return QDir(mapsDir()).filePath(mapThemeName(theme));
}

QCoro::Task<QString> OfflineMapRepositoryImpl::downloadAndExtractMap(MapTheme theme,
                                                                     CancellationToken cancelToken,
                                                                     MapDownloadProgress onProgress) {
  if (auto it = pending_.find(theme); it != pending_.end()) {
    // Copied out of the map, since the entry may be erased while this caller waits.
    const Pending running = it->second;
    co_return co_await running->wait();
  }
  auto done = std::make_shared<Completer<QString>>();
  // Registered before the task starts, so that forget finds the entry even if the task ends at
  // once.
  pending_[theme] = done;
  // The shared_ptr keeps the repository alive until the task ends, even when no caller waits any
  // more.
  startTask("offline_map_repository_impl: runOperation",
            runOperation(shared_from_this(), theme, std::move(cancelToken), std::move(onProgress), done));
  co_return co_await done->wait();
}

QCoro::Task<> OfflineMapRepositoryImpl::runOperation(std::shared_ptr<OfflineMapRepositoryImpl> self,
                                                     MapTheme theme, CancellationToken token,
                                                     MapDownloadProgress onProgress, Pending done) {
  // A cancelled operation leaves the pending map at once: a later request
  // must start afresh, not join an operation that is winding down.
  std::weak_ptr<OfflineMapRepositoryImpl> weak = self;
  auto registration = token.onCancel([weak, theme, done] {
    if (auto me = weak.lock()) me->forget(theme, done);
  });
  try {
    done->complete(co_await self->doDownloadAndExtractMap(theme, token, std::move(onProgress)));
  } catch (...) {
    // Nobody awaits the detached task itself, so its error has to travel through the Completer.
    done->completeError(std::current_exception());
  }
  self->forget(theme, done);
}

// Compares the Completer as well as the theme: if operation A was cancelled and B now runs for the
// same theme, A's end finds B in the map and leaves it there. A second call for the same operation
// does nothing.
void OfflineMapRepositoryImpl::forget(MapTheme theme, const Pending& done) {
  if (auto it = pending_.find(theme); it != pending_.end() && it->second == done) pending_.erase(it);
}

QCoro::Task<QString> OfflineMapRepositoryImpl::doDownloadAndExtractMap(MapTheme theme,
                                                                       CancellationToken token,
                                                                       MapDownloadProgress onProgress) {
  const QString name = mapThemeName(theme);
  const QUrl url = mapThemeDownloadUrl(theme, options_.downloadBase);
  const QString tempDir = QDir(options_.workingDir).filePath(QStringLiteral("temp"));
  const QString zipPath = QDir(tempDir).filePath(name + ".zip");
  // The error is held back so that the zip is deleted after success and failure alike, before
  // anything is thrown.
  std::exception_ptr failed;
  QString result;
  try {
    log_.info("Starting download for " + name + " from " + url.toString());
    if (!options_.files->makePath(tempDir))
      throw std::runtime_error(("Cannot create directory " + tempDir).toStdString());
    rest::FileDownload download;
    download.url = url.toString();
    download.savePath = zipPath;
    download.cancelToken = token;
    // The same limit that extractMapArchive applies to the finished file, here applied during the
    // transfer.
    download.maxBytes = options_.limits.archiveBytes;
    download.onReceiveProgress = [onProgress](qint64 received, qint64 total) {
      // A total of -1 means the length is unknown; such reports are dropped.
      if (total != -1 && onProgress) onProgress(received, total);
    };
    co_await options_.client->download(std::move(download));
    log_.info("Download completed for " + name + ", starting extraction");
    const QString folder = co_await extractZip(theme, zipPath);
    result = tileTemplate(folder);
    log_.info("Extraction completed for " + name + " at " + result);
  } catch (...) {
    failed = std::current_exception();
  }
  // A leftover zip is only logged and does not change the outcome.
  if (options_.files->exists(zipPath) && !options_.files->removeFile(zipPath))
    log_.warning(QStringLiteral("Failed to delete temporary map archive"),
                 ErrorValue(QVariant(QStringLiteral("Cannot delete ") + zipPath)));
  if (!failed) co_return result;
  try {
    // Rethrown only to sort it by type: HTTP errors are mapped, finished failures pass as they
    // are, an oversized download gets the extractor's wording, and the rest is wrapped as
    // unexpected.
    std::rethrow_exception(failed);
  } catch (const rest::RestException& e) {
    throw FailureException(HttpExceptionMapper::mapHttpExceptionToFailure(e.error(), makeStackTrace({})));
  } catch (const FailureException&) {
    throw;
  } catch (const rest::DownloadTooLarge&) {
    const QString text = QStringLiteral("Archive is too large");
    log_.error(QStringLiteral("Failed to download and extract map: "), ErrorValue(QVariant(text)));
    throwUnexpected(text);
  } catch (...) {
    log_.error(QStringLiteral("Failed to download and extract map: "), failed);
    throw FailureException(InfraFailure::unexpected(failed, makeStackTrace(exceptionText(failed))));
  }
}

QCoro::Task<QString> OfflineMapRepositoryImpl::extractZip(MapTheme theme, QString zipPath) {
  auto files = options_.files;
  const QString name = mapThemeName(theme);
  const QString maps = mapsDir();
  if (!files->makePath(maps)) throw std::runtime_error(("Cannot create directory " + maps).toStdString());
  const QString target = mapDirectory(theme);
  log_.info("Starting optimized extraction for " + name);
  // Staging lies inside the maps folder, so the swap is a rename between neighbours and copies no
  // tiles. For mapDark the name begins with ".mapDark.staging-".
  const QString staging = files->createTempDir(maps, "." + name + ".staging-");
  QString backup;
  bool backupPresent = false;
  bool newInPlace = false;
  // C++ allows no co_await inside a catch block, so the error is kept here and the cleanup that
  // awaits runs after it.
  std::exception_ptr failed;
  try {
    const MapArchiveLimits limits = options_.limits;
    const WorkerOutcome outcome = co_await QtConcurrent::run([zipPath, staging, name, limits] {
      WorkerOutcome out;
      try {
        extractMapArchive(zipPath, staging, name, limits);
      } catch (const std::exception& e) {
        out = {false, QString::fromUtf8(e.what())};
      } catch (...) {
        out = {false, QStringLiteral("Unknown extraction error")};
      }
      return out;
    });
    // Only the text survives the thread change; a refused archive arrives here as a plain
    // runtime_error.
    if (!outcome.ok) throw std::runtime_error(outcome.error.toStdString());
    // Entry paths keep the theme folder as their first segment, so the tiles lie one level below
    // staging.
    const QString unpacked = QDir(staging).filePath(name);
    const bool valid = co_await QtConcurrent::run([unpacked] { return isMapValid(unpacked); });
    if (!valid) {
      log_.error("Failed to find valid tile structure in " + unpacked);
      throwUnexpected(QStringLiteral("No valid tile structure found"));
    }
    if (files->exists(target)) {
      backup = files->createTempDir(maps, "." + name + ".backup-");
      // The temporary folder served only to reserve a free name; it is removed so that the old
      // theme can be renamed to it.
      QDir().rmdir(backup);
      files->rename(target, backup);
      backupPresent = true;
    }
    try {
      files->rename(unpacked, target);
    } catch (...) {
      // Puts the old theme back and then passes on the first error. If this rename throws too,
      // backupPresent stays true and newInPlace false, so the cleanup below keeps the backup.
      if (backupPresent && files->exists(backup)) {
        files->rename(backup, target);
        backupPresent = false;
      }
      throw;
    }
    newInPlace = true;
    // When this deletion fails, backupPresent stays true and the cleanup below tries once more.
    if (backupPresent && co_await deleteDirectoryBestEffort(backup, QStringLiteral("obsolete map backup")))
      backupPresent = false;
    log_.info("Optimized extraction completed for " + name);
  } catch (...) {
    failed = std::current_exception();
  }
  co_await deleteDirectoryBestEffort(staging, QStringLiteral("map extraction staging directory"));
  // After a failure with no new theme in place, the backup may be the only copy of the old one, so
  // it is not deleted.
  if (backupPresent && (!failed || newInPlace))
    co_await deleteDirectoryBestEffort(backup, QStringLiteral("obsolete map backup"));
  if (failed) std::rethrow_exception(failed);
  co_return target;
}

// True means the folder is gone, including when it was never there; a failed deletion is logged
// and gives false.
QCoro::Task<bool> OfflineMapRepositoryImpl::deleteDirectoryBestEffort(QString path, QString label) {
  auto files = options_.files;
  if (!files->exists(path)) co_return true;
  const bool removed = co_await QtConcurrent::run([files, path] { return files->removeRecursively(path); });
  if (!removed) {
    log_.warning("Failed to delete " + label + " at " + path,
                 ErrorValue(QVariant(QStringLiteral("Cannot delete ") + path)));
    co_return false;
  }
  co_return true;
}

QCoro::Task<bool> OfflineMapRepositoryImpl::isMapDownloaded(MapTheme theme) {
  const QString folder = mapDirectory(theme);
  try {
    // Awaited inside the try, so that an error from the worker also ends as false.
    co_return co_await QtConcurrent::run([folder] { return isMapValid(folder); });
  } catch (...) {
    log_.warning(QStringLiteral("check map downloaded failed"),
                 InfraFailure::unexpected(std::current_exception()));
    co_return false;
  }
}

QCoro::Task<QString> OfflineMapRepositoryImpl::getMapPath(MapTheme theme) {
  // The shipped theme is read from the program's assets, not from the maps folder.
  if (isAssetMapTheme(theme)) co_return QStringLiteral("assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp");
  co_return tileTemplate(mapDirectory(theme));
}

// Only builds the text, without looking for the files: mapDark with "en" gives
// "assets/maps/font/mapDark/en/{z}/{x}/{y}.png".
QCoro::Task<QString> OfflineMapRepositoryImpl::getFontPath(MapTheme theme, QString languageCode) {
  co_return "assets/maps/font/" + mapThemeName(theme) + "/" + languageCode + "/{z}/{x}/{y}.png";
}

}  // namespace zorva
