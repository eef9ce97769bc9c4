/*
 * Fetches an app package over https into a managed folder, picks up a partial file across attempts
 * and runs, and hands a finished package to the installer. A transfer writes to a .part file, next
 * to a .part.meta sidecar with the address and the server's validators. downloadApk settles the
 * path and runs downloadWithRetry, which repeats downloadOnce; that loads the resume state, opens
 * the stream, saves the sidecar and then writes the body. The package gets its final name once its
 * length and archive have been checked. The coroutines share one state object, whose single worker
 * thread keeps file writes in order.
 */
#include "feature/app_update/data/apk_download_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <archive.h>
#include <archive_entry.h>
#include <qcoro/qcorofuture.h>

#include <stdexcept>
#include <utility>

#include "core/data/json_fields.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "core/lifecycle/apk_download_retry_gate.h"
#include "core/network/network_settings.h"
#include "feature/app_update/data/apk_package_files.h"
#include "platform/async/completer.h"
#include "platform/channel/engine_channels.h"
#include "platform/rest/network_exchange.h"
#include "platform/rest/rest_error.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zorva {

namespace {

// Rethrows the stored error to learn its type. Only a cancelled request counts, and its reason
// text must equal one of the first `count` entries; a null error, another error type or an
// unlisted reason gives false.
bool cancelledWith(const std::exception_ptr& error, const std::string* reasons, int count) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    if (e.error()->type != HttpErrorType::cancel) return false;
    const std::string reason = e.error()->error.toString().toStdString();
    for (int i = 0; i < count; ++i)
      if (reason == reasons[i]) return true;
  } catch (...) {
  }
  return false;
}

// A body that ended before its announced length.
class IncompleteApkDownloadException : public std::runtime_error {
 public:
  IncompleteApkDownloadException(qint64 expected, qint64 received)
      : std::runtime_error(QStringLiteral("Incomplete APK download: expected %1 bytes, got %2 bytes")
                               .arg(expected)
                               .arg(received)
                               .toStdString()) {}
};

// The stream broke off below the HTTP layer (connection reset, protocol error).
class ApkStreamInterrupted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A FailureException thrown here is classed as final by classify, so it ends the retries, and
// downloadApk passes it on unchanged.
[[noreturn]] void throwUnexpected(const QString& text) {
  throw FailureException(InfraFailure::unexpected(QVariant(text)));
}

// Prefers the message inside a request error, and falls back to what() when that message is empty.
// The text goes into logs and into the connection error that downloadWithRetry builds when it
// gives up.
QString exceptionMessage(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const rest::RestException& r) {
    return r.error()->message.isEmpty() ? QString::fromUtf8(r.what()) : r.error()->message;
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// What the sidecar remembers about a partial file: the address it came from, the validators that
// let a server confirm the package is unchanged, and the size of the whole package.
struct PartMetadata {
  QString urlKey;
  std::optional<QString> eTag;
  std::optional<QString> lastModified;
  std::optional<qint64> totalBytes;

  // If-Range needs a strong validator, and HTTP marks weak tags with W/. A tag of W/"a1" is
  // therefore passed over for the Last-Modified date, while "a1" is used as it is. With neither,
  // the result is empty.
  std::optional<QString> ifRange() const {
    if (eTag && !eTag->startsWith(QLatin1String("W/"))) return eTag;
    return lastModified;
  }
  QByteArray toJson() const {
    json::OrderedJson o;
    o["urlKey"] = urlKey.toStdString();
    // Absent values are written as null; fromJson reads a null and a missing key alike.
    o["eTag"] = eTag ? json::OrderedJson(eTag->toStdString()) : json::OrderedJson(nullptr);
    o["lastModified"] = lastModified ? json::OrderedJson(lastModified->toStdString()) : json::OrderedJson(nullptr);
    o["totalBytes"] = totalBytes ? json::OrderedJson(*totalBytes) : json::OrderedJson(nullptr);
    return QByteArray::fromStdString(o.dump());
  }
  // Throws for a sidecar of another shape.
  static PartMetadata fromJson(const QByteArray& text) {
    // Malformed text makes the parser throw. Like the shape errors thrown below, that is caught in
    // readMetadata and turned into "no metadata".
    const auto j = json::Json::parse(text.toStdString());
    if (!j.is_object()) throw std::invalid_argument("sidecar is not an object");
    auto optText = [&j](const char* key) -> std::optional<QString> {
      if (!j.contains(key) || j[key].is_null()) return std::nullopt;
      if (!j[key].is_string()) throw std::invalid_argument(key);
      return QString::fromStdString(j[key].get<std::string>());
    };
    PartMetadata m;
    auto url = optText("urlKey");
    // The address is the one required field: without it nothing could tell whether the partial
    // file belongs to the package now asked for.
    if (!url) throw std::invalid_argument("urlKey");
    m.urlKey = *url;
    m.eTag = optText("eTag");
    m.lastModified = optText("lastModified");
    if (j.contains("totalBytes") && !j["totalBytes"].is_null()) {
      // A size written as text or as a fraction is refused rather than converted, because it
      // decides whether the partial file counts as complete.
      if (!j["totalBytes"].is_number_integer()) throw std::invalid_argument("totalBytes");
      m.totalBytes = j["totalBytes"].get<qint64>();
    }
    return m;
  }
};

// The default value means "start from byte zero". When existingBytes is above zero,
// loadResumeState has also filled in metadata.
struct ResumeState {
  qint64 existingBytes = 0;
  std::optional<PartMetadata> metadata;
  bool isComplete = false;
};

// Both ends are inclusive offsets: the second half of a 1000-byte package is start 500, end 999,
// total 1000.
struct ContentRange {
  qint64 start = 0;
  qint64 end = 0;
  std::optional<qint64> total;
};

std::optional<ContentRange> parseContentRange(const std::optional<QString>& header) {
  if (!header) return std::nullopt;
  static const QRegularExpression re(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));
  const auto m = re.match(header->trimmed());
  if (!m.hasMatch()) return std::nullopt;
  ContentRange r{m.captured(1).toLongLong(), m.captured(2).toLongLong(), std::nullopt};
  if (m.captured(3) != QLatin1String("*")) r.total = m.captured(3).toLongLong();
  return r;
}

