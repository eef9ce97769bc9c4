/*
 * Performs one HTTP exchange on a QNetworkAccessManager and turns its end into an ExchangeOutcome.
 * performExchange builds and sends the request, then attaches PhaseWatch, boundBody and two cancel
 * callbacks to the reply; each of them can abort it and first records why. The coroutine waits for
 * the end, or for the headers of a streamed answer, and reads those records before Qt's own error,
 * since an abort looks the same to Qt whatever its cause. Other answers are read whole within a
 * size limit, while a streamed 2xx answer still in progress is handed over open.
 */
#include "platform/rest/network_exchange.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include "platform/async/completer.h"

namespace zorva::rest {
namespace {

// Watches one reply's phases and aborts it when a phase takes too long.
class PhaseWatch : public QObject {
 public:
  // As a child of the reply, the watch ends with it and stays active on a streamed reply that was
  // handed over. The phases run connect, send, receive; time left over in one is not carried to
  // the next.
  PhaseWatch(QNetworkReply* reply, const RequestOptions& o) : QObject(reply), reply_(reply) {
    arm(o.connectTimeout, HttpErrorType::connectionTimeout);
    send_ = o.sendTimeout;
    receive_ = o.receiveTimeout;
    connect(&timer_, &QTimer::timeout, this, [this] {
      // Recorded before the abort, because abort() emits finished and the phase is what tells a
      // time-out from a cancellation.
      timedOut = phase_;
      reply_->abort();
    });
    // uploadProgress repeats during an upload, so only the first signal leaves the connect phase.
    // The send limit therefore covers the whole upload and is not restarted by progress.
    auto connected = [this] {
      if (phase_ == HttpErrorType::connectionTimeout) arm(send_, HttpErrorType::sendTimeout);
    };
    connect(reply, &QNetworkReply::encrypted, this, connected);
    connect(reply, &QNetworkReply::uploadProgress, this, connected);
    connect(reply, &QNetworkReply::requestSent, this,
            [this] { arm(receive_, HttpErrorType::receiveTimeout); });
    // Each sign of data restarts the running timer, so with a limit of 10 s a body arriving in
    // pieces 6 s apart may take any length of time. The isActive test keeps a late signal from
    // reviving a timer that finished has stopped.
    auto received = [this] {
      if (phase_ != HttpErrorType::receiveTimeout)
        arm(receive_, HttpErrorType::receiveTimeout);
      else if (timer_.isActive())
        timer_.start();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, received);
    connect(reply, &QNetworkReply::readyRead, this, received);
    connect(reply, &QNetworkReply::finished, this, [this] { timer_.stop(); });
  }

  std::optional<HttpErrorType> timedOut;

 private:
  void arm(std::optional<Milliseconds> limit, HttpErrorType phase) {
    phase_ = phase;
    timer_.stop();
    // A missing, zero or negative limit leaves the timer off, though the phase still advances.
    // QTimer takes an int, so 3000000000 ms is cut to 2147483647.
    if (limit && limit->count() > 0) {
      timer_.setSingleShot(true);
      timer_.setInterval(static_cast<int>(std::min<long long>(limit->count(), INT32_MAX)));
      timer_.start();
    }
  }

  QNetworkReply* reply_;
  QTimer timer_;
  HttpErrorType phase_ = HttpErrorType::connectionTimeout;
  std::optional<Milliseconds> send_;
  std::optional<Milliseconds> receive_;
};

// Maps Qt's error for an exchange that got no status or whose body broke off. Errors not listed
// become unknown.
HttpErrorType classify(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::SslHandshakeFailedError:
      return HttpErrorType::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::UnknownNetworkError:
      return HttpErrorType::connectionError;
    case QNetworkReply::TimeoutError:
      return HttpErrorType::connectionTimeout;
    case QNetworkReply::OperationCanceledError:
      return HttpErrorType::cancel;
    default:
      return HttpErrorType::unknown;
  }
}

QString timeoutText(HttpErrorType t) {
  switch (t) {
    case HttpErrorType::connectionTimeout:
      return QStringLiteral("connection timeout");
    case HttpErrorType::sendTimeout:
      return QStringLiteral("send timeout");
    // Stands for receiveTimeout, the only other phase PhaseWatch records.
    default:
      return QStringLiteral("receive timeout");
  }
}

// Without a status yet the result is false. Redirects are not followed here, so a 302 counts as an
// error status just like a 404.
bool isErrorStatus(const QNetworkReply* reply) {
  const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return status.isValid() && (status.toInt() < 200 || status.toInt() > 299);
}

// Aborts a buffered answer whose body grows past its limit; the limit that
// was passed ends up in `over` (shared: the reply may outlive the exchange).
void boundBody(QNetworkReply* reply, bool streamed, std::shared_ptr<std::optional<qint64>> over) {
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, streamed, over](qint64 received, qint64 total) {
                     // The limit follows the status: an announced total of 300000 aborts a 404 at
                     // once (limit 262144) but passes for a 200 (limit 16777216). An unknown total
                     // is -1 and never trips the test, so then the received count decides.
                     const bool failed = isErrorStatus(reply);
                     if (*over || reply->isFinished() || (streamed && !failed)) return;
                     const qint64 limit = failed ? kErrorBodyLimit : kBodyLimit;
                     if (received > limit || total > limit) {
                       *over = limit;
                       reply->abort();
                     }
                   });
}

