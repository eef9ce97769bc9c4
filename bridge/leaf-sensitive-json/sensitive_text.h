// Owned text buffer that is zeroed before its memory goes back to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace leaf::json {

// Overwrites `size` bytes with zeros in a way the optimiser keeps.
void secure_wipe(void* data, std::size_t size);

class SensitiveText {
 public:
  SensitiveText() = default;
  SensitiveText(const SensitiveText&) = delete;
  SensitiveText& operator=(const SensitiveText&) = delete;
  SensitiveText(SensitiveText&& other) noexcept;
  SensitiveText& operator=(SensitiveText&& other) noexcept;
  ~SensitiveText();

  // False when memory could not be had; the contents are unchanged then.
  [[nodiscard]] bool append(std::string_view bytes);
  [[nodiscard]] bool push_back(char c) { return append(std::string_view(&c, 1)); }
  // Wipes used length, then the whole capacity, then frees.
  void clear();

  std::string_view view() const { return {data_, size_}; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace leaf::json