// A missing, non-numeric, zero or negative header all mean "length unknown", so callers have one
// case to handle.
std::optional<qint64> contentLength(const rest::RestResponse& r) {
  bool ok = false;
  const qint64 n = r.header(QStringLiteral("content-length")).value_or(QString()).toLongLong(&ok);
  if (!ok || n <= 0) return std::nullopt;
  return n;
}

// The cast drops the fraction: 995 of 1000 bytes is 99.5 and shows as 99, so rounding does not
// announce the end early. Without a positive total there is no percentage at all.
std::optional<int> progressFromBytes(qint64 bytes, std::optional<qint64> total) {
  if (!total || *total <= 0) return std::nullopt;
  const double p = static_cast<double>(bytes) / static_cast<double>(*total) * 100.0;
  return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

// A missing file counts as zero bytes, so callers treat it like an empty one.
qint64 fileLength(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.size() : 0;
}

// Reads only the first two bytes.
bool hasApkHeader(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  char head[2];
  qint64 got = 0;
  // A read may return fewer bytes than asked for, hence the loop. A file shorter than two bytes
  // leaves `got` below 2 and fails the test below.
  while (got < 2) {
    const qint64 n = f.read(head + got, 2 - got);
    if (n <= 0) break;
    got += n;
  }
  // An APK is a ZIP archive, and ZIP records begin with the letters PK.
  return got == 2 && head[0] == 'P' && head[1] == 'K';
}

// A quick look for a package that already has its final name. It does not read the entries;
// downloadApk does that through validateOnWorker before the rename.
bool isValidApkFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile() && info.size() > 0 && hasApkHeader(path);
}

// Forces written bytes to storage.
void syncToStorage(QFile& f) {
  // The first step moves Qt's own buffer to the operating system. The call after it can only force
  // out what the system already holds, so the order matters.
  f.flush();
#ifdef Q_OS_WIN
  _commit(f.handle());
#else
  ::fsync(f.handle());
#endif
}

// Reads every entry to its end, so that the reader checks each entry's
// CRC-32 against the archive's record of it. The entries come from the
// central directory (the seeking reader): a package cut inside it is
// refused, where reading the local headers in turn stops at it and takes
// the package as whole.
// Runs on a worker.
QString archiveProblem(const QString& path) {
  // Returns an empty text for a readable archive, else the reason. Every path reaches the single
  // free at the end, and the reader's error text is copied into a QString before that.
  struct archive* a = archive_read_new();
  archive_read_support_format_zip_seekable(a);
  QString problem;
  if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK) {
    problem = QString::fromUtf8(archive_error_string(a) ? archive_error_string(a) : "unreadable");
  } else {
    struct archive_entry* entry = nullptr;
    int entries = 0;
    std::vector<char> buffer(1 << 16);
    while (problem.isEmpty()) {
      const int r = archive_read_next_header(a, &entry);
      if (r == ARCHIVE_EOF) break;
      // Warnings end the check too: any result other than "ok" or "end of archive" counts as a bad
      // package.
      if (r != ARCHIVE_OK) {
        problem = QString::fromUtf8(archive_error_string(a) ? archive_error_string(a) : "bad entry");
        break;
      }
      ++entries;
      for (;;) {
        // The data itself is thrown away. Reading to the end is what makes the library compare the
        // checksum.
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
          problem = QString::fromUtf8(archive_error_string(a) ? archive_error_string(a) : "bad data");
          // This leaves only the inner loop; the outer one then stops because `problem` is no
          // longer empty.
          break;
        }
      }
    }
    // An archive that opens but holds nothing would otherwise pass, as no entry failed.
    if (problem.isEmpty() && entries == 0) problem = QStringLiteral("no entries");
  }
  archive_read_free(a);
  return problem;
}

// The length is filled in even when the check fails.
struct Validation {
  qint64 length = 0;
  QString failure;  // empty when valid
};

// Runs from cheap to costly and stops at the first failure: the sizes, then two bytes of the file,
// then every entry of the archive. With 1000 bytes expected and 900 on disk, it reports the
// mismatch without opening the file.
Validation validateOnWorker(const QString& path, std::optional<qint64> expected) {
  Validation v;
  v.length = fileLength(path);
  if (v.length < 1) {
    v.failure = QStringLiteral("APK download produced an empty file");
  } else if (!expected) {
    // Without a length from the server, a connection that ended early looks
    // like a package that ended.
    v.failure = QStringLiteral("APK download did not announce its length");
  } else if (*expected != v.length) {
    v.failure = QStringLiteral("APK download size mismatch: expected %1 bytes, got %2 bytes").arg(*expected).arg(v.length);
  } else if (v.length > kMaxApkPackageBytes) {
    v.failure = QStringLiteral("APK download exceeds the size limit");
  } else if (!hasApkHeader(path)) {
    v.failure = QStringLiteral("Downloaded file is not a valid APK");
  } else if (const QString problem = archiveProblem(path); !problem.isEmpty()) {
    v.failure = "Downloaded APK failed its archive check: " + problem;
  }
  return v;
}

// The partial file, written on one worker thread.
class PartWriter {
 public:
  explicit PartWriter(QString path) : file_(std::move(path)) {}
  // Each call returns an empty text on success, else the file's error text, so failures travel
  // back through the future as plain values.
  QString open(bool append) {
    // Append keeps the bytes of an earlier attempt and continues after them; Truncate drops
    // whatever is there.
    if (!file_.open(append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
      return file_.errorString();
    return {};
  }
  QString write(const QByteArray& chunk, bool flush) {
    // A short write counts as a failure, since the next chunk would otherwise land at the wrong
    // offset.
    if (file_.write(chunk) != chunk.size()) return file_.errorString();
    // Until a flush, bytes may sit in Qt's buffer, where a file size read from disk does not
    // include them.
    if (flush && !file_.flush()) return file_.errorString();
    return {};
  }
  void close() {
    if (file_.isOpen()) {
      file_.flush();
      file_.close();
    }
  }

 private:
  QFile file_;
};

enum class WriteMode { append, fromStart };

// totalBytes is the size of the whole package, not of this answer's body. When appending,
// initialBytes is what the file already holds.
struct WriteInfo {
  WriteMode mode = WriteMode::fromStart;
  qint64 initialBytes = 0;
  std::optional<qint64> totalBytes;
};

// The options are those of the last hop, so their path is the address after redirects. A null
// reply means the body is already complete in response.body.
struct Opened {
  rest::RestResponse response;
  std::shared_ptr<QNetworkReply> reply;
  rest::RequestOptions options;
};

}  // namespace

bool isApkDownloadPause(const std::exception_ptr& error) {
  static const std::string reasons[] = {kApkGeneralPauseReason, kApkBackgroundPauseReason, kApkWaitingForWifiReason};
  // The count must match the number of reasons in the array above.
  return cancelledWith(error, reasons, 3);
}
// The reasons are narrower than in isApkDownloadPause: an error accepted here is also accepted
// there.
bool isApkDownloadBackgroundPause(const std::exception_ptr& error) {
  return cancelledWith(error, &kApkBackgroundPauseReason, 1);
}
bool isApkDownloadWaitingForWifi(const std::exception_ptr& error) {
  return cancelledWith(error, &kApkWaitingForWifiReason, 1);
}

// Held through a shared_ptr. Each public coroutine takes its own copy, so this state outlives the
// repository object while a call is suspended.
struct ApkDownloadRepositoryImpl::Impl {
  ApkDownloadRepositoryDeps deps;
  Logger log{QStringLiteral("ApkDownloadRepositoryImpl")};
  // Limited to one thread by the constructor. The file writes and the archive check of every
  // transfer in this repository queue here.
  QThreadPool pool;

