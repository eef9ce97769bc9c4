#include "core/logger/remote/report_api.h"

#include <QNetworkReply>
#include <stdexcept>

#include "platform/async/completer.h"

namespace zorva {

QCoro::Task<> HttpReportApi::addClientLogsBatch(std::vector<ClientLogRequest> requests) {
  nlohmann::ordered_json body = nlohmann::ordered_json::array();
  for (const auto& r : requests) body.push_back(r.toJson());
  const std::string text = body.dump();

  QUrl url = config_.baseUrl;
  url.setPath(url.path().chopped(url.path().endsWith('/') ? 1 : 0) + "/api/v1/private/client-logs/batch");
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  request.setHeader(QNetworkRequest::UserAgentHeader, config_.userAgent);
  if (config_.accessToken) {
    const std::optional<QString> token = co_await config_.accessToken();
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
  }
  std::unique_ptr<QNetworkReply> reply(network_.post(request, QByteArray::fromStdString(text)));
  Completer<void> finished;
  QObject::connect(reply.get(), &QNetworkReply::finished, [finished]() mutable { finished.complete(); });
  if (reply->isFinished()) finished.complete();
  co_await finished.wait();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
    throw std::runtime_error(
        ("client log upload failed: HTTP " + QString::number(status) + " " + reply->errorString())
            .toStdString());
}

}  // namespace zorva
