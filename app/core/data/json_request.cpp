/*
 * Fills request options from a method, a path and a JSON value; a null value, which is the default
 * argument, leaves the body unset.
 */
#include "core/data/json_request.h"

namespace zorva {

rest::RequestOptions jsonRequest(const QString& method, const QString& path, const json::OrderedJson& body) {
  rest::RequestOptions o;
  o.method = method;
  o.path = path;
  if (!body.is_null()) o.body = QByteArray::fromStdString(body.dump());
  return o;
}

}  // namespace zorva
