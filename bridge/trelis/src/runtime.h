// Process-wide dispatch state: the asynchronous runtime, the thread pool
// and the reply sender. Created on the first call, kept until exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>

#include "trelis.h"

namespace trelis {

// The asynchronous runtime is a set of event loops, each run by one thread;
// a session and every task on it stay on the loop it was created on, so a
// call's steps never hop between threads. Sessions take the loops in turn.
class Runtime {
 public:
  static Runtime& get();
  asio::io_context& next_loop();
  asio::thread_pool& pool() { return pool_; }

 private:
  Runtime();
  std::vector<asio::io_context*> loops_;  // live until the process ends
  std::atomic<unsigned> next_{0};
  asio::thread_pool pool_;
};

void set_post_function(TrelisPostMessageFn fn);
// Hands the reply to the registered posting function; drops it with a
// warning when there is none or the port is closed.
void post_reply(std::int64_t port, const std::vector<std::uint8_t>& bytes);

// Broken call contract: report and end the process.
[[noreturn]] void fatal_contract(const char* what);

// Initialisation of id 14: back-traces on in fatal reports, and our report
// hook in front of the previous one. Runs on the caller's thread: the
// environment is not written while other threads may read it.
void init_fatal_reports();

}  // namespace trelis
