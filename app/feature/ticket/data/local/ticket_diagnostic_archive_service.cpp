/*
 * Builds a scrubbed ZIP of log text and hands back its path, size and SHA-256. create() prepares
 * the folder on a pool thread, then runArchiveWorker() runs buildArchive() on a thread of its own,
 * and both sides share one ArchiveJob. The file passes through three names: ".zip.incomplete"
 * while it is written, a plain ".zip" once it is complete, and the name with user and time after
 * hashing. Cancelling raises the job's stop flag, and the caller still waits for the thread to end
 * before it deletes anything. Leftovers of earlier runs are swept by name pattern and age.
 */
#include "feature/ticket/data/local/ticket_diagnostic_archive_service.h"

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrent>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include <qcoro/qcorofuture.h>

#include "core/directories/private_files.h"
#include "core/util/uuid_v7.h"
#include "feature/ticket/data/diagnose_log.h"
#include "feature/ticket/data/local/log_file_scrubbing.h"
#include "feature/ticket/data/local/log_line_scrubber.h"
#include "platform/async/completer.h"
#include "platform/rest/rest_error.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zorva {
namespace {

// Also sets how often a stop is noticed: the write and hash loops look at the flag once per block
// of this size.
constexpr qint64 kArchiveBlock = 64 * 1024;
const QString kArchiveFolderName = QStringLiteral("ticket_diagnostic_archives");

// The worker's stop flag was raised: its partial output is abandoned.
struct ArchiveStopRequested : std::runtime_error {
  ArchiveStopRequested() : std::runtime_error("diagnostic archive stopped") {}
};

// One worker run. The inputs are set before the thread starts; the outputs
// are read only after it has finished.
struct ArchiveJob {
  QString archivePath;
  // Unset selects the folder walk over sourcePath; a set but empty list still counts as a
  // snapshot.
  std::optional<QStringList> logEntries;
  QString sourcePath;
  std::atomic<bool> stop{false};

  int fileCount = 0;
  QString sha256;
  qint64 sizeBytes = 0;
  // Whatever ended the worker early, ArchiveStopRequested included; null after a full run.
  std::exception_ptr error;

  void checkStop() const {
    // Relaxed order is enough because the flag publishes no other data; the outputs become visible
    // to the caller through the thread's end.
    if (stop.load(std::memory_order_relaxed)) throw ArchiveStopRequested();
  }
};

// What the walk saw of one file. entryName is relative to the walk's root, so subfolders are kept
// in the ZIP, and listedSize later limits how much is read.
struct FolderFile {
  QString absolutePath;
  QString entryName;
  QFileDevice::Permissions permissions;
  QDateTime modified;
  qint64 listedSize = 0;
};

// Builds Unix mode bits from Qt's flags: owner read and write plus group read give 0400 + 0200 +
// 0040 = 0640. A file that reports no permissions at all gets 0644, so that the unpacked entry can
// be read.
int modeOf(QFileDevice::Permissions p) {
  int mode = 0;
  if (p & QFileDevice::ReadOwner) mode |= 0400;
  if (p & QFileDevice::WriteOwner) mode |= 0200;
  if (p & QFileDevice::ExeOwner) mode |= 0100;
  if (p & QFileDevice::ReadGroup) mode |= 0040;
  if (p & QFileDevice::WriteGroup) mode |= 0020;
  if (p & QFileDevice::ExeGroup) mode |= 0010;
  if (p & QFileDevice::ReadOther) mode |= 0004;
  if (p & QFileDevice::WriteOther) mode |= 0002;
  if (p & QFileDevice::ExeOther) mode |= 0001;
  return mode ? mode : 0644;
}

// Only the very end of the name counts: "core.LOG" is taken, "core.log.1" is not.
bool isLogFileName(const QString& name) {
  return name.endsWith(".log", Qt::CaseInsensitive) || name.endsWith(".txt", Qt::CaseInsensitive);
}

// Junctions count as links too, so neither kind can lead the walk out of the log folder or round
// in a circle.
bool isLink(const QFileInfo& info) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
  if (info.isJunction()) return true;
#endif
  return info.isSymLink();
}

