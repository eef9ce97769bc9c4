#pragma once

#include <qcoro/qcorotask.h>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "core/logger/remote/client_log_request.h"

namespace zorva {

// The backend's client-log endpoint.
class ReportApi {
 public:
  virtual ~ReportApi() = default;
  // POST /api/v1/private/client-logs/batch; throws on a status outside 2xx.
  virtual QCoro::Task<> addClientLogsBatch(std::vector<ClientLogRequest> requests) = 0;
};

// Minimal HTTP over Qt Network until the application's HTTP client exists:
// JSON body, user agent and the signed-in user's bearer token.
class HttpReportApi : public ReportApi {
 public:
  struct Config {
    QUrl baseUrl;
    QString userAgent;
    std::function<QCoro::Task<std::optional<QString>>()> accessToken;
  };
  explicit HttpReportApi(Config config) : config_(std::move(config)) {}
  QCoro::Task<> addClientLogsBatch(std::vector<ClientLogRequest> requests) override;

 private:
  Config config_;
  QNetworkAccessManager network_;
};

}  // namespace zorva