  void debug(const QString& message) const { log.debug("[APK_DOWNLOAD] " + message); }

  // Returns a future that coroutines can await. The work runs on another thread, so the callers
  // below capture their data by value or by shared pointer instead of by reference.
  template <typename F>
  auto onWorker(F f) {
    return QtConcurrent::run(&pool, std::move(f));
  }

  // With `create` false the folder path is only computed, which lets cleanup look at it without
  // making it. Throws when no storage location is set or the location is empty.
  QString updateDir(bool create) const {
    const auto base = deps.storageDirectory ? deps.storageDirectory() : std::nullopt;
    if (!base || base->isEmpty()) throwUnexpected(QStringLiteral("External storage directory is not available"));
    const QString dir = QDir::cleanPath(*base + "/update");
    if (create && !QDir(dir).exists() && !QDir().mkpath(dir))
      throwUnexpected(QStringLiteral("The update folder cannot be created"));
    return dir;
  }

  // The final path of a package; refuses a name that would leave the folder.
  QString savePath(const QString& fileName, const QString& channel, std::optional<std::int64_t> versionCode,
                   bool create = true) const {
    const QString dir = updateDir(create);
    const QString name = ApkPackageFiles::localFileName(fileName, channel, versionCode);
    // Both kinds of separator are refused, so "a/b.apk" and "..\b.apk" throw on every platform.
    // The prefix requirement keeps the file recognisable as one of ours.
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name == "." || name == ".." ||
        !name.startsWith(kManagedApkPrefix))
      throwUnexpected(QStringLiteral("APK file name is not allowed"));
    const QString path = dir + "/" + name;
    // A second test on the finished path: its parent must be exactly the update folder.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir).absoluteFilePath())
      throwUnexpected(QStringLiteral("APK file name is not allowed"));
    return path;
  }
  // The path a package had without a version code, under the legacy channel; used for migration
  // and deletion.
  QString legacyPath(const QString& fileName) const { return savePath(fileName, kLegacyCacheChannel, std::nullopt); }

  // Must run before anyone looks at the scoped files, so that an earlier download or partial file
  // is found under its new name. downloadApk, findPartialProgress and findReusableApk all call it
  // first.
  void migrateLegacy(const QString& fileName, const QString& channel, std::optional<std::int64_t> versionCode,
                     const QString& scoped) const {
    if (!ApkPackageFiles::usesScopedCache(channel, versionCode)) return;
    const QString legacy = legacyPath(fileName);
    for (const QString& suffix : {QString(), QStringLiteral(".part"), QStringLiteral(".part.meta")}) {
      // Each suffix is handled on its own. An existing scoped file wins and the legacy one stays
      // where it is, as it does when the rename fails.
      if (QFileInfo::exists(legacy + suffix) && !QFileInfo::exists(scoped + suffix) &&
          QFile::rename(legacy + suffix, scoped + suffix)) {
        debug(QStringLiteral("Migrated legacy cache artifact: channel=%1, versionCode=%2, from=%3, to=%4")
                  .arg(channel)
                  .arg(*versionCode)
                  .arg(legacy + suffix, scoped + suffix));
      }
    }
  }

  // The two files go together, because the sidecar describes exactly these bytes. A file that is
  // not there is passed over, as the results are not checked.
  void deletePartial(const QString& part, const QString& meta) const {
    debug("Deleting APK partial artifacts: " + part + ", " + meta);
    QFile::remove(part);
    QFile::remove(meta);
  }

  // A sidecar that is missing, unreadable or of another shape gives nothing, and loadResumeState
  // then discards the bytes it belonged to.
  std::optional<PartMetadata> readMetadata(const QString& meta) const {
    QFile f(meta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
      return PartMetadata::fromJson(f.readAll());
    } catch (...) {
      return std::nullopt;
    }
  }

  // Decides how much of a partial file may be kept. This is more than a query: a file that fails
  // one of the checks is deleted with its sidecar, and the result is a start from zero.
  ResumeState loadResumeState(const QString& url, const QString& meta, const QString& part) const {
    if (!QFileInfo::exists(part)) {
      debug("No APK partial file found: " + part);
      return {};
    }
    const qint64 length = fileLength(part);
    QString discard;
    const auto metadata = length > 0 ? readMetadata(meta) : std::nullopt;
    if (length <= 0) {
      discard = "Discarding empty APK partial file: " + part;
    } else if (!metadata) {
      discard = "Discarding APK partial file without valid metadata: " + part;
    } else if (metadata->urlKey != url) {
      // The same file name can be offered under a new address, and bytes from two addresses must
      // not be joined.
      discard = "Discarding APK partial file because its URL changed: " + part;
    } else if (metadata->totalBytes && *metadata->totalBytes < length) {
      discard = QStringLiteral("Discarding oversized APK partial file: %1/%2 bytes").arg(length).arg(*metadata->totalBytes);
    } else if (length > kMaxApkPackageBytes) {
      discard = QStringLiteral("Discarding oversized APK partial file: %1 bytes").arg(length);
    } else if (length >= 2 && !hasApkHeader(part)) {
      discard = "Discarding invalid APK partial file: " + part;
    }
    if (!discard.isEmpty()) {
      debug(discard);
      deletePartial(part, meta);
      return {};
    }
    debug(QStringLiteral("Found resumable APK partial file: %1/%2 bytes, url matched")
              .arg(length)
              .arg(metadata->totalBytes ? QString::number(*metadata->totalBytes) : QStringLiteral("unknown")));
    // The sizes being equal says only that no bytes are missing; the content is still checked in
    // downloadApk.
    return {length, metadata, metadata->totalBytes && *metadata->totalBytes == length};
  }

