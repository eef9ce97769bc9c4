// Owned byte buffer for frames and encoded requests; zeroed over its used
// length and then its whole capacity before the memory is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace leaf::api {

class FrameBuffer {
 public:
  FrameBuffer() = default;
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;
  FrameBuffer(FrameBuffer&& other) noexcept;
  FrameBuffer& operator=(FrameBuffer&& other) noexcept;
  ~FrameBuffer() { wipe_and_free(); }

  // Reserves exactly `size` bytes (contents zero); false when memory is short.
  [[nodiscard]] bool allocate_exact(std::size_t size);
  // Appends within `ceiling` bytes of capacity, growing by powers of two.
  enum class Append { Ok, TooLarge, NoMemory };
  Append append(std::string_view bytes, std::size_t ceiling);

  void wipe_and_free();

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace leaf::api
