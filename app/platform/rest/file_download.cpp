/*
 * Sends a request through the client's interceptors and writes the answer's body to a file.
 * performExchange yields either a live reply, which is streamed in chunks, or a body that is
 * already complete. The file is opened only after a 2xx answer whose declared length fits the
 * limit, so earlier failures leave an existing file untouched. Exchange, status and connection
 * errors pass through runErrorSteps before they are thrown; a passed limit, a failed write and a
 * cancel during streaming are thrown directly.
 */
#include "platform/rest/file_download.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

#include "platform/async/completer.h"
#include "platform/rest/network_exchange.h"
#include "platform/rest/rest_client.h"

namespace zorva::rest {
namespace {

enum class DownloadEnd { done, cancelled, tooLarge, writeFailed };

// The first Content-Length header decides, whatever the case of its name. " 1024 " gives 1024; a
// missing, unreadable or negative value gives -1, which switches off the length checks below.
qint64 declaredLength(const RestResponse& r) {
  for (const auto& [name, value] : r.headers) {
    if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) != 0) continue;
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
  }
  return -1;
}

}  // namespace

QCoro::Task<RestResponse> RestClient::download(FileDownload d) {
  RequestOptions options;
  options.path = d.url;
  options.cancelToken = d.cancelToken;
  options.extra.insert(QStringLiteral("disable_retry"), true);
  options.headers.set(QStringLiteral("Accept"), QStringLiteral("*/*"));
  options = prepare(std::move(options));
  options.streamResponse = true;
  // The loop runs over a copy, since interceptors_ could change while a step is awaited.
  auto chain = interceptors_;
  for (auto& interceptor : chain) {
    auto step = co_await interceptor->onRequest(options);
    if (step.reject) {
      // A rejecting interceptor chooses whether the error steps run; the download ends with its
      // error either way.
      if (!step.callErrorSteps) throw RestException(step.reject);
      co_await runErrorSteps(step.reject, 0);
      throw RestException(step.reject);
    }
  }
  auto outcome = co_await performExchange(manager_.get(), options, ssl_, closing_.token());
  RestErrorPtr error = outcome.error;
  if (!error && (outcome.response->statusCode < 200 || outcome.response->statusCode > 299))
    error = makeBadResponse(*outcome.response);
  if (error) {
    // An error step that answers with a response has nothing to write here.
    co_await runErrorSteps(error, 0);
    throw RestException(error);
  }

  RestResponse response = std::move(*outcome.response);
  std::shared_ptr<QNetworkReply> reply = std::move(outcome.reply);
  const qint64 total = declaredLength(response);
  // Tested before the file is opened, because opening truncates it. An undeclared length is
  // measured by the received bytes instead.
  if (d.maxBytes && total > *d.maxBytes) throw DownloadTooLarge(*d.maxBytes);

  QFile file(d.savePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw DownloadFileError("Cannot write " + d.savePath.toStdString() + ": " +
                            file.errorString().toStdString());
  if (!reply) {
    // The whole answer arrived with its headers: the exchange holds the body.
    const QByteArray body = std::exchange(response.body, {});
    // The caller gets the response without its body, which goes to the file alone.
    response.data = {};
    if (d.maxBytes && body.size() > *d.maxBytes) throw DownloadTooLarge(*d.maxBytes);
    RestErrorPtr cut = outcome.bodyError;
    // An error the exchange already reported wins over the length comparison. Without one, 900
    // bytes against a declared 1000 count as a broken connection.
    if (!cut && total >= 0 && body.size() != total)
      cut = makeRestError(options, HttpErrorType::connectionError,
                          QStringLiteral("The body ended after %1 of %2 bytes").arg(body.size()).arg(total));
    if (cut) {
      co_await runErrorSteps(cut, 0);
      throw RestException(cut);
    }
    if (file.write(body) != body.size()) throw DownloadFileError("Cannot write " + d.savePath.toStdString());
    if (d.onReceiveProgress) d.onReceiveProgress(body.size(), total);
    co_return response;
  }

  qint64 received = 0;
  Completer<DownloadEnd> ended;
  // Writes out all that is buffered, in pieces of at most 64 KiB. False means that it has
  // completed `ended` itself, so the caller must not report done. With a limit of 100000, a first
  // piece of 65536 bytes is written; a second full one makes 131072 and ends the transfer before
  // it is written.
  auto drain = [&] {
    while (reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(64 * 1024);
      if (chunk.isEmpty()) break;
      received += chunk.size();
      if (d.maxBytes && received > *d.maxBytes) {
        ended.complete(DownloadEnd::tooLarge);
        return false;
      }
      if (file.write(chunk) != chunk.size()) {
        ended.complete(DownloadEnd::writeFailed);
        return false;
      }
      if (d.onReceiveProgress) d.onReceiveProgress(received, total);
    }
    return true;
  };
  // The handlers hold references into this coroutine's frame, so they must be disconnected before
  // it ends.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
    if (!ended.isCompleted()) drain();
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(), [&] {
    if (ended.isCompleted()) return;
    // The last bytes may still be buffered when finished arrives, so they are drained before
    // success is reported.
    if (drain()) ended.complete(DownloadEnd::done);
  });
  // Cancelling only ends the wait; the reply is aborted further down, once the handlers are off.
  auto registration = d.cancelToken.onCancel([&] { ended.complete(DownloadEnd::cancelled); });
  // Signals sent before the handlers were connected do not come again, so a finished reply or
  // waiting bytes are dealt with here, or the wait might never end.
  if (reply->isFinished()) {
    if (drain()) ended.complete(DownloadEnd::done);
  } else if (reply->bytesAvailable() > 0) {
    drain();
  }
  const DownloadEnd end = co_await ended.wait();
  registration.reset();
  // No more callbacks into this frame.
  QObject::disconnect(reply.get(), nullptr, reply.get(), nullptr);
  // Read before abort, which can put its own cancel error in place of the real one.
  const auto netError = reply->error();
  const QString netText = reply->errorString();
  if (end != DownloadEnd::done || netError != QNetworkReply::NoError) reply->abort();
  file.close();

  switch (end) {
    case DownloadEnd::cancelled:
      throw RestException(makeRestError(options, HttpErrorType::cancel, QStringLiteral("Request cancelled")));
    case DownloadEnd::tooLarge:
      throw DownloadTooLarge(*d.maxBytes);
    case DownloadEnd::writeFailed:
      throw DownloadFileError("Cannot write " + d.savePath.toStdString());
    case DownloadEnd::done:
      break;
  }
  // Tested before the length, since a broken connection usually leaves a short body too and the
  // network error says more.
  if (netError != QNetworkReply::NoError) {
    // The connection ended inside the body; the phase watch's abort reads as
    // a cancel to Qt but is a silence that lasted too long.
    const HttpErrorType type = netError == QNetworkReply::OperationCanceledError
                                   ? HttpErrorType::receiveTimeout
                                   : HttpErrorType::connectionError;
    auto bodyError = makeRestError(options, type, netText, netText);
    co_await runErrorSteps(bodyError, 0);
    throw RestException(bodyError);
  }
  // A reply can end without a network error and still be short. With total -1 there is nothing to
  // compare.
  if (total >= 0 && received != total) {
    auto shortBody =
        makeRestError(options, HttpErrorType::connectionError,
                      QStringLiteral("The body ended after %1 of %2 bytes").arg(received).arg(total));
    co_await runErrorSteps(shortBody, 0);
    throw RestException(shortBody);
  }
  co_return response;
}

}  // namespace zorva::rest
