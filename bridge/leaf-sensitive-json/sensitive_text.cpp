/*
 * Holds and frees text that must not linger in released memory: a buffer is overwritten with zeros
 * before it goes back to the heap. SensitiveText grows by moving to a fresh block and passes the
 * old one through clear() to wipe_and_free, which JsonStore also uses for its decoded text.
 */
#include "sensitive_text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace leaf::json {

void secure_wipe(void* data, std::size_t size) {
  if (size == 0) return;
#if defined(__GNUC__) || defined(__clang__)
  // memset at full speed; the empty asm claims to read the memory, so the
  // stores cannot be dropped as dead even right before a free.
  std::memset(data, 0, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
#else
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
#endif
}

namespace {
std::atomic<ReleaseObserver> release_observer{nullptr};
}  // namespace

void set_release_observer(ReleaseObserver observer) { release_observer.store(observer); }

void wipe_and_free(void* data, std::size_t used, std::size_t capacity) {
  if (data == nullptr) return;
  secure_wipe(data, used);
  secure_wipe(data, capacity);
  // The observer runs between wipe and free, so it sees zeroed memory that is still valid to read.
  if (ReleaseObserver observe = release_observer.load(std::memory_order_relaxed)) observe(data, capacity);
  std::free(data);
}

void SensitiveText::clear() {
  if (data_ == nullptr) return;
  const std::size_t used = std::exchange(size_, 0);
  wipe_and_free(data_, used, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

bool SensitiveText::grow_and_append(std::string_view bytes) {
  if (bytes.size() > SIZE_MAX - size_) return false;
  std::size_t needed = size_ + bytes.size();
  // Capacity doubles from 1: 5 bytes held plus 6 new need 11 and get 16. A doubling that would
  // overflow is refused first.
  std::size_t cap = 1;
  while (cap < needed) {
    if (cap > SIZE_MAX / 2) return false;
    cap *= 2;
  }
  char* fresh = static_cast<char*>(std::malloc(cap));
  if (fresh == nullptr) return false;
  if (size_ > 0) std::memcpy(fresh, data_, size_);
  // The old block is released only after this copy, so `bytes` may point into it.
  std::memcpy(fresh + size_, bytes.data(), bytes.size());
  clear();
  data_ = fresh;
  size_ = needed;
  capacity_ = cap;
  return true;
}

}  // namespace leaf::json
