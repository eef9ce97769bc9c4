#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/node/data/dtos/list_lines_response.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The backend's public lines endpoint.
class ConnectionApi {
 public:
  explicit ConnectionApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~ConnectionApi() = default;

  // GET /api/v1/public/lines, with "clientIp" only when given. The options'
  // extra map travels with the request. Throws rest::RestException for a
  // failed exchange and json_reading::JsonFormatError (or nlohmann's parse
  // error) for an answer that is not a lines record.
  virtual QCoro::Task<ListLinesResponse> listLines(std::optional<QString> clientIp,
                                                   rest::RequestOptions options = {});

 private:
  std::shared_ptr<rest::RestClient> client_;
};

// The one lines client, rebuilt with the shared HTTP client.
extern const Provider<std::shared_ptr<ConnectionApi>> connectionApiProvider;

}  // namespace zorva
