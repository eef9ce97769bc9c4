// The exported C functions: buffers, posting registration, the dispatcher
// and the handle counters.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>

#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

#include "desktop_records.h"
#include "desktop_service_client.h"
#include "handle_table.h"
#include "leaf_service_session.h"
#include "runtime.h"
#include "sensitive_text.h"
#include "trelis.h"
#include "wire_decoder.h"

namespace trelis {
namespace {

// Its address stands for zero-length buffers, so callers get a non-null pointer that
// trelis_buffer_free recognises and leaves alone.
unsigned char g_placeholder = 0;

// A decoded handle argument: one application reference on the identifier
// and a shared reference to the client, both given back when the call ends.
class HandleArg {
 public:
  HandleArg(std::uint64_t id, std::shared_ptr<ClientCell> cell) : id_(id), cell_(std::move(cell)) {}
  // Zeroing the source id keeps the moved-from object from releasing the same reference again.
  HandleArg(HandleArg&& o) noexcept : id_(o.id_), cell_(std::move(o.cell_)) { o.id_ = 0; }
  ~HandleArg() { give_back(); }
  DesktopServiceClient& client() { return cell_->client; }
  // May run twice, since run_on_client calls it early and the destructor calls it again. Id 0
  // marks a reference already returned; the table never issues it.
  void give_back() {
    if (id_ != 0) {
      release_client(id_);
      id_ = 0;
    }
    cell_.reset();
  }

 private:
  std::uint64_t id_;
  std::shared_ptr<ClientCell> cell_;
};

using Operation = std::function<asio::awaitable<Reply>(DesktopServiceClient&)>;

// The arguments are held by value in the coroutine frame, so the client outlives the operation
// that uses it. The handle is given back before the reply is posted, so a receiver of the reply no
// longer finds this call's reference in the count.
asio::awaitable<void> run_on_client(HandleArg handle, std::int64_t port, Operation op) {
  Reply reply = co_await op(handle.client());
  handle.give_back();
  post_reply(port, reply);
}

// Expected failures travel as error replies. An exception that gets this far means no reply can be
// counted on, so the process ends.
void on_task_end(std::exception_ptr e) {
  if (e) fatal_contract("internal error in a bridge operation");
}

asio::awaitable<void> run_connect(std::int64_t port, leaf::client::Strand strand) {
  auto connected = co_await leaf::client::connect_session(strand, leaf::client::kPipeName, kPipeOpenLimit);
  if (auto* e = std::get_if<leaf::client::Error>(&connected)) {
    post_reply(port, error_reply(e->display()));
    co_return;
  }
  auto session = std::get<std::shared_ptr<leaf::client::LeafServiceSession>>(std::move(connected));
  // Nothing suspends between the connect and this line, so no other work on the strand runs before
  // the subscription exists. It must also come before the session pointer is moved into the
  // client.
  auto events = session->subscribe_events();
  auto cell = std::make_shared<ClientCell>(DesktopServiceClient(std::move(session), std::move(events)));
  // The entry starts with a count of 1, which belongs to the application and is returned through
  // client_handle_release or by a call that consumes the handle.
  std::uint64_t id = insert_client(std::move(cell));
  WireEncoder w;
  w.u8(0);
  w.u64(id);
  w.i32(kClientSizeHint);
  post_reply(port, w.bytes());
}

// Ids 12 and 13 answer with an empty record, and 14 with the success byte alone. Posting to the
// pool keeps the reply off the calling thread.
void post_constant(std::int64_t port, int id) {
  asio::post(Runtime::get().pool(), [port, id] {
    WireEncoder w;
    w.u8(0);
    if (id == 12) encode(w, empty_log_snapshot());
    if (id == 13) encode(w, empty_traffic_stats());
    post_reply(port, w.bytes());
  });
}

}  // namespace
}  // namespace trelis

using namespace trelis;