  // The record is forced to storage before the caller goes on to write the body. The worker gets
  // copies of the path and the text.
  QCoro::Task<> writeMetadata(QString meta, PartMetadata record) {
    const QByteArray text = record.toJson();
    const QString problem = co_await onWorker([meta, text] {
      QFile f(meta);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return f.errorString();
      if (f.write(text) != text.size()) return f.errorString();
      syncToStorage(f);
      return QString();
    });
    if (!problem.isEmpty()) throw std::runtime_error(("Cannot write the APK sidecar: " + problem).toStdString());
  }

  // GET with the resume headers; https redirects are followed, any other fails.
  QCoro::Task<Opened> openDownloadStream(CancellationToken token, QString url, qint64 existing,
                                         std::optional<PartMetadata> record) {
    rest::RequestOptions o;
    o.path = url;
    o.cancelToken = token;
    o.headers.set(QStringLiteral("Accept"),
                  QStringLiteral("application/vnd.android.package-archive, application/octet-stream, */*"));
    // Asks for the bytes unencoded, so that Content-Length, range offsets and the size on disk all
    // count the same thing.
    o.headers.set(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    const QString shown = urlForLog(url);
    if (existing <= 0) {
      debug("Requesting full APK download: " + shown);
    } else {
      // Offsets start at zero, so a file of 500 bytes holds 0 to 499 and asks for "bytes=500-",
      // everything from the first missing byte.
      o.headers.set(QStringLiteral("range"), QStringLiteral("bytes=%1-").arg(existing));
      const auto validator = record ? record->ifRange() : std::nullopt;
      // If-Range makes the range conditional: an unchanged package comes back as 206 with the
      // rest, a changed one as 200 from the beginning. prepareResponseForWrite handles both.
      if (validator) o.headers.set(QStringLiteral("if-range"), *validator);
      debug(QStringLiteral("Requesting APK range from byte %1").arg(existing) +
            (validator ? " with If-Range " + *validator : QString()) + ": " + shown);
    }
    auto client = deps.client;
    for (int hop = 0;; ++hop) {
      // The same options are used for each hop, so the range headers reach the final server as
      // well. Of the listed statuses, 416 is left to downloadOnce and the redirects are followed
      // here.
      auto opened = co_await client->openStream(o, {416, 301, 302, 303, 307, 308});
      const int status = opened.response.statusCode;
      if (status < 300 || status > 399) co_return Opened{std::move(opened.response), std::move(opened.reply), o};
      // Resolving against the current address lets a relative Location work: "/b/app.apk" keeps
      // the scheme and host of the page that sent it.
      const QUrl next = QUrl(o.path).resolved(QUrl(opened.response.header(QStringLiteral("location")).value_or(QString())));
      if (next.scheme() != QLatin1String("https") || next.host().isEmpty())
        throwUnexpected(QStringLiteral("APK download redirect left https"));
      // `hop` counts from zero, so four redirects are followed and a fifth one throws.
      if (hop >= 4) throwUnexpected(QStringLiteral("APK download redirected too often"));
      o.path = next.toString();
    }
  }

  // Turns the answer into a write plan. Its deletions happen before the new sidecar is saved, so
  // they cannot remove the new record.
  WriteInfo prepareResponseForWrite(const QString& url, const QString& meta, const QString& part,
                                    const rest::RestResponse& response, const ResumeState& state) const {
    const int status = response.statusCode;
    if (status == 206) {
      const auto header = response.header(QStringLiteral("content-range"));
      const auto range = parseContentRange(header);
      // Appending is right only if the answer begins at the first missing byte. With 500 bytes
      // saved, "bytes 500-999/1000" gives append, 500 and 1000, while a start of 0 would repeat
      // bytes already in the file.
      if (range && range->start == state.existingBytes) {
        debug(QStringLiteral("APK server accepted range resume: %1-%2/%3")
                  .arg(range->start)
                  .arg(range->end)
                  .arg(range->total ? QString::number(*range->total) : QStringLiteral("unknown")));
        return {WriteMode::append, state.existingBytes, range->total};
      }
      // A missing, unreadable or shifted range removes the partial file, so the next download
      // begins at zero. The failure itself is not retried.
      deletePartial(part, meta);
      throwUnexpected("Invalid APK content range: " + header.value_or(QStringLiteral("null")));
    }
    if (status == 200) {
      const auto length = contentLength(response);
      if (state.existingBytes <= 0)
        debug("APK server started full download: " + (length ? QString::number(*length) : QStringLiteral("unknown")) +
              " bytes");
      else
        debug("APK server ignored Range for " + urlForLog(url) + "; restarting download");
      // A 200 carries the package from its first byte, whether or not a range was asked for, so
      // the old bytes and their sidecar no longer apply.
      deletePartial(part, meta);
      return {WriteMode::fromStart, 0, length};
    }
    throwUnexpected(QStringLiteral("Unexpected APK download status: %1").arg(status));
  }

  // Waits until the reply has bytes, has ended, or the token fires.
  static QCoro::Task<> waitForBytes(QNetworkReply* reply, CancellationToken token) {
    // Checked before connecting: a signal sent earlier is not sent again, and waiting for it could
    // hang.
    if (reply->bytesAvailable() > 0 || reply->isFinished() || token.isCancelled()) co_return;
    // The three sources below share this completer, and the first to fire ends the wait. The
    // caller then finds out for itself which one it was.
    Completer<> woke;
    auto a = QObject::connect(reply, &QNetworkReply::readyRead, reply, [woke]() mutable { woke.complete(); });
    auto b = QObject::connect(reply, &QNetworkReply::finished, reply, [woke]() mutable { woke.complete(); });
    auto registration = token.onCancel([woke]() mutable { woke.complete(); });
    co_await woke.wait();
    QObject::disconnect(a);
    QObject::disconnect(b);
  }

  // Reads the body chunk by chunk while the worker writes the chunk before. Returns the size of
  // the whole partial file, including bytes from earlier attempts.
  QCoro::Task<qint64> writeResponseBody(WriteInfo info, ApkProgressCallback onProgress, QString part, Opened opened) {
    // `opened` is a parameter of this coroutine and holds the reply, which keeps the raw pointer
    // valid until the end.
    QNetworkReply* reply = opened.reply.get();
    // An answer that had ended before its headers were handled comes whole
    // (possibly cut short: the length check after the body catches that).
    CancellationToken token = opened.options.cancelToken;
    // Aborting on cancel stops the network transfer at once, instead of at the next chunk.
    auto abortOnCancel = token.onCancel([reply] {
      if (reply) reply->abort();
    });
    QByteArray whole = reply ? QByteArray() : opened.response.body;
    // Counting begins at the saved bytes, so progress and the size limit refer to the whole
    // package.
    qint64 count = info.initialBytes;
    int lastReported = 0;
    // A resumed download shows its position before new bytes arrive: 500 of 1000 saved reports 50
    // at once.
    if (const auto p = progressFromBytes(count, info.totalBytes); p && *p > 0) {
      debug(QStringLiteral("APK download progress: %1% (%2/%3 bytes)").arg(*p).arg(count).arg(*info.totalBytes));
      if (onProgress) onProgress(*p);
      lastReported = *p;
    }
    auto writer = std::make_shared<PartWriter>(part);
    const bool append = info.mode == WriteMode::append;
    QString problem = co_await onWorker([writer, append] { return writer->open(append); });
    if (!problem.isEmpty()) throw std::runtime_error(("Cannot open the APK partial file: " + problem).toStdString());
    // The one write in flight. The previous write is awaited before the next is queued, so a slow
    // disk holds back reading and chunks do not pile up in the queue.
    std::optional<QFuture<QString>> pending;
    qint64 sinceFlush = 0;
    std::exception_ptr failed;
    try {
      for (;;) {
        if (reply) co_await waitForBytes(reply, token);
        // A cancel also ends the wait above, so the token is looked at before the reply.
        if (token.isCancelled()) throw rest::RestException(rest::cancelledError(opened.options));
        if (!reply || reply->bytesAvailable() > 0) {
          // Without a reply, the body is taken as one chunk on the first pass; the second pass
          // finds it empty and ends.
          if (!reply && whole.isEmpty()) break;
          // Takes at most 512 KiB (512 << 10 is 524288 bytes) at a time.
          const QByteArray chunk = reply ? reply->read(std::min<qint64>(reply->bytesAvailable(), 512 << 10))
                                         : std::exchange(whole, QByteArray());
          // Tested before the chunk is queued, and needed even after the check in downloadOnce,
          // which can only judge an announced size.
          if (count + chunk.size() > kMaxApkPackageBytes)
            throwUnexpected(QStringLiteral("APK download exceeds the size limit"));
          count += chunk.size();
          sinceFlush += chunk.size();
          const auto percent = progressFromBytes(count, info.totalBytes);
          // Reports in steps of at least two points, and at 100: after 50 the next report comes at
          // 52 or above.
          const bool report = percent && (*percent >= lastReported + 2 || *percent == 100);
          // Also flushes after each 1 MiB (1 << 20 is 1048576 bytes), so a large package leaves
          // recent bytes on disk for a resume even when its percentage moves slowly or is unknown.
          const bool flush = report || sinceFlush >= (1 << 20);
          if (flush) sinceFlush = 0;
          if (pending) {
            problem = co_await *pending;
            // Cleared before the error is thrown, so the code after the loop does not await the
            // same future again.
            pending.reset();
            if (!problem.isEmpty()) throw std::runtime_error(("Cannot write the APK partial file: " + problem).toStdString());
          }
          pending = onWorker([writer, chunk, flush] { return writer->write(chunk, flush); });
          if (report) {
            debug(QStringLiteral("APK download progress: %1% (%2/%3 bytes)").arg(*percent).arg(count).arg(*info.totalBytes));
            if (onProgress) onProgress(*percent);
            lastReported = *percent;
          }
          continue;
        }
        // Reached only with no bytes waiting. A finished reply can still hold unread data, so
        // testing for the end first would cut the file short.
        if (reply->isFinished()) break;
      }
      if (reply && reply->error() != QNetworkReply::NoError) {
        // An abort caused by a cancel shows up as a reply error too; asking the token first keeps
        // it from looking like a broken connection.
        if (token.isCancelled()) throw rest::RestException(rest::cancelledError(opened.options));
        throw ApkStreamInterrupted(reply->errorString().toStdString());
      }
    } catch (...) {
      // Stored rather than handled here, because C++ does not allow co_await inside a catch block
      // and the file must still be closed on the worker.
      failed = std::current_exception();
    }
    if (pending) {
      const QString last = co_await *pending;
      // A failure of the last write counts only if nothing failed earlier, so the first cause is
      // the one reported.
      if (!failed && !last.isEmpty())
        failed = std::make_exception_ptr(std::runtime_error(("Cannot write the APK partial file: " + last).toStdString()));
    }
    co_await onWorker([writer] { writer->close(); });
    if (failed) std::rethrow_exception(failed);
    co_return count;
  }

  // One attempt. Returns the announced size of the package, or nothing when the server gave none,
  // which validateOnWorker then refuses.
  QCoro::Task<std::optional<qint64>> downloadOnce(CancellationToken token, QString url, QString meta,
                                                  ApkProgressCallback onProgress, QString part) {
    for (;;) {
      const ResumeState state = loadResumeState(url, meta, part);
      // All bytes are here already, for example after a run that stopped between the last write
      // and the rename. No request is made.
      if (state.isComplete) {
        debug(QStringLiteral("Partial APK is already complete at %1 bytes").arg(state.existingBytes));
        if (onProgress) onProgress(100);
        co_return state.metadata->totalBytes;
      }
      Opened opened = co_await openDownloadStream(token, url, state.existingBytes, state.metadata);
      if (opened.response.statusCode == 416) {
        // 416 means the saved offset lies outside the server's package. The partial file is
        // dropped and the loop asks again without a range; a 416 to that second request throws, so
        // this cannot go round forever.
        if (state.existingBytes > 0) {
          debug("APK saved range is not satisfiable; restarting full download: " + urlForLog(url));
          deletePartial(part, meta);
          continue;
        }
        throwUnexpected(QStringLiteral("APK range request cannot be satisfied"));
      }
      const WriteInfo info = prepareResponseForWrite(url, meta, part, opened.response, state);
      // Nothing is written for a package above the cap.
      if (info.totalBytes && *info.totalBytes > kMaxApkPackageBytes) {
        opened.reply.reset();
        throwUnexpected(QStringLiteral("APK download exceeds the size limit"));
      }
      PartMetadata record;
      // The address asked for, not the one after redirects, because loadResumeState compares it
      // with the address of the next request.
      record.urlKey = url;
      const auto& previous = state.metadata;
      record.eTag = opened.response.header(QStringLiteral("etag"));
      if (!record.eTag && previous) record.eTag = previous->eTag;
      record.lastModified = opened.response.header(QStringLiteral("last-modified"));
      if (!record.lastModified && previous) record.lastModified = previous->lastModified;
      record.totalBytes = info.totalBytes;
      if (!record.totalBytes && previous) record.totalBytes = previous->totalBytes;
      // Saved before the first body byte: a partial file without a sidecar would be discarded
      // after an interruption.
      co_await writeMetadata(meta, record);
      debug(QStringLiteral("Saved APK resume metadata: %1, initial=%2, total=%3")
                .arg(meta)
                .arg(info.initialBytes)
                .arg(info.totalBytes ? QString::number(*info.totalBytes) : QStringLiteral("unknown")));
      const qint64 length = co_await writeResponseBody(info, onProgress, part, std::move(opened));
      // A body that ended early, say at 700 of 1000 bytes, is a stream error, so downloadWithRetry
      // can continue from what was saved.
      if (info.totalBytes && length != *info.totalBytes) throw IncompleteApkDownloadException(*info.totalBytes, length);
      co_return info.totalBytes;
    }
  }

  // Both final kinds stop the retries. The two others are retried and differ when the retries run
  // out: a client error is rethrown as it is, a stream error is turned into a connection error.
  enum class ErrorKind { clientRetryable, clientFinal, streamLike, final };

  static ErrorKind classify(const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const rest::RestException& r) {
      const auto& err = *r.error();
      switch (err.type) {
        case HttpErrorType::connectionTimeout:
        case HttpErrorType::sendTimeout:
        case HttpErrorType::receiveTimeout:
        case HttpErrorType::connectionError:
          return ErrorKind::clientRetryable;
        case HttpErrorType::badResponse: {
          // Statuses that may pass with time: request timeout, too many requests, and server or
          // gateway errors. Others, such as 404, would give the same answer again.
          static const int retryable[] = {408, 429, 500, 502, 503, 504};
          // An error without a response counts as status 0, which is not in the list and so is
          // final.
          const int status = err.response && err.response->statusCode ? *err.response->statusCode : 0;
          return std::find(std::begin(retryable), std::end(retryable), status) != std::end(retryable)
                     ? ErrorKind::clientRetryable
                     : ErrorKind::clientFinal;
        }
        case HttpErrorType::unknown:
          return ErrorKind::clientRetryable;
        // A pause is a cancelled request, so retrying here would undo it.
        case HttpErrorType::cancel:
        case HttpErrorType::badCertificate:
          return ErrorKind::clientFinal;
      }
      return ErrorKind::clientFinal;
    } catch (const IncompleteApkDownloadException&) {
      return ErrorKind::streamLike;
    } catch (const ApkStreamInterrupted&) {
      return ErrorKind::streamLike;
    } catch (...) {
      // This takes in refused packages and local file errors, which another request would not
      // cure.
      return ErrorKind::final;
    }
  }

