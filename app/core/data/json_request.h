#pragma once

#include <QString>

#include "core/data/json_fields.h"
#include "platform/rest/rest_response.h"

namespace zorva {

// A request with a JSON body (compact) on the shared client.
rest::RequestOptions jsonRequest(const QString& method, const QString& path,
                                 const json::OrderedJson& body = json::OrderedJson());

}  // namespace zorva
