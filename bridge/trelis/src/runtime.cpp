#include "runtime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include <asio/executor_work_guard.hpp>

namespace trelis {

namespace {
std::atomic<TrelisPostMessageFn> g_post{nullptr};

// The client holds a session or two with the local service and the pool only
// answers constant calls: a thread per core would idle in every client.
constexpr unsigned kLoopCount = 2;
constexpr unsigned kPoolThreads = 1;

std::terminate_handler g_previous_hook = nullptr;
thread_local const char* t_failure = nullptr;

void write_report() {
  std::fprintf(stderr, "trelis: fatal error on thread %zu%s%s\n",
               std::hash<std::thread::id>{}(std::this_thread::get_id()), t_failure ? ": " : "",
               t_failure ? t_failure : "");
  std::fflush(stderr);
}

void report_hook() {
  write_report();
  if (g_previous_hook) g_previous_hook();
  std::abort();
}
}  // namespace

Runtime::Runtime() : pool_(kPoolThreads) {
  for (unsigned i = 0; i < kLoopCount; ++i) {
    // One thread per loop: the loop then queues the handlers it posts to
    // itself without locking or waking another thread.
    auto* loop = new asio::io_context(1);
    loops_.push_back(loop);
    std::thread([loop] {
      auto guard = asio::make_work_guard(*loop);
      loop->run();
    }).detach();
  }
}

asio::io_context& Runtime::next_loop() {
  return *loops_[next_.fetch_add(1, std::memory_order_relaxed) % loops_.size()];
}

Runtime& Runtime::get() {
  static Runtime* runtime = new Runtime();  // lives until the process ends
  return *runtime;
}

void set_post_function(TrelisPostMessageFn fn) { g_post.store(fn); }

// The library has no log facility of its own: its warnings go to standard
// output.
void post_reply(std::int64_t port, const std::vector<std::uint8_t>& bytes) {
  TrelisPostMessageFn fn = g_post.load();
  if (fn == nullptr) {
    std::printf("trelis: warning: no posting function registered; reply to port %lld dropped\n",
                static_cast<long long>(port));
    std::fflush(stdout);
    return;
  }
  if (!fn(port, bytes.data(), static_cast<std::int32_t>(bytes.size()))) {
    std::printf("trelis: warning: port %lld refused the reply; dropped\n", static_cast<long long>(port));
    std::fflush(stdout);
  }
}

// Through std::terminate, so that the report hook and whatever hook the
// process had before it run as for any other fatal error.
void fatal_contract(const char* what) {
  t_failure = what;
  // Without our hook in place (no initialisation, or replaced since) the
  // report is written here.
  if (std::get_terminate() != &report_hook) write_report();
  std::terminate();
}

void init_fatal_reports() {
  if (std::getenv("TRELIS_BACKTRACE") == nullptr) {
#if defined(_WIN32)
    _putenv_s("TRELIS_BACKTRACE", "1");
#else
    setenv("TRELIS_BACKTRACE", "1", 0);
#endif
  } else {
    std::printf("trelis: debug: back-trace variable already set; set-up skipped\n");
    std::fflush(stdout);
  }
  g_previous_hook = std::set_terminate(report_hook);
}

}  // namespace trelis
