// Flat little-endian encoding of the values that cross to the application.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace trelis {

// Collects values in one growing byte buffer: integers low byte first, so u32 of 258 appends 02 01
// 00 00, and strings as a signed 32-bit byte count followed by the bytes without a terminator.
// Finish with take(), which moves the buffer out.
class WireEncoder {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  void u32(std::uint32_t v) { put_le(v, 4); }
  void i32(std::int32_t v) { put_le(static_cast<std::uint32_t>(v), 4); }
  void u64(std::uint64_t v) { put_le(v, 8); }
  void string(std::string_view s) {
    i32(static_cast<std::int32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  void put_le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> out_;
};

}  // namespace trelis
