#include "sensitive_text.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace leaf::json {

void secure_wipe(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

SensitiveText::SensitiveText(SensitiveText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SensitiveText& SensitiveText::operator=(SensitiveText&& other) noexcept {
  if (this != &other) {
    clear();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

SensitiveText::~SensitiveText() { clear(); }

void SensitiveText::clear() {
  if (data_ == nullptr) return;
  secure_wipe(data_, size_);
  size_ = 0;
  secure_wipe(data_, capacity_);
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

bool SensitiveText::append(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (bytes.size() > SIZE_MAX - size_) return false;
  std::size_t needed = size_ + bytes.size();
  if (needed > capacity_) {
    std::size_t cap = 1;
    while (cap < needed) {
      if (cap > SIZE_MAX / 2) return false;
      cap *= 2;
    }
    char* fresh = static_cast<char*>(std::malloc(cap));
    if (fresh == nullptr) return false;
    if (size_ > 0) std::memcpy(fresh, data_, size_);
    std::size_t used = size_;
    clear();
    data_ = fresh;
    size_ = used;
    capacity_ = cap;
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ = needed;
  return true;
}

}  // namespace leaf::json