// Regular *.log / *.txt files below root, links never followed, within the caps.
void collectLogFiles(const QString& root, const QString& dir, int depth, std::vector<FolderFile>& out,
                     qint64& totalBytes, const ArchiveJob& job) {
  // The root is depth 0, so with a limit of 8 files are taken from up to eight folder levels below
  // it.
  if (depth > TicketDiagnosticArchiveService::kMaxFolderDepth) return;
  // Sorting by name makes the choice repeatable when the caps leave some files out.
  const auto entries = QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
  for (const QFileInfo& info : entries) {
    job.checkStop();
    if (isLink(info)) continue;
    if (info.isDir()) {
      collectLogFiles(root, info.filePath(), depth + 1, out, totalBytes, job);
      continue;
    }
    if (!info.isFile() || !isLogFileName(info.fileName())) continue;
    // This leaves only the current folder. The callers' loops go on, but out stays full, so they
    // add nothing more.
    if (static_cast<int>(out.size()) >= TicketDiagnosticArchiveService::kMaxFolderFiles) return;
    // Skips just this file, since a smaller one may still fit: with 60 MiB taken, a 5 MiB log is
    // passed over and a later 3 MiB log brings the total to 63 of 64 MiB.
    if (totalBytes + info.size() > TicketDiagnosticArchiveService::kMaxFolderBytes) continue;
    totalBytes += info.size();
    out.push_back({info.absoluteFilePath(), QDir(root).relativeFilePath(info.absoluteFilePath()),
                   info.permissions(), info.lastModified(), info.size()});
  }
}

QByteArray scrubbedText(const QStringList& lines, const LogLineScrubber& scrubber, const ArchiveJob& job) {
  QByteArray out;
  int n = 0;
  for (const QString& line : lines) {
    // The flag is looked at on every 256th line, which keeps the check cheap for long snapshots.
    if (++n % 256 == 0) job.checkStop();
    out += scrubber.scrub(line).toUtf8();
    out += '\n';
  }
  return out;
}

QByteArray scrubbedFile(const FolderFile& file, const LogLineScrubber& scrubber, const ArchiveJob& job) {
  QFile f(file.absolutePath);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read a log file for diagnostics");
  // The caps were counted with the listed sizes; a log still being written
  // is taken as it was listed.
  return scrubLogFile(f, file.listedSize, scrubber, [&job] { job.checkStop(); });
}

// Wraps one libarchive write handle. The descriptor is only borrowed and must stay open for as
// long as this object lives. Call add() for each entry and then finish(); libarchive's failures
// surface as std::runtime_error.
class ZipWriter {
 public:
  explicit ZipWriter(int fd) : a_(archive_write_new()) {
    archive_write_set_format_zip(a_);
    archive_write_zip_set_compression_deflate(a_);
    if (archive_write_open_fd(a_, fd) != ARCHIVE_OK) failWith("cannot start the archive");
  }
  ~ZipWriter() { archive_write_free(a_); }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void add(const QString& name, const QByteArray& data, int mode, qint64 mtime, const ArchiveJob& job) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, mode);
    archive_entry_set_mtime(entry, mtime, 0);
    // The size goes into the header before any data, which is why add() takes the whole entry in
    // memory.
    archive_entry_set_size(entry, data.size());
    const int header = archive_write_header(a_, entry);
    // Freed before the result is checked, so that a failed header does not leak the entry.
    archive_entry_free(entry);
    if (header != ARCHIVE_OK) failWith("cannot add an archive entry");
    // Data goes out in blocks with a stop check before each: 150,000 bytes are written as 65,536,
    // 65,536 and 18,928. Empty data skips the loop and leaves an entry of size 0.
    for (qsizetype at = 0; at < data.size(); at += kArchiveBlock) {
      job.checkStop();
      const auto n = std::min<qsizetype>(kArchiveBlock, data.size() - at);
      if (archive_write_data(a_, data.constData() + at, n) < 0) failWith("cannot write the archive");
    }
  }
  // Closing writes the ZIP's central directory, without which the file is not a complete archive.
  // It is called explicitly because the destructor cannot report a failure.
  void finish() {
    if (archive_write_close(a_) != ARCHIVE_OK) failWith("cannot finish the archive");
  }

 private:
  [[noreturn]] void failWith(const char* what) {
    // The text belongs to the handle; it is copied into the exception before unwinding can free
    // the handle.
    const char* why = archive_error_string(a_);
    throw std::runtime_error(std::string(what) + ": " + (why ? why : "unknown"));
  }
  archive* a_;
};