  // Races a wait against the token; throws the token's cancellation.
  QCoro::Task<> delayOrCancel(Milliseconds delay, CancellationToken token, rest::RequestOptions asRequest) {
    Completer<> done;
    Timer timer = deps.clock->startTimer(delay, [done]() mutable { done.complete(); });
    auto registration = token.onCancel([done]() mutable { done.complete(); });
    co_await done.wait();
    // Both the timer and the token end the wait, so the token tells them apart.
    if (token.isCancelled()) throw rest::RestException(rest::cancelledError(asRequest));
  }

  // Waits for the foreground first and for the delay second, so the pause before the next request
  // is counted from the return to the app. A cancel ends either wait with an error.
  QCoro::Task<> waitBeforeRetry(int attempt, CancellationToken token, int stalled, QString url, QString errorText) {
    rest::RequestOptions asRequest;
    asRequest.path = url;
    asRequest.cancelToken = token;
    auto* gate = deps.retryGate;
    // Without a gate, retries go on whatever the state of the app.
    if (gate && !gate->isForeground()) {
      debug("Suspending APK download retry until the app returns to foreground: " + urlForLog(url));
      Completer<void> cancelled;
      auto registration = token.onCancel([cancelled]() mutable { cancelled.complete(); });
      co_await gate->waitUntilForeground(cancelled);
      if (token.isCancelled()) throw rest::RestException(rest::cancelledError(asRequest));
      debug("Resuming suspended APK download retry: " + urlForLog(url));
    }
    // The delay grows by a second with each attempt and stops at ten: attempt 1 waits 1 s, attempt
    // 4 waits 4 s, attempt 25 waits 10 s.
    const int seconds = std::min(attempt, 10);
    debug(QStringLiteral("Retrying APK download in %1s (attempt %2/%3, stalled %4/%5): %6; error: %7")
              .arg(seconds)
              .arg(attempt + 1)
              .arg(kMaxAttempts)
              .arg(stalled)
              .arg(kStallLimit)
              .arg(urlForLog(url), errorText));
    co_await delayOrCancel(Milliseconds(seconds * 1000LL), token, asRequest);
  }

