/*
 * Resolves the application's folders and packs the log folder into a zip. exportLeafLogs prepares
 * the folders and creates the archive file on the calling thread, then packOnWorker runs writeZip
 * on a worker with the open handle. Files are written to that handle, while the path serves error
 * texts and the final size. A failure on the worker is stored, carried back and rethrown after the
 * wait.
 */
#include "core/directories/app_directories.h"

#include "core/directories/private_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrent>
#include <stdexcept>

namespace zorva {

const AsyncNotifierProvider<AppDirectories> appDirectoriesProvider("appDirectoriesProvider");

namespace {

// Always throws. It reads the error text from the archive, so it must run before the archive is
// freed.
void fail(archive* a, const QString& what) {
  const QString reason = QString::fromUtf8(archive_error_string(a) ? archive_error_string(a) : "unknown");
  throw std::runtime_error((what + ": " + reason).toStdString());
}

// Writes into the already opened archive file, so that nothing is opened by
// name in the temporary folder.
qint64 writeZip(const QString& sourceDir, int archiveFd, const QString& archivePath) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (archive_write_open_fd(a, archiveFd) != ARCHIVE_OK) {
    QString msg = QString::fromUtf8(archive_error_string(a));
    archive_write_free(a);
    throw std::runtime_error(("cannot write " + archivePath + ": " + msg).toStdString());
  }
  try {
    const QDir root(sourceDir);
    // No FollowSymlinks: a link cycle must not loop and a planted link must not
    // pull outside files into an archive users send to support.
    QDirIterator it(sourceDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      const QFileInfo info = it.fileInfo();
      // Without FollowSymlinks the iterator still lists the links themselves, and isDir() and
      // isFile() look at a link's target, so links must be dropped before those checks.
      if (info.isSymLink()) continue;
      const QString name = root.relativeFilePath(info.filePath());
      archive_entry* entry = archive_entry_new();
      // Names are relative to the source folder, and folders end in a slash: logs/a/b.txt becomes
      // a/b.txt and its folder a/.
      archive_entry_set_pathname_utf8(
          entry, info.isDir() ? (name + "/").toUtf8().constData() : name.toUtf8().constData());
      archive_entry_set_mtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
      if (info.isDir()) {
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        archive_entry_set_size(entry, 0);
        if (archive_write_header(a, entry) != ARCHIVE_OK) {
          archive_entry_free(entry);
          fail(a, "cannot add " + name);
        }
        archive_entry_free(entry);
        continue;
      }
      // QDir::System also lists pipes, sockets and devices; opening a pipe could block the worker.
      if (!info.isFile()) {
        archive_entry_free(entry);
        continue;
      }
      QFile file(info.filePath());
      if (!file.open(QIODevice::ReadOnly)) {
        archive_entry_free(entry);
        throw std::runtime_error(("cannot read " + info.filePath()).toStdString());
      }
      // Read whole before the header is written, so the declared size matches the data even if the
      // log grows meanwhile. The cost is one file's size in memory.
      const QByteArray data = file.readAll();
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_perm(entry, 0644);
      archive_entry_set_size(entry, data.size());
      if (archive_write_header(a, entry) != ARCHIVE_OK) {
        archive_entry_free(entry);
        fail(a, "cannot add " + name);
      }
      archive_entry_free(entry);
      if (!data.isEmpty() && archive_write_data(a, data.constData(), data.size()) < 0)
        fail(a, "cannot add " + name);
    }
    // Closing writes the zip's directory of entries, and a failure there shows only in this
    // result.
    if (archive_write_close(a) != ARCHIVE_OK) fail(a, "cannot finish " + archivePath);
  } catch (...) {
    // Frees the archive for the failures above; entries are freed before the throw because this
    // handler cannot reach them.
    archive_write_free(a);
    throw;
  }
  archive_write_free(a);
  return QFileInfo(archivePath).size();
}

}  // namespace

AppDirectoriesData AppDirectories::resolve(const QString& appSupport, const QString& temp) {
  if (temp.isEmpty()) throw std::runtime_error("the platform reported no temporary folder");
  // Positional: asset, base, temp, working. Only temp differs, and it is not created here.
  AppDirectoriesData d{appSupport, appSupport, temp, appSupport};
  createPrivateDirectories(d.baseDir);
  createPrivateDirectories(d.workingDir);
  createPrivateDirectories(d.assetDir);
  return d;
}

// An error from resolve reaches the caller through the task.
QCoro::Task<AppDirectoriesData> AppDirectories::build() {
  co_return resolve(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                    QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QString AppDirectories::getDatabaseDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString AppDirectories::leafLogsDirectory(const AppDirectoriesData& dirs) {
  const QString path = QDir(dirs.workingDir).filePath("logs");
  createPrivateDirectories(path);
  return path;
}

namespace {
// Packs on a worker thread; errors cross the thread as exception_ptr so the
// caller sees them unchanged.
QCoro::Task<LeafLogsExportResult> packOnWorker(LeafLogsExportResult plan, std::shared_ptr<FileHandle> file) {
  // Plain byte strings cross the thread; nothing shared is touched there.
  const std::string source = plan.sourcePath.toStdString();
  const std::string target = plan.path.toStdString();
  // Holds the size and the error. Shared ownership keeps it valid for both the worker and this
  // coroutine.
  auto outcome = std::make_shared<std::pair<qint64, std::exception_ptr>>(0, nullptr);
  QFuture<void> done = QtConcurrent::run([source, target, file, outcome] {
    try {
      outcome->first = writeZip(QString::fromStdString(source), file->fd(), QString::fromStdString(target));
      // Lets go of the handle once the archive is complete.
      file->reset();
    } catch (...) {
      outcome->second = std::current_exception();
    }
  });
  co_await done;
  // Checked before the size is used, which is still 0 after a failure.
  if (outcome->second) std::rethrow_exception(outcome->second);
  LeafLogsExportResult result;
  result.archiveSize = outcome->first;
  result.path = QString::fromStdString(target);
  result.sourcePath = QString::fromStdString(source);
  co_return result;
}
}  // namespace

// Not a coroutine itself: errors in preparing the folders or the file are thrown directly from the
// call, while packing errors appear when the returned task is awaited.
QCoro::Task<LeafLogsExportResult> AppDirectories::exportLeafLogs(AppDirectoriesData dirs) {
  LeafLogsExportResult plan;
  plan.sourcePath = leafLogsDirectory(dirs);
  // The system's temporary folder is shared by all users: the archive goes
  // into this user's own folder there, where no one else can plant a link
  // or hold the name.
  const QString exports = privateSubdirectory(userTempDirectory(dirs.tempDir), QStringLiteral("exports"));
  plan.path = QDir(exports).filePath("leaf-logs.zip");
  auto file = std::make_shared<FileHandle>(createExclusiveFile(exports, QStringLiteral("leaf-logs.zip")));
  return packOnWorker(plan, std::move(file));
}

}  // namespace zorva