// Reads the finished file back instead of hashing while writing, so the digest covers the exact
// bytes on disk, ZIP headers included.
QString sha256OfFile(const QString& path, const ArchiveJob& job) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the diagnostic archive");
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray block(kArchiveBlock, Qt::Uninitialized);
  for (;;) {
    job.checkStop();
    const qint64 n = f.read(block.data(), block.size());
    if (n < 0) throw std::runtime_error("cannot read the diagnostic archive");
    if (n == 0) break;
    hash.addData(QByteArrayView(block.constData(), n));
  }
  return QString::fromLatin1(hash.result().toHex());
}

// Runs on the worker thread. It writes under the ".incomplete" name and renames only after a full
// write, so a file at archivePath has all its entries. A failure up to the rename removes the
// partial file here; one after it leaves archivePath for create() to remove.
void buildArchive(ArchiveJob& job) {
  const QString incomplete = job.archivePath + ".incomplete";
  const QFileInfo target(job.archivePath);
  try {
    const LogLineScrubber scrubber;
    {
      // The inner block closes the file before it is renamed or removed, which Windows needs. zip
      // is declared after fd and so is destroyed first, while the descriptor is still open.
      FileHandle fd = createExclusiveFile(target.absolutePath(), target.fileName() + ".incomplete");
      ZipWriter zip(fd.fd());
      if (job.logEntries) {
        zip.add(QStringLiteral("leaf-service.log"), scrubbedText(*job.logEntries, scrubber, job), 0644,
                QDateTime::currentSecsSinceEpoch(), job);
        job.fileCount = 1;
      } else {
        std::vector<FolderFile> files;
        qint64 total = 0;
        collectLogFiles(job.sourcePath, job.sourcePath, 0, files, total, job);
        // An archive without entries is treated as a failure, not as an empty ZIP.
        if (files.empty()) throw std::runtime_error("No Leaf log files are available for diagnostics.");
        for (const auto& f : files) {
          // The scrubbed bytes are a temporary, so only one log's text is held in memory at a
          // time.
          zip.add(f.entryName, scrubbedFile(f, scrubber, job), modeOf(f.permissions),
                  f.modified.toSecsSinceEpoch(), job);
        }
        job.fileCount = static_cast<int>(files.size());
      }
      zip.finish();
#ifndef _WIN32
      // Must follow finish(), which still writes; flushing before the rename gets the contents to
      // disk before the file takes its complete name.
      if (::fsync(fd.fd()) != 0) throw std::runtime_error("cannot flush the diagnostic archive");
#endif
    }
    if (!QFile::rename(incomplete, job.archivePath)) throw std::runtime_error("cannot name the diagnostic archive");
  } catch (...) {
    QFile::remove(incomplete);
    throw;
  }
  job.sizeBytes = QFileInfo(job.archivePath).size();
  job.sha256 = sha256OfFile(job.archivePath, job);
}

// Stops and joins a worker that is still running when its caller goes away
// (the process ends during an upload).
struct WorkerHolder {
  std::unique_ptr<QThread> thread;
  std::shared_ptr<ArchiveJob> job;
  ~WorkerHolder() {
    if (!thread) return;
    // The order matters: without the flag, wait() would block until the whole archive is done
    // instead of until the next stop check.
    job->stop = true;
    thread->wait();
  }
};

// The HTTP client's own cancellation error, with the reason the token was given.
[[noreturn]] void throwArchiveCancelled(const CancellationToken& token) {
  rest::RequestOptions o;
  o.path = QStringLiteral("ticket-diagnostic-archive");
  throw rest::RestException(rest::makeRestError(o, HttpErrorType::cancel, QStringLiteral("Request cancelled"),
                                                QString::fromStdString(token.reason())));
}