  // Two limits apply: the number of attempts in all, and the number of attempts in a row that left
  // the file no longer than before.
  QCoro::Task<std::optional<qint64>> downloadWithRetry(CancellationToken token, QString url, QString meta,
                                                       ApkProgressCallback onProgress, QString part) {
    int stalled = 0;
    for (int attempt = 1;; ++attempt) {
      const qint64 startLength = fileLength(part);
      debug(QStringLiteral("Starting APK download attempt %1/%2 from byte %3: %4")
                .arg(attempt)
                .arg(kMaxAttempts)
                .arg(startLength)
                .arg(urlForLog(url)));
      std::exception_ptr error;
      try {
        co_return co_await downloadOnce(token, url, meta, onProgress, part);
      } catch (...) {
        // Kept for later, as the wait before the next attempt cannot be awaited inside a catch
        // block.
        error = std::current_exception();
      }
      const ErrorKind kind = classify(error);
      if (kind == ErrorKind::clientFinal || kind == ErrorKind::final) std::rethrow_exception(error);
      // Growth resets the count: from 500 to 700 bytes gives 0. An attempt that restarts at zero
      // and breaks off at 300 counts as stalled, since 300 is not above 500.
      stalled = fileLength(part) > startLength ? 0 : stalled + 1;
      const bool cancelled = token.isCancelled();
      if (attempt >= kMaxAttempts || cancelled || stalled >= kStallLimit) {
        debug(QStringLiteral("Stopping automatic retries: attempt=%1/%2, stalled=%3/%4, cancelled=%5, url=%6")
                  .arg(attempt)
                  .arg(kMaxAttempts)
                  .arg(stalled)
                  .arg(kStallLimit)
                  .arg(cancelled ? "true" : "false", urlForLog(url)));
        if (kind == ErrorKind::clientRetryable) std::rethrow_exception(error);
        rest::RequestOptions asRequest;
        asRequest.path = url;
        // Gives a broken stream the form of a connection error, so that downloadApk maps it like
        // other network errors rather than as an unexpected one.
        throw rest::RestException(rest::makeRestError(asRequest, HttpErrorType::connectionError,
                                                      QStringLiteral("APK download stream connection closed"),
                                                      exceptionMessage(error)));
      }
      co_await waitBeforeRetry(attempt, token, stalled, url, exceptionMessage(error));
    }
  }
};

