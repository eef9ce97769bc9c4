// Reads call arguments; every read checks the remaining length first. A
// failed read is a broken contract of the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace trelis {

class WireDecoder {
 public:
  WireDecoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::optional<std::uint32_t> u32();
  std::optional<std::uint64_t> u64();
  // Refuses a negative count, a short buffer and bytes that are not UTF-8.
  std::optional<std::string> string();
  std::size_t position() const { return pos_; }

 private:
  std::optional<std::uint64_t> le(int n);
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace trelis
