// Owned text buffer that is zeroed before its memory goes back to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace leaf::json {

// Overwrites `size` bytes with zeros in a way the optimiser keeps.
void secure_wipe(void* data, std::size_t size);

// Wipes the used bytes, then the whole capacity, then frees the buffer.
void wipe_and_free(void* data, std::size_t used, std::size_t capacity);

// Tests watch every owned text buffer here, wiped and just before it is
// freed; null (the default) watches nothing.
using ReleaseObserver = void (*)(const void* data, std::size_t capacity);
void set_release_observer(ReleaseObserver observer);

class SensitiveText {
 public:
  SensitiveText() = default;
  SensitiveText(const SensitiveText&) = delete;
  SensitiveText& operator=(const SensitiveText&) = delete;
  SensitiveText(SensitiveText&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  SensitiveText& operator=(SensitiveText&& other) noexcept {
    if (this != &other) {
      if (data_ != nullptr) clear();
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = 0;
      other.capacity_ = 0;
    }
    return *this;
  }
  // Inline so that the many empty texts of a tree cost no call.
  ~SensitiveText() {
    if (data_ != nullptr) clear();
  }

  // False when memory could not be had; the contents are unchanged then.
  [[nodiscard]] bool append(std::string_view bytes) {
    if (bytes.size() <= capacity_ - size_) {
      if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
      size_ += bytes.size();
      return true;
    }
    return grow_and_append(bytes);
  }
  [[nodiscard]] bool push_back(char c) {
    if (size_ < capacity_) {
      data_[size_++] = c;
      return true;
    }
    return grow_and_append(std::string_view(&c, 1));
  }
  // Wipes used length, then the whole capacity, then frees.
  void clear();

  std::string_view view() const { return {data_, size_}; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

 private:
  bool grow_and_append(std::string_view bytes);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace leaf::json