// Runs buildArchive() on a new thread and resumes when that thread has ended, whether it
// succeeded, failed or was stopped. Both the thread and the cancel callback hold the job by
// shared_ptr, so it outlives this frame if need be.
QCoro::Task<> runArchiveWorker(std::shared_ptr<ArchiveJob> job, CancellationToken token) {
  if (token.isCancelled()) throwArchiveCancelled(token);
  WorkerHolder holder;
  holder.job = job;
  holder.thread.reset(QThread::create([job] {
    try {
      buildArchive(*job);
    } catch (...) {
      // An exception that left the thread function would end the process, so it is carried over in
      // the job.
      job->error = std::current_exception();
    }
  }));
  Completer<> ended;
  Completer<> wake;
  // Lives on the calling thread, so the finished signal is delivered through that thread's event
  // loop, which must be running. Destroying it also drops the connection.
  QObject context;
  QObject::connect(holder.thread.get(), &QThread::finished, &context, [ended, wake]() mutable {
    ended.complete();
    wake.complete();
  });
  // Wakes the coroutine at once, but only asks the worker to stop; the wait for ended below covers
  // the time until it really has.
  auto registration = token.onCancel([job, wake]() mutable {
    job->stop = true;
    wake.complete();
  });
  holder.thread->start();
  co_await wake.wait();
  if (token.isCancelled()) job->stop = true;
  co_await ended.wait();
  // finished is emitted just before the thread is completely done, so it is joined before the
  // QThread is deleted.
  holder.thread->wait();
  holder.thread.reset();
  // Checked before job->error because a stopped worker leaves ArchiveStopRequested there, and
  // callers should get the cancellation error instead. A cancel that comes just after a successful
  // build wins as well.
  if (token.isCancelled()) throwArchiveCancelled(token);
  if (job->error) std::rethrow_exception(job->error);
}

void removeIfPresent(const QString& path) {
  // exists() follows links and is false for a dangling one, hence the second test.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) QFile::remove(path);
}

}  // namespace

QString TicketDiagnosticArchiveService::archiveFolder(const AppDirectoriesData& directories) {
  // The system's temporary folder is shared by all users: archives go into
  // this user's own folder there.
  return privateSubdirectory(userTempDirectory(directories.tempDir), kArchiveFolderName);
}

// Decides what the sweep may delete, so it must stay in step with finalName(), stampOf() and the
// working names made in create(). It takes both the names with user and time and those with only a
// uuid, finished or incomplete. Letters in the uuid part must be lower-case.
const QRegularExpression& TicketDiagnosticArchiveService::archiveNamePattern() {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^leaf-diagnostics-(?:[0-9a-f-]+|user-[0-9]+-[0-9]{8}T[0-9]{9}Z-[0-9a-f-]+)\.(?:zip(?:\.incomplete)?|tar\.gz(?:\.incomplete\.tar)?)$)"));
  return pattern;
}

QString TicketDiagnosticArchiveService::stampOf(const QDateTime& utc) {
  // T and Z are quoted to stand as plain letters. The time 07:08:09.012 becomes 070809012, the
  // nine digits that archiveNamePattern() expects.
  return utc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
}

// userId must not be negative: the pattern accepts digits only there, and the sweep would pass
// over such a file.
QString TicketDiagnosticArchiveService::finalName(std::int64_t userId, const QDateTime& createdAtUtc,
                                                  const QString& uuid) {
  return "leaf-diagnostics-user-" + QString::number(userId) + "-" + stampOf(createdAtUtc) + "-" + uuid + ".zip";
}

int TicketDiagnosticArchiveService::removeStaleArchives(const QString& folder, const QDateTime& nowUtc) {
  const QDateTime cutoff = nowUtc.toUTC().addSecs(-86400);
  const auto entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
  int removed = 0;
  for (const QFileInfo& info : entries) {
    if (isLink(info) || !info.isFile() || !archiveNamePattern().match(info.fileName()).hasMatch()) continue;
    const QDateTime modified = info.lastModified().toUTC();
    // A file exactly one day old stays. The age limit also keeps the sweep away from an archive
    // that another run is writing now.
    if (!modified.isValid() || modified >= cutoff) continue;
    if (QFile::remove(info.absoluteFilePath())) ++removed;
  }
  return removed;
}

