/*
 * Feeds the input to the bounded JSON reader, skipping invalid UTF-8, and traps when a reported
 * error offset lies beyond the end of the text.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (leaf::json::find_invalid_utf8(text) != std::string_view::npos) return 0;
  leaf::json::ParseResult r = leaf::json::parse_sensitive_json(text);
  if (!r.ok()) {
    const auto& e = r.error();
    if (e.offset > size) __builtin_trap();
    (void)e.display();
  }
  return 0;
}
