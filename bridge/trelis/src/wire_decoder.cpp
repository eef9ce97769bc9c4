/*
 * Turns a caller's byte buffer back into integers and text, low byte first. Integer reads go
 * through le(), which moves the position only on success; a string refused after its count was
 * read stays four bytes further on.
 */
#include "wire_decoder.h"

#include <string_view>

#include "json_reader.h"

namespace trelis {

std::optional<std::uint64_t> WireDecoder::le(int n) {
  // Subtracting keeps the check free of overflow, since pos_ never passes size_.
  if (size_ - pos_ < static_cast<std::size_t>(n)) return std::nullopt;
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
  pos_ += n;
  return v;
}

std::optional<std::uint32_t> WireDecoder::u32() {
  auto v = le(4);
  if (!v) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint64_t> WireDecoder::u64() { return le(8); }

std::optional<std::string> WireDecoder::string() {
  auto n = le(4);
  if (!n) return std::nullopt;
  auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(*n));
  // A count of zero passes and yields an empty string, not nullopt.
  if (count < 0 || size_ - pos_ < static_cast<std::size_t>(count)) return std::nullopt;
  std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(count));
  if (leaf::json::find_invalid_utf8(bytes) != std::string_view::npos) return std::nullopt;
  pos_ += static_cast<std::size_t>(count);
  return std::string(bytes);
}

}  // namespace trelis
