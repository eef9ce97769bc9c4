#include "core/logger/remote/report_api.h"

#include "core/data/json_request.h"

namespace zorva {

QCoro::Task<> RestReportApi::addClientLogsBatch(std::vector<ClientLogRequest> requests) {
  json::OrderedJson body = json::OrderedJson::array();
  for (const auto& r : requests) body.push_back(r.toJson());
  auto client = client_;  // the provider may rebuild the client meanwhile
  co_await client->fetch(jsonRequest("POST", "/api/v1/private/client-logs/batch", body));
}

}  // namespace zorva