// Cuts what callers connected to a dropped reply, so none of them runs for
// it. Qt's own connections stay: the reply sends its abort to the network
// thread through one of them, and without it a dropped stream would keep its
// connection open, and so hold one of the few a host gets.
void dropCallerConnections(QNetworkReply* r) {
  // A null receiver and slot match every connection of the signal, those of PhaseWatch and
  // boundBody included. Code that starts to use another signal of the reply needs a line for it
  // here.
  QObject::disconnect(r, &QNetworkReply::finished, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::metaDataChanged, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::errorOccurred, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::downloadProgress, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::uploadProgress, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::encrypted, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::sslErrors, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::redirected, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::requestSent, nullptr, nullptr);
  QObject::disconnect(r, &QNetworkReply::socketStartedConnecting, nullptr, nullptr);
  QObject::disconnect(r, &QIODevice::readyRead, nullptr, nullptr);
  QObject::disconnect(r, &QIODevice::readChannelFinished, nullptr, nullptr);
  QObject::disconnect(r, &QIODevice::aboutToClose, nullptr, nullptr);
  QObject::disconnect(r, &QIODevice::bytesWritten, nullptr, nullptr);
}

RestErrorPtr tooLarge(const RequestOptions& options, qint64 limit) {
  const QString text = QStringLiteral("The response body exceeds %1 bytes").arg(limit);
  return makeRestError(options, HttpErrorType::unknown, text, text);
}

// Leaves body and data for performExchange to fill. Two cookies folded into one Set-Cookie value
// become two header entries, and a header with an empty value yields none.
RestResponse responseOf(QNetworkReply* reply, const RequestOptions& options) {
  RestResponse r;
  r.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  for (const auto& [k, v] : reply->rawHeaderPairs()) {
    const QString name = QString::fromLatin1(k);
    // Qt folds repeated Set-Cookie headers into one value separated by newlines.
    for (const auto& part : QString::fromLatin1(v).split('\n', Qt::SkipEmptyParts))
      r.headers.emplace_back(name, part);
  }
  r.requestOptions = options;
  return r;
}

}  // namespace

// Without a reason the cause is an invalid QVariant, not an empty text. The reason is read from
// the request's own token even when the closing token ended the exchange; RestClient then throws
// its closedError instead.
RestErrorPtr cancelledError(const RequestOptions& options) {
  const std::string& reason = options.cancelToken.reason();
  return makeRestError(options, HttpErrorType::cancel, QStringLiteral("Request cancelled"),
                       reason.empty() ? QVariant() : QVariant(QString::fromStdString(reason)));
}