ApkDownloadRepositoryImpl::ApkDownloadRepositoryImpl(ApkDownloadRepositoryDeps deps)
    : impl_(std::make_shared<Impl>()) {
  impl_->deps = std::move(deps);
  // A single thread runs tasks in the order they are queued. The writer's open, write and close
  // calls rely on this, as PartWriter has no lock.
  impl_->pool.setMaxThreadCount(1);
}

// A transfer still running keeps its state alive until it ends.
ApkDownloadRepositoryImpl::~ApkDownloadRepositoryImpl() = default;

QCoro::Task<QString> ApkDownloadRepositoryImpl::downloadApk(QString channel, CancellationToken token, QString url,
                                                            QString fileName, ApkProgressCallback onProgress,
                                                            std::optional<std::int64_t> versionCode) {
  // The local copy keeps the shared state alive across every suspension, even if the repository is
  // destroyed meanwhile.
  auto impl = impl_;
  // Refused before any file is touched: only https packages are fetched.
  if (!AndroidApkDownloadInfo::fromUrl(url)) throwUnexpected(QStringLiteral("APK download URL is not allowed"));
  const QString path = impl->savePath(fileName, channel, versionCode);
  impl->migrateLegacy(fileName, channel, versionCode, path);
  const QString part = path + ".part";
  const QString meta = part + ".meta";
  impl->debug(QStringLiteral("Starting transfer: channel=%1, versionCode=%2, url=%3, partPath=%4")
                  .arg(channel, versionCode ? QString::number(*versionCode) : QStringLiteral("null"), urlForLog(url),
                       part));
  std::exception_ptr error;
  try {
    const auto total = co_await impl->downloadWithRetry(token, url, meta, onProgress, part);
    // The archive check reads the whole package, so it runs on the worker and leaves the calling
    // thread free.
    const Validation v = co_await impl->onWorker([part, total] { return validateOnWorker(part, total); });
    if (!v.failure.isEmpty()) {
      // The bytes must go: kept, a file of full length would be taken as complete by the next
      // call, which would fail the same check again.
      impl->deletePartial(part, meta);
      throwUnexpected(v.failure);
    }
    impl->debug(QStringLiteral("Validated downloaded APK: %1, %2 bytes").arg(part).arg(v.length));
    // QFile::rename does not overwrite, so an older package of this name has to be removed first.
    if (QFileInfo::exists(path)) QFile::remove(path);
    if (!QFile::rename(part, path)) throw std::runtime_error("Cannot move the validated APK into place");
    // Removed after the rename, so that a failed move leaves the partial file and its sidecar
    // together for the next call.
    QFile::remove(meta);
    impl->debug(QStringLiteral("APK download completed: %1 (%2 bytes)").arg(path).arg(fileLength(path)));
    co_return path;
  } catch (...) {
    error = std::current_exception();
  }
  // A pause is passed on unmapped, because the isApkDownload functions recognise it by the request
  // error and its reason.
  if (isApkDownloadPause(error)) {
    impl->debug(QStringLiteral("APK download paused with %1 bytes retained: %2").arg(fileLength(part)).arg(urlForLog(url)));
    std::rethrow_exception(error);
  }
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    // Request errors leave here as failures; the partial file is not touched, so a later call can
    // resume it.
    throw FailureException(HttpExceptionMapper::mapHttpExceptionToFailure(e.error()));
  } catch (const FailureException&) {
    impl->debug("Preserving APK partial artifacts after download failure: " + urlForLog(url));
    throw;
  } catch (...) {
    impl->debug("Preserving APK partial artifacts after unexpected interruption: " + urlForLog(url));
    throw FailureException(InfraFailure::unexpected(std::current_exception()));
  }
}

QCoro::Task<int> ApkDownloadRepositoryImpl::findPartialProgress(QString channel, QString url, QString fileName,
                                                                std::optional<std::int64_t> versionCode) {
  auto impl = impl_;
  const QString path = impl->savePath(fileName, channel, versionCode);
  impl->migrateLegacy(fileName, channel, versionCode, path);
  const QString part = path + ".part";
  // Uses the same checks as a download, so a partial file that could not be resumed is deleted
  // here and shows as 0.
  const ResumeState state = impl->loadResumeState(url, part + ".meta", part);
  // 250 of 1000 saved bytes gives 25. No file, or no recorded total, gives 0.
  const int progress =
      progressFromBytes(state.existingBytes, state.metadata ? state.metadata->totalBytes : std::nullopt).value_or(0);
  impl->debug(QStringLiteral("Resolved persisted progress: channel=%1, versionCode=%2, progress=%3, bytes=%4, path=%5")
                  .arg(channel, versionCode ? QString::number(*versionCode) : QStringLiteral("null"))
                  .arg(progress)
                  .arg(state.existingBytes)
                  .arg(part));
  co_return progress;
}

