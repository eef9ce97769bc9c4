#pragma once

#include <qcoro/qcorotask.h>
#include <memory>
#include <vector>

#include "core/logger/remote/client_log_request.h"
#include "platform/rest/rest_client.h"

namespace zorva {

// The backend's client-log endpoint.
class ReportApi {
 public:
  virtual ~ReportApi() = default;
  // POST /api/v1/private/client-logs/batch; throws on a status outside 2xx.
  virtual QCoro::Task<> addClientLogsBatch(std::vector<ClientLogRequest> requests) = 0;
};

// Over the application's shared client: its time-outs, default headers and
// bearer token, and its "[NO_REPORT]" logging of this endpoint's failures.
class RestReportApi : public ReportApi {
 public:
  explicit RestReportApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  QCoro::Task<> addClientLogsBatch(std::vector<ClientLogRequest> requests) override;

 private:
  std::shared_ptr<rest::RestClient> client_;
};

}  // namespace zorva
