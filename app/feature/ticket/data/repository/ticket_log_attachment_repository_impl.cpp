/*
 * Carries out the multipart upload of a diagnostic archive: session calls go to the backend API,
 * while the part bytes go by PUT straight to object storage through a separate client.
 * createUpload yields the attachment id, getPartUrl uses it to obtain one signed address per part,
 * and uploadPart returns the ETag that completeUpload needs for that part. When completion is
 * still pending, getUploadStatus tells how the session stands. Errors caught in these calls end in
 * fail, which logs them and throws a FailureException; a pending completion is the one exception
 * to this.
 */
#include "feature/ticket/data/repository/ticket_log_attachment_repository_impl.h"

#include <QFileInfo>
#include <algorithm>
#include <QHostAddress>
#include <QUrl>
#include <stdexcept>

#include "core/app_info/app_info.h"
#include "core/error/app_failures.h"
#include "core/error/http_exception_mapper.h"
#include "feature/ticket/data/diagnose_log.h"
#include "platform/rest/file_range_device.h"
#include "platform/rest/rest_error.h"

namespace zorva {
namespace {

// Wraps a plain message as an unexpected failure, so checks made here reach the caller as the same
// exception type as failed requests.
[[noreturn]] void failUnexpected(const QString& message) {
  throw FailureException(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(ErrorValue(QVariant(message)))));
}

QString yesNo(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// A pre-signed URL carries its signature in the query: errors keep only
// the scheme, host and path of it.
rest::RestErrorPtr withoutQuery(const rest::RestErrorPtr& e) {
  // Work on a copy, as the caught exception still refers to the original error.
  auto copy = std::make_shared<rest::RestError>(*e);
  const auto clean = [](const QUrl& u) {
    // User info is removed too, since a name and password may stand before the host.
    return u.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  };
  copy->uri = clean(e->uri);
  // The path takes the whole cleaned address, so the base URL is emptied below rather than left
  // beside it.
  copy->requestOptions.path = clean(e->requestOptions.uri()).toString();
  copy->requestOptions.baseUrl.clear();
  if (copy->fullResponse) copy->fullResponse->requestOptions = copy->requestOptions;
  // The message and the nested error can quote the full address, so the message is replaced by the
  // name of the error type and the nested error is dropped.
  copy->message = enumName(e->type);
  copy->error = QVariant();
  return copy;
}

bool isLoopbackHost(const QString& host) {
  if (host.compare("localhost", Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

// Sets no base URL, because each part brings its complete address. The limits are 30 seconds to
// connect, 10 minutes to send and 1 minute to receive; sending gets the most because it carries
// the part's bytes.
std::shared_ptr<rest::RestClient> TicketLogAttachmentRepositoryImpl::makeObjectStorageClient() {
  rest::BaseOptions o;
  o.connectTimeout = Milliseconds(30'000);
  o.sendTimeout = Milliseconds(600'000);
  o.receiveTimeout = Milliseconds(60'000);
  return std::make_shared<rest::RestClient>(o);
}

// Rethrows the stored exception to sort it by type, and throws on every path, so callers need no
// return after it. Request errors are stripped of their query before they are logged or mapped,
// and the log line gets only their type and status code.
void TicketLogAttachmentRepositoryImpl::fail(const QString& operation, std::exception_ptr error) const {
  try {
    std::rethrow_exception(error);
  } catch (const rest::RestException& e) {
    const auto redacted = withoutQuery(e.error());
    const auto status = redacted->response && redacted->response->statusCode
                            ? QString::number(*redacted->response->statusCode)
                            : QStringLiteral("null");
    logger().warning(kDiagnose + " " + operation + " failed: type=" + enumName(redacted->type) +
                     ", statusCode=" + status);
    throw FailureException(HttpExceptionMapper::mapHttpExceptionToFailure(redacted, makeStackTrace({})));
  } catch (const FailureException& e) {
    logger().error(kDiagnose + " " + operation + " failed: errorType=" + errorTypeName(error), LogError(e.failure()));
    // A bare throw passes on the same failure, so the message from failUnexpected is not wrapped a
    // second time.
    throw;
  } catch (...) {
    logger().error(kDiagnose + " " + operation + " failed: errorType=" + errorTypeName(error), LogError(error));
    throw FailureException(std::make_shared<UnexpectedInfraFailure>(
        InfraFailure::unexpected(ErrorValue(error), makeStackTrace({}))));
  }
}

QCoro::Task<TicketLogAttachmentUploadModel> TicketLogAttachmentRepositoryImpl::createUpload(
    TicketDiagnosticArchive archive, CancellationToken cancelToken) {
  // Holds a strong reference for the whole coroutine, because fail is a member and may run after
  // the await, when the last outside owner could be gone. lock() gives null rather than throwing
  // when no shared_ptr owns the object.
  const auto self = weak_from_this().lock();
  logger().debug(kDiagnose + " Create upload request started: sizeBytes=" + QString::number(archive.sizeBytes));
  std::exception_ptr error;
  try {
    // Only the file name is sent, not the local directory: /tmp/x/logs.zip becomes logs.zip.
    CreateTicketLogAttachmentRequest request{QFileInfo(archive.filePath).fileName(), "application/zip",
                                             archive.sizeBytes, archive.sha256};
    auto api = api_;
    const auto dto = co_await api->createTicketLogAttachment(request, cancelToken);
    const auto model = TicketLogAttachmentUploadModel::fromDto(dto);
    logger().debug(kDiagnose + " Create upload request completed: attachmentId=" + QString::number(model.attachmentId) +
                   ", status=" + enumName(model.status) + ", partCount=" + QString::number(model.partCount));
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  fail("Create upload request", error);
}

QCoro::Task<TicketLogAttachmentPartUrlModel> TicketLogAttachmentRepositoryImpl::getPartUrl(
    std::int64_t attachmentId, std::int64_t partNumber, CancellationToken cancelToken) {
  const auto self = weak_from_this().lock();
  const QString ids = "attachmentId=" + QString::number(attachmentId) + ", partNumber=" + QString::number(partNumber);
  logger().debug(kDiagnose + " Part URL request started: " + ids);
  std::exception_ptr error;
  try {
    auto api = api_;
    const auto dto = co_await api->createTicketLogAttachmentPartUrls(
        attachmentId, TicketLogAttachmentPartUrlsRequest{{partNumber}}, cancelToken);
    // One part number was requested, so exactly one entry with that number must come back.
    // Otherwise the bytes of this part could be sent to the address of another. The exception is
    // caught below and becomes an unexpected failure.
    if (dto.parts.size() != 1 || dto.parts.front().partNumber != partNumber) {
      throw std::runtime_error("Expected one upload URL for part " + std::to_string(partNumber) + ", got " +
                               std::to_string(dto.parts.size()) + ".");
    }
    const auto model = TicketLogAttachmentPartUrlModel::fromDto(dto.parts.front());
    // Logs the ids and the size but not the address, whose query holds the signature.
    logger().debug(kDiagnose + " Part URL request completed: " + ids + ", sizeBytes=" + QString::number(model.sizeBytes));
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  fail("Part URL request", error);
}

// Returns the reason why a part must not be sent, or an empty string when it may be. uploadPart
// logs the reason and puts it in the failure, so the texts contain neither the address nor header
// values.
QString TicketLogAttachmentRepositoryImpl::refusalOf(const TicketLogAttachmentPartUrlModel& part,
                                                     bool allowLoopbackHttp) {
  const QUrl url(part.uploadUrl, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool secure = scheme == "https" && !url.host().isEmpty();
  // Plain http passes only when the flag is set and the host is this machine, as with a local
  // storage server.
  const bool local = allowLoopbackHttp && scheme == "http" && isLoopbackHost(url.host());
  if (!url.isValid() || !url.userInfo().isEmpty() || !(secure || local)) {
    return QStringLiteral("Pre-signed upload URL must be an https address.");
  }
  for (const auto& [name, value] : part.headers) {
    // A line break inside a name or value could end the header early and start another one.
    const auto unsafe = [](const QString& s) { return s.contains('\r') || s.contains('\n') || s.contains(QChar(0)); };
    if (name.isEmpty() || unsafe(name) || unsafe(value)) {
      return QStringLiteral("Signed upload headers must not contain line breaks.");
    }
    if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
      bool ok = false;
      const QString digits = value.trimmed();
      const qulonglong length = digits.toULongLong(&ok);
      // toULongLong alone is not strict enough, as it also accepts a leading plus sign; each
      // character must be an ASCII digit. Overflow is caught by ok.
      const bool allDigits = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= '0' && c <= '9';
      });
      if (!ok || !allDigits || length != static_cast<qulonglong>(part.sizeBytes)) {
        return "Signed Content-Length does not match the part size " + QString::number(part.sizeBytes) + ".";
      }
    }
  }
  return {};
}

// Splits ETag headers into single tags so that uploadPart can notice more than one. The header
// "a,b" in one pair of quotes stays one tag, while "a", "b" in separate quotes gives two.
QStringList TicketLogAttachmentRepositoryImpl::etagValues(const QStringList& headerValues) {
  QStringList out;
  for (const QString& header : headerValues) {
    // Qt joins repeated headers with ", "; a comma inside quotes belongs to the tag.
    QStringList pieces;
    QString current;
    bool quoted = false;
    for (QChar c : header) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) {
        pieces << current.trimmed();
        current.clear();
      } else {
        current += c;
      }
    }
    if (pieces.isEmpty()) {
      out << header;  // one tag: exactly as received
    } else {
      // The text after the last comma is still in current and has to be added; it may be empty,
      // which still counts as a value.
      out << pieces << current.trimmed();
    }
  }
  return out;
}

QCoro::Task<QString> TicketLogAttachmentRepositoryImpl::uploadPart(QString archivePath, CancellationToken cancelToken,
                                                                   std::int64_t offset, ChunkCallback onChunk,
                                                                   TicketLogAttachmentPartUrlModel part) {
  const auto self = weak_from_this().lock();
  const QString n = QString::number(part.partNumber);
  const std::int64_t size = part.sizeBytes;
  // A missing file has size 0, so the range check below rejects it as well.
  const std::int64_t length = QFileInfo(archivePath).size();
  // The end is exclusive and may equal the file length: with 10 bytes, offset 5 and size 5 pass,
  // but offset 6 and size 5 end at 11 and are refused. These checks stand before the try block, so
  // their failures go to the caller without passing through fail.
  if (offset < 0 || size <= 0 || offset + size > length) {
    logger().warning(kDiagnose + " Invalid upload part range: partNumber=" + n + ", offset=" + QString::number(offset) +
                     ", end=" + QString::number(offset + size) + ", archiveSize=" + QString::number(length));
    failUnexpected("Invalid diagnostic archive part range " + QString::number(offset) + ".." +
                   QString::number(offset + size) + " for " + QString::number(length) + ".");
  }
  const bool hasLength = std::any_of(part.headers.begin(), part.headers.end(), [](const auto& h) {
    return h.first.compare("content-length", Qt::CaseInsensitive) == 0;
  });
  // refusalOf checks the value of Content-Length only if the header is there, so its presence is
  // tested separately.
  if (!hasLength) {
    logger().warning(kDiagnose + " Upload part is missing Content-Length: partNumber=" + n);
    failUnexpected("Signed upload headers do not include Content-Length.");
  }
  if (const QString refusal = refusalOf(part, allowLoopbackHttp_); !refusal.isEmpty()) {
    logger().warning(kDiagnose + " Upload part refused: partNumber=" + n + ", reason=" + refusal);
    failUnexpected(refusal);
  }

  logger().debug(kDiagnose + " Object storage upload started: partNumber=" + n + ", sizeBytes=" + QString::number(size));
  std::exception_ptr error;
  try {
    rest::RequestOptions o;
    o.method = "PUT";
    o.path = part.uploadUrl;
    // The signed headers are sent with the values received, since the signature covers them.
    for (const auto& [name, value] : part.headers) o.headers.set(name, value);
    // The body is given as a function that opens a new device on the part's byte range at each
    // call. It captures its values by copy, so it does not depend on this coroutine's locals.
    o.bodyDevice = [archivePath, offset, size, onChunk]() -> std::unique_ptr<QIODevice> {
      auto device = std::make_unique<rest::FileRangeDevice>(archivePath, offset, size, onChunk);
      device->openRange();
      return device;
    };
    o.cancelToken = cancelToken;
    auto client = objectStorage_;
    const auto response = co_await client->fetch(std::move(o));
    const QStringList etags = etagValues(response.headerValues("etag"));
    // completeUpload needs exactly one tag for each part, so an ambiguous or empty answer fails
    // the part even though the request itself succeeded.
    if (etags.size() > 1) failUnexpected("Object storage response included more than one ETag.");
    if (etags.isEmpty() || etags.front().isEmpty()) failUnexpected("Object storage response did not include an ETag.");
    logger().debug(kDiagnose + " Object storage upload completed: partNumber=" + n +
                   ", statusCode=" + QString::number(response.statusCode));
    co_return etags.front();
  } catch (...) {
    error = std::current_exception();
  }
  fail("Object storage upload for part " + n, error);
}

QCoro::Task<TicketLogAttachmentUploadModel> TicketLogAttachmentRepositoryImpl::completeUpload(
    std::int64_t attachmentId, CancellationToken cancelToken, CompletedParts parts) {
  const auto self = weak_from_this().lock();
  const QString id = QString::number(attachmentId);
  logger().debug(kDiagnose + " Complete upload request started: attachmentId=" + id +
                 ", partCount=" + QString::number(parts.size()));
  std::exception_ptr error;
  try {
    CompleteTicketLogAttachmentRequest request;
    // The pairs hold the tag first, but the request entry takes the number first. The order of the
    // parts is kept as given, without sorting.
    for (const auto& [eTag, number] : parts) request.completedParts.push_back({number, eTag});
    auto api = api_;
    const auto dto = co_await api->completeTicketLogAttachment(attachmentId, request, cancelToken);
    const auto model = TicketLogAttachmentUploadModel::fromDto(dto);
    logger().debug(kDiagnose + " Complete upload request completed: attachmentId=" + id +
                   ", status=" + enumName(model.status) + ", uploadCompleted=" + yesNo(model.uploadCompleted));
    co_return model;
  } catch (const rest::RestException& e) {
    // A 503 means the session may still complete, so it is reported as pending instead of as a
    // failure. Without a response or a status code the test is false and the error goes to fail.
    if (e.error()->response && e.error()->response->statusCode == 503) {
      logger().warning(kDiagnose + " Complete upload request returned pending: attachmentId=" + id +
                       ", statusCode=503");
      // An exception thrown inside a handler is not caught by the catch blocks next to it, so this
      // one goes to the caller unchanged and skips fail.
      throw TicketLogAttachmentCompletionPending();
    }
    error = std::current_exception();
  } catch (...) {
    error = std::current_exception();
  }
  fail("Complete upload request", error);
}

QCoro::Task<TicketLogAttachmentUploadStatusModel> TicketLogAttachmentRepositoryImpl::getUploadStatus(
    std::int64_t attachmentId, CancellationToken cancelToken) {
  const auto self = weak_from_this().lock();
  const QString id = QString::number(attachmentId);
  logger().debug(kDiagnose + " Upload status request started: attachmentId=" + id);
  std::exception_ptr error;
  try {
    auto api = api_;
    const auto dto = co_await api->getTicketLogAttachmentUploadStatus(attachmentId, cancelToken);
    const auto model = TicketLogAttachmentUploadStatusModel::fromDto(dto);
    // Logs both states, as the attachment and the stored object each have their own status.
    logger().debug(kDiagnose + " Upload status request completed: attachmentId=" + id + ", status=" +
                   enumName(model.status) + ", objectStatus=" + enumName(model.objectStatus) +
                   ", uploadCompleted=" + yesNo(model.uploadCompleted));
    co_return model;
  } catch (...) {
    error = std::current_exception();
  }
  fail("Upload status request", error);
}

const Provider<std::shared_ptr<TicketLogAttachmentRepository>> ticketLogAttachmentRepositoryProvider(
    "ticketLogAttachmentRepositoryProvider", [](Ref ref) -> std::shared_ptr<TicketLogAttachmentRepository> {
      const AsyncValue<AppInfoEntity> info = ref.read(appInfoProvider);
      // Without loaded app info this is false, so an unknown environment is treated like one that
      // is not dev.
      const bool dev = info.hasValue() && info.valueOrNull()->environment == Environment::dev;
      auto objectStorage = TicketLogAttachmentRepositoryImpl::makeObjectStorageClient();
      // A part still on its way ends with the provider, not after it.
      ref.onDispose([objectStorage] { objectStorage->close(); });
      return std::make_shared<TicketLogAttachmentRepositoryImpl>(ref.read(ticketApiProvider), objectStorage,
                                                                 dev);
    });

}  // namespace zorva