QCoro::Task<std::optional<QString>> ApkDownloadRepositoryImpl::findReusableApk(QString fileName, QString channel,
                                                                               std::optional<std::int64_t> versionCode) {
  auto impl = impl_;
  const QString path = impl->savePath(fileName, channel, versionCode);
  impl->migrateLegacy(fileName, channel, versionCode, path);
  const QString code = versionCode ? QString::number(*versionCode) : QStringLiteral("null");
  if (QFileInfo::exists(path)) {
    if (isValidApkFile(path)) {
      impl->debug(QStringLiteral("Cache hit; reusing completed APK: channel=%1, versionCode=%2, path=%3").arg(channel, code, path));
      co_return path;
    }
    // Removing the unusable file makes the next lookup a plain miss.
    impl->debug("Deleting invalid completed APK: " + path);
    QFile::remove(path);
    co_return std::nullopt;
  }
  impl->debug(QStringLiteral("Cache miss for completed APK: channel=%1, versionCode=%2, path=%3").arg(channel, code, path));
  co_return std::nullopt;
}

QCoro::Task<> ApkDownloadRepositoryImpl::deleteApkArtifacts(QString fileName, QString channel,
                                                            std::optional<std::int64_t> versionCode) {
  auto impl = impl_;
  const QString path = impl->savePath(fileName, channel, versionCode);
  impl->debug(QStringLiteral("Deleting task artifacts: channel=%1, versionCode=%2, path=%3")
                  .arg(channel, versionCode ? QString::number(*versionCode) : QStringLiteral("null"), path));
  for (const auto& file : ApkPackageFiles::artifactsOf(path)) QFile::remove(file);
  // The legacy copies go as well; otherwise migrateLegacy would bring them back under the scoped
  // name at the next call.
  if (ApkPackageFiles::usesScopedCache(channel, versionCode))
    for (const auto& file : ApkPackageFiles::artifactsOf(impl->legacyPath(fileName))) QFile::remove(file);
  co_return;
}

QCoro::Task<> ApkDownloadRepositoryImpl::cleanupDownloadedApks(QString channel, QString fileName,
                                                               std::optional<std::int64_t> versionCode) {
  auto impl = impl_;
  // Cleaning up does not create the folder; if it is missing, there is nothing to do.
  const QString dir = impl->updateDir(false);
  if (!QDir(dir).exists()) co_return;
  // Absolute paths of the current package and its side files. They are spared even if the channel
  // rule below would call them obsolete.
  QStringList keep;
  for (const auto& file : ApkPackageFiles::artifactsOf(impl->savePath(fileName, channel, versionCode, false)))
    keep << QFileInfo(file).absoluteFilePath();
  // The listing is taken once before the loop, so removing files does not disturb the iteration.
  const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    // A file is deleted only if it passes all three tests: managed by name, not part of the
    // current package, and obsolete for this channel. Foreign files in the folder are left alone.
    if (!ApkPackageFiles::isManagedApkFile(name)) continue;
    if (keep.contains(entry.absoluteFilePath())) continue;
    if (!ApkPackageFiles::obsoleteForChannel(name, channel)) continue;
    impl->debug(QStringLiteral("Deleting obsolete channel cache artifact: channel=%1, path=%2").arg(channel, entry.filePath()));
    QFile::remove(entry.filePath());
  }
}

QCoro::Task<ApkInstallResult> ApkDownloadRepositoryImpl::installApk(QString path) {
  auto impl = impl_;
  impl->debug("Opening Android package installer: path=" + path);
  std::exception_ptr failed;
  try {
    co_return co_await impl->deps.installChannel->installApk(path);
  } catch (...) {
    // Whatever the channel throws is wrapped as one kind of failure, with the original error
    // inside.
    failed = std::current_exception();
  }
  throw FailureException(ApkDownloadFailure::installFailed(failed));
}

QCoro::Task<bool> ApkDownloadRepositoryImpl::canRequestPackageInstalls() {
  auto impl = impl_;
  // Errors of the channel reach the caller as they are, unlike in installApk.
  co_return co_await impl->deps.installChannel->canRequestPackageInstalls();
}

// Provides a function rather than a path, so the location is looked up at each use. An empty
// location becomes "none", which updateDir reports as a failure.
const Provider<std::function<std::optional<QString>()>> apkStorageDirectoryProvider(
    "apkStorageDirectoryProvider", [](Ref) -> std::function<std::optional<QString>()> {
      return []() -> std::optional<QString> {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty()) return std::nullopt;
        return dir;
      };
    });

// Empty by default; apkDownloadRepositoryProvider then leaves the client's SSL configuration as it
// is.
const Provider<std::optional<QSslConfiguration>> apkDownloadSslConfigurationProvider(
    "apkDownloadSslConfigurationProvider", [](Ref) -> std::optional<QSslConfiguration> { return std::nullopt; });

const Provider<std::shared_ptr<ApkDownloadRepository>> apkDownloadRepositoryProvider(
    "apkDownloadRepositoryProvider",
    [](Ref ref) -> std::shared_ptr<ApkDownloadRepository> {
      rest::BaseOptions options;
      options.connectTimeout = Milliseconds(30'000);
      // The receive timeout is 600 seconds, ten minutes, against 30 seconds for connecting.
      options.receiveTimeout = Milliseconds(600'000);
      auto client = std::make_shared<rest::RestClient>(options);
      if (auto ssl = ref.read(apkDownloadSslConfigurationProvider)) client->setSslConfiguration(*ssl);
      ApkDownloadRepositoryDeps deps;
      deps.client = std::move(client);
      deps.installChannel = std::make_shared<ApkInstallChannel>(ref.read(engineChannelsProvider));
      deps.storageDirectory = ref.read(apkStorageDirectoryProvider);
      // A plain pointer to the shared gate; the repository does not own it.
      deps.retryGate = &ApkDownloadRetryGate::instance();
      deps.clock = ref.read(networkClockProvider);
      return std::make_shared<ApkDownloadRepositoryImpl>(std::move(deps));
    },
    Lifetime::autoDispose);

}  // namespace zorva
