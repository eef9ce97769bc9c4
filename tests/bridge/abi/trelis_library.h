// The trelis library loaded at run time (dlopen, LoadLibrary), and a posting function
// that collects replies by port.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trelis.h"

struct TrelisLibrary {
  decltype(&bridge_dispatch) dispatch = nullptr;
  decltype(&bridge_dispatch_sync) dispatch_sync = nullptr;
  decltype(&bridge_content_hash) content_hash = nullptr;
  decltype(&client_handle_retain) retain = nullptr;
  decltype(&client_handle_release) release = nullptr;
  decltype(&trelis_buffer_alloc) alloc = nullptr;
  decltype(&trelis_register_post_message) register_post = nullptr;
  // The posting function registered at load; it files replies by port.
  TrelisPostMessageFn collect = nullptr;

  static TrelisLibrary& get();  // loads once, registers the posting function

  // Copies `args` into a library buffer, dispatches, returns the port.
  std::int64_t call(int id, const std::vector<std::uint8_t>& args);
  // Waits for the reply on `port`.
  std::optional<std::vector<std::uint8_t>> wait(std::int64_t port,
                                                std::chrono::milliseconds limit = std::chrono::seconds(40));
  std::vector<std::uint8_t> call_and_wait(int id, const std::vector<std::uint8_t>& args);
};

// Little-endian argument and reply helpers.
std::vector<std::uint8_t> handle_arg(std::uint64_t id);
void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v);
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v);
void put_string(std::vector<std::uint8_t>& out, const std::string& s);

class ReplyReader {
 public:
  explicit ReplyReader(const std::vector<std::uint8_t>& b) : b_(b) {}
  std::uint8_t u8() { return b_.at(pos_++); }
  std::uint32_t u32() { return static_cast<std::uint32_t>(le(4)); }
  std::int32_t i32() { return static_cast<std::int32_t>(le(4)); }
  std::uint64_t u64() { return le(8); }
  std::string string() {
    auto n = static_cast<std::size_t>(i32());
    std::string s(b_.begin() + pos_, b_.begin() + pos_ + n);
    pos_ += n;
    return s;
  }
  bool at_end() const { return pos_ == b_.size(); }

 private:
  std::uint64_t le(int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(b_.at(pos_ + i)) << (8 * i);
    pos_ += n;
    return v;
  }
  const std::vector<std::uint8_t>& b_;
  std::size_t pos_ = 0;
};

// The error text of an action-1 reply, or "" for a success.
std::string error_text(const std::vector<std::uint8_t>& reply);
