#include "json_store.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sensitive_text.h"

namespace leaf::json {

namespace {

// Machine-written JSON takes about 1.4 bytes of items per byte of input.
// Block sizes count the header; the smallest is one the allocator keeps at
// hand in its per-thread cache.
constexpr std::size_t kItemBytesPerInputByte = 2;
constexpr std::size_t kSmallestBlock = 1024;
constexpr std::size_t kLargestFirstBlock = std::size_t{1} << 20;

// The header is padded so the items after it keep their alignment.
constexpr std::size_t kHeader = 16;

}  // namespace

void JsonStore::expect_input(std::size_t bytes) {
  std::size_t wanted = bytes > kLargestFirstBlock ? kLargestFirstBlock : bytes * kItemBytesPerInputByte;
  next_block_ = std::clamp(wanted, kSmallestBlock, kLargestFirstBlock);
}

char* JsonStore::new_block(std::size_t bytes) {
  std::size_t size = std::max(kHeader + bytes, next_block_);
  auto* raw = static_cast<char*>(std::malloc(size));
  if (raw == nullptr) return nullptr;
  auto* block = reinterpret_cast<Block*>(raw);
  block->next = blocks_;
  blocks_ = block;
  next_block_ = size * 2;
  std::size_t capacity = size - kHeader;
  char* data = raw + kHeader;
  cursor_ = data + bytes;
  limit_ = data + capacity;
  return data;
}

bool JsonStore::reserve_text(std::size_t most) {
  if (text_ != nullptr) return true;
  text_ = static_cast<char*>(std::malloc(most == 0 ? 1 : most));
  if (text_ == nullptr) return false;
  text_capacity_ = most;
  return true;
}

void JsonStore::release() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
  cursor_ = limit_ = nullptr;
  wipe_and_free(text_, text_used_, text_capacity_);
  text_ = nullptr;
  text_used_ = text_capacity_ = 0;
}

void JsonStore::take(JsonStore& other) noexcept {
  blocks_ = std::exchange(other.blocks_, nullptr);
  cursor_ = std::exchange(other.cursor_, nullptr);
  limit_ = std::exchange(other.limit_, nullptr);
  next_block_ = other.next_block_;
  text_ = std::exchange(other.text_, nullptr);
  text_used_ = std::exchange(other.text_used_, 0);
  text_capacity_ = std::exchange(other.text_capacity_, 0);
}

}  // namespace leaf::json
