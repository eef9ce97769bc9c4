/*
 * Holds bytes in one heap block that is zeroed before it is freed, whether by the destructor, a
 * move assignment, a fresh allocation or growth. All of these end in wipe_and_free, which leaves
 * the buffer empty and usable again.
 */
#include "frame_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "sensitive_text.h"

namespace leaf::api {

FrameBuffer::FrameBuffer(FrameBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FrameBuffer& FrameBuffer::operator=(FrameBuffer&& other) noexcept {
  if (this != &other) {
    wipe_and_free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void FrameBuffer::wipe_and_free() {
  if (data_ == nullptr) return;
  json::secure_wipe(data_, size_);
  size_ = 0;
  json::secure_wipe(data_, capacity_);
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

bool FrameBuffer::allocate_exact(std::size_t size) {
  // The old contents go first, so a failure leaves the buffer empty, not as it was.
  wipe_and_free();
  if (size == 0) return true;
  auto* p = static_cast<std::uint8_t*>(std::calloc(size, 1));
  if (p == nullptr) return false;
  data_ = p;
  size_ = size;
  capacity_ = size;
  return true;
}

FrameBuffer::Append FrameBuffer::append(std::string_view bytes, std::size_t ceiling) {
  std::size_t needed = size_ + bytes.size();
  if (needed > ceiling) return Append::TooLarge;
  if (needed > capacity_) {
    std::size_t cap = 1;
    while (cap < needed) cap *= 2;
    // Clamping still leaves room, as needed <= ceiling was checked above: with a ceiling of 100,
    // 70 bytes give 128, cut to 100.
    if (cap > ceiling) cap = ceiling;
    auto* fresh = static_cast<std::uint8_t*>(std::malloc(cap));
    if (fresh == nullptr) return Append::NoMemory;
    if (size_ > 0) std::memcpy(fresh, data_, size_);
    // wipe_and_free resets size_ to 0, so the length is saved across it.
    std::size_t used = size_;
    wipe_and_free();
    data_ = fresh;
    size_ = used;
    capacity_ = cap;
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ = needed;
  return Append::Ok;
}

}  // namespace leaf::api