extern "C" {

TRELIS_API void trelis_register_post_message(TrelisPostMessageFn post, void*) { set_post_function(post); }

TRELIS_API uint8_t* trelis_buffer_alloc(int32_t length) {
  if (length <= 0) return &g_placeholder;
  auto* p = static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
  if (p == nullptr) fatal_contract("argument buffer allocation failed");
  return p;
}

// Growing from 8 to 16 copies 8 bytes and leaves 8 zeros; shrinking from 16 to 8 copies the first
// 8. The old block is wiped and freed, which a plain realloc would not guarantee, so the old
// pointer is dead afterwards.
TRELIS_API uint8_t* trelis_buffer_resize(uint8_t* buffer, int32_t old_length, int32_t new_length) {
  uint8_t* fresh = trelis_buffer_alloc(new_length);
  if (old_length > 0 && new_length > 0) {
    std::memcpy(fresh, buffer, static_cast<std::size_t>(std::min(old_length, new_length)));
  }
  trelis_buffer_free(buffer, old_length);
  return fresh;
}

// The length must be the allocated size, since that many bytes are overwritten before the free;
// the buffer may have held a configuration text.
TRELIS_API void trelis_buffer_free(uint8_t* buffer, int32_t length) {
  if (length <= 0 || buffer == nullptr || buffer == &g_placeholder) return;
  leaf::json::secure_wipe(buffer, static_cast<std::size_t>(length));
  std::free(buffer);
}

// Runs in three steps: check and decode all arguments, free the buffer, then start the work. Ids 1
// to 10 act on a client, 11 connects and 12 to 14 give fixed replies. Malformed input ends the
// process instead of producing an error reply.
TRELIS_API void bridge_dispatch(int32_t function_id, int64_t port, uint8_t* buffer, int32_t buffer_length,
                                int32_t data_length) {
  Runtime& rt = Runtime::get();
  if (function_id < 1 || function_id > 14) fatal_contract("unknown function id");
  if (data_length < 0 || buffer_length < 0 || data_length > buffer_length) {
    fatal_contract("argument buffer lengths are inconsistent");
  }
  WireDecoder in(buffer, static_cast<std::size_t>(data_length));
  std::optional<HandleArg> handle;
  std::uint64_t after_sequence = 0;
  std::uint32_t limit = 0;
  std::string config;
  if (function_id <= 10) {
    auto id = in.u64();
    if (!id) fatal_contract("argument buffer ends before the client handle");
    auto cell = find_client(*id);
    if (!cell) fatal_contract("client handle is not in the table");
    // The call takes over one application reference without adding its own. With a count of 1, a
    // retain makes it 2 and the finished call brings it back to 1; without the retain the handle
    // leaves the table.
    handle.emplace(*id, std::move(cell));
  }
  if (function_id == 3) {
    auto a = in.u64();
    auto b = in.u32();
    if (!a || !b) fatal_contract("argument buffer ends before all arguments");
    after_sequence = *a;
    limit = *b;
  }
  if (function_id == 5 || function_id == 7) {
    auto s = in.string();
    if (!s) fatal_contract("string argument is malformed");
    config = std::move(*s);
  }
  // Spare room between data_length and buffer_length is fine, but unread bytes within data_length
  // mean that the two sides disagree on the argument layout.
  if (in.position() != static_cast<std::size_t>(data_length)) {
    fatal_contract("bytes left over after the arguments");
  }
  // From here on only the decoded copies may be used; the buffer is gone before any operation
  // starts.
  trelis_buffer_free(buffer, buffer_length);

  if (function_id >= 12) {
    if (function_id == 14) init_fatal_reports();
    post_constant(port, function_id);
    return;
  }
  if (function_id == 11) {
    // The new session is tied to this strand for good, and later calls on its client are started
    // on the same one.
    auto strand = asio::make_strand(rt.next_loop());
    asio::co_spawn(strand, run_connect(port, strand), on_task_end);
    return;
  }
  Operation op;
  switch (function_id) {
    case 1:
      op = [](DesktopServiceClient& c) { return c.clear_logs(); };
      break;
    case 2:
      op = [](DesktopServiceClient& c) { return c.close(); };
      break;
    case 3:
      op = [after_sequence, limit](DesktopServiceClient& c) { return c.logs(after_sequence, limit); };
      break;
    case 4:
      op = [](DesktopServiceClient& c) { return c.next_event(); };
      break;
    case 5:
      // Copies of the std::function share this one string, and the call moves it out, so the
      // operation can be run only once.
      op = [cfg = std::make_shared<std::string>(std::move(config))](DesktopServiceClient& c) {
        return c.reload(std::move(*cfg));
      };
      break;
    case 6:
      op = [](DesktopServiceClient& c) { return c.snapshot(); };
      break;
    case 7:
      op = [cfg = std::make_shared<std::string>(std::move(config))](DesktopServiceClient& c) {
        return c.start(std::move(*cfg));
      };
      break;
    case 8:
      op = [](DesktopServiceClient& c) { return c.stats(); };
      break;
    case 9:
      op = [](DesktopServiceClient& c) { return c.status(); };
      break;
    default:
      op = [](DesktopServiceClient& c) { return c.stop(); };
      break;
  }
  // Fetched in its own statement because the handle is moved from in the next one, after which
  // client() would have no cell to reach.
  auto strand = handle->client().strand();
  asio::co_spawn(strand, run_on_client(std::move(*handle), port, std::move(op)), on_task_end);
}

TRELIS_API void bridge_dispatch_sync(int32_t, uint8_t*, int32_t, int32_t) {
  fatal_contract("no operation replies synchronously");
}

// The top bit is set, so the signed result is negative: -1093008812.
TRELIS_API int32_t bridge_content_hash(void) { return static_cast<int32_t>(0xBEDA0254u); }

TRELIS_API void client_handle_retain(uintptr_t handle) {
  if (!retain_client(handle)) fatal_contract("retain of a client handle that is not in the table");
}

TRELIS_API void client_handle_release(uintptr_t handle) {
  if (!release_client(handle)) fatal_contract("release of a client handle that is not in the table");
}

}  // extern "C"
