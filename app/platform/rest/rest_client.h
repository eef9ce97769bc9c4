#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslConfiguration>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/rest/file_download.h"
#include "platform/rest/interceptor.h"

class QNetworkReply;

namespace zorva::rest {

// Defaults applied to every request that does not set its own.
struct BaseOptions {
  QString baseUrl;
  std::optional<Milliseconds> connectTimeout;
  std::optional<Milliseconds> sendTimeout;
  std::optional<Milliseconds> receiveTimeout;
  Headers headers;
};

// An open streamed answer: headers arrived, the body is read from `reply`.
// The reply is deleted with this object.
struct StreamedResponse {
  RestResponse response;
  std::shared_ptr<QNetworkReply> reply;
};

// An HTTP client over QNetworkAccessManager with an ordered interceptor chain.
// Request steps run in order, then the exchange, then the response steps or, on
// failure, the error steps in order. Lives on the thread that created it.
class RestClient {
 public:
  explicit RestClient(BaseOptions options = {});
  ~RestClient();
  RestClient(const RestClient&) = delete;
  RestClient& operator=(const RestClient&) = delete;

  BaseOptions& options() { return options_; }
  void addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    interceptors_.push_back(std::move(interceptor));
  }
  const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return interceptors_; }
  // Trust settings for HTTPS (tests add their own CA).
  void setSslConfiguration(const QSslConfiguration& config) { ssl_ = config; }

  // Throws RestException.
  QCoro::Task<RestResponse> fetch(RequestOptions options);
  // Like fetch, but completes when the headers arrive; non-2xx answers fail
  // unless `alsoAccepted` names their status. Such an answer is read whole
  // and comes without a reply, and so does (when `alsoAccepted` is given) a
  // 2xx answer that had already ended: its body is in `response.body`. Only
  // request steps run (the caller owns the stream's errors).
  QCoro::Task<StreamedResponse> openStream(RequestOptions options, std::vector<int> alsoAccepted = {});

  // Streams the body of a GET into download.savePath. Request steps run as
  // for fetch; errors before the body run the error steps (never a re-send:
  // the body must not be fetched into memory). A cancelled token ends it with
  // an error of the cancel kind. Throws RestException, DownloadTooLarge or
  // DownloadFileError; a failed download leaves a partial file to the caller.
  QCoro::Task<RestResponse> download(FileDownload download);

  QCoro::Task<RestResponse> get(QString path, QVariantMap extra = {});
  QCoro::Task<RestResponse> post(QString path, QByteArray body, QVariantMap extra = {});

  // The options with the client's defaults filled in.
  RequestOptions prepare(RequestOptions options) const;

  // Its owner goes: requests in flight end with an error of the cancel kind,
  // new ones fail so at once, and no interceptor runs for an answer that
  // comes later (they are the owner's and may be gone with it).
  void close() { closing_.cancel("client closed"); }
  bool isClosed() const { return closing_.isCancelled(); }
  CancellationToken closingToken() const { return closing_.token(); }

 private:
  QCoro::Task<RestResponse> runErrorSteps(RestErrorPtr error, size_t from);
  RestErrorPtr closedError(const RequestOptions& options);
  BaseOptions options_;
  std::vector<std::shared_ptr<Interceptor>> interceptors_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::optional<QSslConfiguration> ssl_;
  CancellationSource closing_;
};

}  // namespace zorva::rest