QCoro::Task<TicketDiagnosticArchive> TicketDiagnosticArchiveService::create(AppDirectoriesData directories,
                                                                            std::optional<QStringList> logEntries,
                                                                            std::int64_t userId,
                                                                            CancellationToken cancelToken) const {
  QElapsedTimer stopwatch;
  stopwatch.start();
  const auto& log = logger();
  log.debug("[Diagnose] Leaf log selection started");
  log.debug("[Diagnose] Zip archive packaging started");
  // Declared outside the try block so that the failure path knows what to delete; it stays empty
  // if the run fails before a name is chosen.
  QString archivePath;
  std::exception_ptr error;
  try {
    auto job = std::make_shared<ArchiveJob>();
    // Folder set-up and the stale sweep touch the disk: a worker does them.
    struct Prepared {
      QString folder;
      QString sourcePath;
      int stale = 0;
      std::exception_ptr error;
    };
    // Taken as a plain flag so the pool thread needs no copy of the log lines, which are moved
    // into the job later.
    const bool withSnapshot = logEntries.has_value();
    QFuture<Prepared> preparing = QtConcurrent::run([directories, withSnapshot] {
      Prepared p;
      try {
        if (!withSnapshot) p.sourcePath = AppDirectories::leafLogsDirectory(directories);
        p.folder = archiveFolder(directories);
      } catch (...) {
        p.error = std::current_exception();
        return p;
      }
      try {
        p.stale = removeStaleArchives(p.folder, QDateTime::currentDateTimeUtc());
      } catch (...) {
        // The sweep is optional, unlike the folder set-up above, whose failure ends create().
        p.stale = 0;  // a sweep that cannot list the folder leaves it for the next archive
      }
      return p;
    });
    const Prepared prepared = co_await preparing;
    if (prepared.error) std::rethrow_exception(prepared.error);
    const QString folder = prepared.folder;
    job->sourcePath = prepared.sourcePath;
    if (prepared.stale > 0) log.debug(kDiagnose + " Removed stale archives: count=" + QString::number(prepared.stale));

    // The same uuid goes into the working name and the final name.
    const QString uuid = UuidV7::generate();
    archivePath = QDir(folder).filePath("leaf-diagnostics-" + uuid + ".zip");
    job->archivePath = archivePath;
    job->logEntries = std::move(logEntries);
    log.debug("[Diagnose] Compressing and hashing the archive on a worker");
    co_await runArchiveWorker(job, cancelToken);

    // Taken after the worker has ended, and used for both the file name and the returned record so
    // that the two agree.
    const QDateTime createdAt = QDateTime::currentDateTimeUtc();
    const QString finalPath = QDir(folder).filePath(finalName(userId, createdAt, uuid));
    // QFile::rename() does not replace an existing file but returns false. Size and hash stay
    // valid, as only the name changes.
    QFuture<bool> naming = QtConcurrent::run([archivePath, finalPath] { return QFile::rename(archivePath, finalPath); });
    if (!co_await naming) throw std::runtime_error("cannot name the diagnostic archive");
    log.debug(kDiagnose + " Leaf log selection completed: includedFiles=" + QString::number(job->fileCount));
    log.debug(kDiagnose + " Zip archive packaging completed: sizeBytes=" + QString::number(job->sizeBytes) +
              ", elapsedMs=" + QString::number(stopwatch.elapsed()));
    co_return TicketDiagnosticArchive{finalPath, QStringLiteral("application/zip"), job->sizeBytes, job->sha256,
                                      createdAt};
  } catch (...) {
    error = std::current_exception();
  }
  log.error(kDiagnose + " Zip archive packaging failed: errorType=" + errorTypeName(error) +
                ", elapsedMs=" + QString::number(stopwatch.elapsed()),
            LogError(error));
  // If a worker was started, it has been joined by now, so nothing writes to these files any more.
  // A cancelled run comes this way too, and may leave either name behind.
  if (!archivePath.isEmpty()) {
    removeIfPresent(archivePath);
    removeIfPresent(archivePath + ".incomplete");
  }
  // The caller gets the original exception, cancellation included, only after the files have been
  // dealt with.
  std::rethrow_exception(error);
}

QCoro::Task<> TicketDiagnosticArchiveService::cleanup(TicketDiagnosticArchive archive) const {
  logger().debug("[Diagnose] Removing temporary archive");
  // A file that is already gone counts as success, so a second cleanup does no harm; only a failed
  // removal throws.
  if (QFileInfo::exists(archive.filePath) && !QFile::remove(archive.filePath)) {
    throw std::runtime_error("cannot remove the diagnostic archive");
  }
  logger().debug("[Diagnose] Temporary archive removed");
  co_return;
}

}  // namespace zorva
