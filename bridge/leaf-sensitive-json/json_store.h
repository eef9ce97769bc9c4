// Memory of one parsed tree: the items of its containers, in blocks freed all
// together, and the decoded text of its escaped strings, wiped before it is
// freed. Nothing in it moves while the store lives.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace leaf::json {

class JsonStore {
 public:
  JsonStore() = default;
  JsonStore(const JsonStore&) = delete;
  JsonStore& operator=(const JsonStore&) = delete;
  JsonStore(JsonStore&& other) noexcept { take(other); }
  JsonStore& operator=(JsonStore&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~JsonStore() { release(); }

  // Sizes the first block after the input, so a typical tree fits in one.
  void expect_input(std::size_t bytes);

  // A copy of `n` items, or nullptr when memory could not be had.
  template <class T>
  const T* copy(const T* items, std::size_t n) {
    static_assert(alignof(T) <= kAlign);
    std::size_t bytes = (n * sizeof(T) + kAlign - 1) & ~(kAlign - 1);
    char* at = cursor_;
    if (static_cast<std::size_t>(limit_ - cursor_) >= bytes) {
      cursor_ += bytes;
    } else {
      at = new_block(bytes);
      if (at == nullptr) return nullptr;
    }
    std::memcpy(at, items, n * sizeof(T));
    return reinterpret_cast<const T*>(at);
  }

  // Decoded text goes into one buffer sized on first use to `most`, which
  // must bound all the text decoded afterwards. False when memory could not
  // be had or the bound is broken.
  [[nodiscard]] bool reserve_text(std::size_t most);
  std::size_t text_size() const { return text_used_; }
  [[nodiscard]] bool append_text(const char* bytes, std::size_t n) {
    if (n > text_capacity_ - text_used_) return false;
    if (n != 0) std::memcpy(text_ + text_used_, bytes, n);
    text_used_ += n;
    return true;
  }
  [[nodiscard]] bool push_text(char c) {
    if (text_used_ == text_capacity_) return false;
    text_[text_used_++] = c;
    return true;
  }
  // The text appended since `start`.
  std::string_view text_since(std::size_t start) const { return {text_ + start, text_used_ - start}; }

  // Frees everything; the tree that used the store must not be read again.
  void release();

 private:
  static constexpr std::size_t kAlign = 8;
  struct Block {
    Block* next;
  };

  char* new_block(std::size_t bytes);
  void take(JsonStore& other) noexcept;

  Block* blocks_ = nullptr;
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  std::size_t next_block_ = 1024;
  char* text_ = nullptr;
  std::size_t text_used_ = 0;
  std::size_t text_capacity_ = 0;
};

}  // namespace leaf::json
