#pragma once

#include <QString>

#include "core/data/json_fields.h"
#include "platform/rest/rest_response.h"

namespace zorva {

// A request with a JSON body (compact) on the shared client.
rest::RequestOptions jsonRequest(const QString& method, const QString& path,
                                 const json::OrderedJson& body = json::OrderedJson());
// The answer's body as a JSON value; throws std::invalid_argument for an
// empty or malformed body.
json::Json jsonBody(const rest::RestResponse& response);

}  // namespace zorva
