#include "core/data/json_request.h"

namespace zorva {

rest::RequestOptions jsonRequest(const QString& method, const QString& path, const json::OrderedJson& body) {
  rest::RequestOptions o;
  o.method = method;
  o.path = path;
  if (!body.is_null()) o.body = QByteArray::fromStdString(body.dump());
  return o;
}

json::Json jsonBody(const rest::RestResponse& response) {
  if (response.body.trimmed().isEmpty()) throw std::invalid_argument("the answer has no body");
  auto j = json::Json::parse(response.body.toStdString(), nullptr, false);
  if (j.is_discarded()) throw std::invalid_argument("the answer is not JSON");
  return j;
}

}  // namespace zorva