// The options are taken by value because they are used after the coroutine suspends, when a
// caller's reference could be gone. On return exactly one of response and error is set.
QCoro::Task<ExchangeOutcome> performExchange(QNetworkAccessManager* manager, RequestOptions options,
                                             std::optional<QSslConfiguration> ssl, CancellationToken closing) {
  ExchangeOutcome out;
  if (options.cancelToken.isCancelled() || closing.isCancelled()) {
    out.error = cancelledError(options);
    co_return out;
  }
  QNetworkRequest request(options.uri());
  // Zero turns Qt's own transfer time-out off, which leaves the limits of PhaseWatch as the only
  // ones.
  request.setTransferTimeout(0);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (ssl) request.setSslConfiguration(*ssl);
  for (const auto& [k, v] : options.headers.entries()) request.setRawHeader(k.toLatin1(), v.toUtf8());

  std::unique_ptr<QIODevice> bodyDevice;
  if (options.bodyDevice) {
    bodyDevice = options.bodyDevice();
    // A missing or unopened device fails here, before anything is sent.
    if (!bodyDevice || !bodyDevice->isOpen()) {
      const QString why = bodyDevice ? bodyDevice->errorString() : QStringLiteral("no request body");
      out.error = makeRestError(options, HttpErrorType::unknown, "Cannot read the request body: " + why, why);
      co_return out;
    }
    if (!options.headers.contains(QStringLiteral("Content-Length"))) {
      request.setHeader(QNetworkRequest::ContentLengthHeader, bodyDevice->size());
    }
  }
  // HTTP methods are case-sensitive, so "get" has to go out as "GET".
  const QByteArray verb = options.method.toUpper().toLatin1();
  QNetworkReply* sent = bodyDevice ? manager->sendCustomRequest(request, verb, bodyDevice.get())
                                   : manager->sendCustomRequest(request, verb, options.body);
  // The device is read until the reply ends, so the reply owns it.
  if (bodyDevice) bodyDevice.release()->setParent(sent);
  // The order matters: connections are cut first so that the signals of abort() reach no caller.
  // deleteLater is needed because the last reference may be dropped inside one of the reply's own
  // signals.
  std::shared_ptr<QNetworkReply> reply(sent, [](QNetworkReply* r) {
    dropCallerConnections(r);
    r->abort();
    r->deleteLater();
  });
  auto* watch = new PhaseWatch(reply.get(), options);
  auto overLimit = std::make_shared<std::optional<qint64>>();
  boundBody(reply.get(), options.streamResponse, overLimit);
  bool cancelled = false;
  // The callback holds a reference to a local of this coroutine, so it must not run after the
  // coroutine has ended. It takes the raw pointer, as do the connections below: a shared one
  // stored in the reply's own connections would keep the reply alive for good.
  auto registration = options.cancelToken.onCancel([&cancelled, r = reply.get()] {
    cancelled = true;
    r->abort();
  });
  auto closingRegistration = closing.onCancel([&cancelled, r = reply.get()] {
    cancelled = true;
    r->abort();
  });

  Completer<> ready;
  QObject::connect(reply.get(), &QNetworkReply::finished, reply.get(),
                   [ready]() mutable { ready.complete(); });
  // A streamed answer is ready at its headers, but only once they carry a status; if none ever
  // comes, finished still ends the wait.
  if (options.streamResponse) {
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                     [ready, r = reply.get()]() mutable {
                       if (r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) ready.complete();
                     });
  }
  co_await ready.wait();

  const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool finished = reply->isFinished();
  const auto netError = reply->error();
  // The recorded causes come before the status, because an exchange aborted after its headers
  // still has a valid one: a receive time-out in the middle of a 200 must be reported as a
  // time-out, not as an answer.
  if (cancelled) {
    out.error = cancelledError(options);
  } else if (*overLimit) {
    out.error = tooLarge(options, **overLimit);
  } else if (watch->timedOut) {
    out.error = makeRestError(options, *watch->timedOut, timeoutText(*watch->timedOut));
  } else if (status.isValid()) {
    auto r = responseOf(reply.get(), options);
    if (finished || r.statusCode < 200 || r.statusCode > 299) {
      // Only a streamed answer with an error status gets here unfinished, as buffered ones wait
      // for finished above. Its body is needed whole for decodeBody.
      if (!finished) co_await qCoro(reply.get(), &QNetworkReply::finished);
      // The limit may have been passed during the wait just above, after the first check.
      if (*overLimit) {
        out.error = tooLarge(options, **overLimit);
        co_return out;
      }
      r.body = reply->readAll();
      // The progress signal may come only after the end: the size decides too.
      const qint64 limit = isErrorStatus(reply.get()) ? kErrorBodyLimit : kBodyLimit;
      if (r.body.size() > limit) {
        out.error = tooLarge(options, limit);
        co_return out;
      }
      // Qt also sets an error for statuses such as 404, so this can be true for an error answer
      // whose body arrived whole; the status test below keeps that case out.
      const bool bodyFailed = reply->error() != QNetworkReply::NoError;
      // A success whose body broke off is not a success: the caller would
      // read a partial body as the whole answer.
      if (bodyFailed && !options.streamResponse && !isErrorStatus(reply.get())) {
        out.error =
            makeRestError(options, classify(reply->error()), reply->errorString(), reply->errorString());
        co_return out;
      }
      // Only an error's body is read as a value (its code, its message); a
      // success's body is its caller's to parse, off the UI thread.
      if (isErrorStatus(reply.get())) r.data = decodeBody(r.body);
      if (bodyFailed && options.streamResponse)
        out.bodyError =
            makeRestError(options, classify(reply->error()), reply->errorString(), reply->errorString());
    } else {
      // The copied reference keeps the reply open after this coroutine ends. Both registrations go
      // first, since their callbacks write to the local `cancelled`; from here on, ending the
      // stream is up to the holder of the reply.
      out.reply = reply;
      registration.reset();
      closingRegistration.reset();
    }
    out.response = std::move(r);
  } else {
    // No status ever arrived, for instance because the host was not found, which classify turns
    // into connectionError.
    out.error = makeRestError(options, classify(netError), reply->errorString(), reply->errorString());
  }
  co_return out;
}

}  // namespace zorva::rest
