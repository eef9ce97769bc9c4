/*
 * Parses the input as a server message and, if it is a response with a result, formats that result
 * as well, so both paths are exercised.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "service_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  leaf::api::ParsedMessage m = leaf::api::parse_server_message(body);
  if (m.ok()) {
    auto& msg = std::get<leaf::api::ServerMessage>(m.outcome);
    if (auto* r = std::get_if<leaf::api::ServiceResponse>(&msg); r && r->result) {
      (void)leaf::api::to_string(*r->result);
    }
  }
  return 0;
}
