/*
 * Loads the trelis shared library at run time, resolves its exports into function pointers and
 * turns its posted replies into something a test can wait for. A call copies its arguments into a
 * library buffer and dispatches them under a fresh port number. The posting function files the
 * answer in a map under that port, where the waiting side picks it up, and one mutex guards the
 * map for both. The loader must run first, because it fills the pointers and registers the posting
 * function.
 */
#include "trelis_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {
std::mutex g_lock;
std::condition_variable g_arrived;
// Each port holds a queue, oldest reply first, so a second reply to the same port does not
// overwrite the first.
std::map<std::int64_t, std::vector<std::vector<std::uint8_t>>> g_replies;
// Atomic so that concurrent calls get distinct ports: 1000, then 1001, and so on.
std::atomic<std::int64_t> g_next_port{1000};

// Copies the bytes, so the data pointer is not kept after the return. It wakes all waiters because
// each one looks for its own port.
bool post(std::int64_t port, const std::uint8_t* data, std::int32_t length) {
  std::lock_guard guard(g_lock);
  g_replies[port].emplace_back(data, data + length);
  g_arrived.notify_all();
  return true;
}

#if defined(_WIN32)
// trelis.dll beside the test program, as beside ZorvaVPN.exe.
HMODULE load_library() {
  wchar_t self[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  path = path.substr(0, path.find_last_of(L'\\') + 1) + L"trelis.dll";
  HMODULE h = LoadLibraryW(path.c_str());
  if (h == nullptr)
    throw std::runtime_error("LoadLibrary trelis.dll failed: " + std::to_string(GetLastError()));
  return h;
}

template <class F>
F symbol(HMODULE lib, const char* name) {
  FARPROC s = GetProcAddress(lib, name);
  if (s == nullptr) throw std::runtime_error(std::string("missing export ") + name);
  return reinterpret_cast<F>(reinterpret_cast<void*>(s));
}
#else
void* load_library() {
  const char* bin = std::getenv("ZORVA_BIN_DIR");
  std::string path =
      (bin ? std::filesystem::path(bin) : std::filesystem::read_symlink("/proc/self/exe").parent_path()) /
      "libtrelis.so";
  // RTLD_NOW makes an unresolved function fail here and not at its first call.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) throw std::runtime_error(dlerror());
  return h;
}

template <class F>
F symbol(void* lib, const char* name) {
  void* s = dlsym(lib, name);
  if (s == nullptr) throw std::runtime_error(std::string("missing export ") + name);
  return reinterpret_cast<F>(s);
}
#endif
}  // namespace

// The initialiser runs once even with concurrent first callers. If it throws, the next call tries
// again. Neither the object nor the library is released, so the pointers stay valid until exit.
TrelisLibrary& TrelisLibrary::get() {
  static TrelisLibrary* lib = [] {
    auto h = load_library();
    auto* l = new TrelisLibrary();
    l->dispatch = symbol<decltype(&bridge_dispatch)>(h, "bridge_dispatch");
    l->dispatch_sync = symbol<decltype(&bridge_dispatch_sync)>(h, "bridge_dispatch_sync");
    l->content_hash = symbol<decltype(&bridge_content_hash)>(h, "bridge_content_hash");
    l->retain = symbol<decltype(&client_handle_retain)>(h, "client_handle_retain");
    l->release = symbol<decltype(&client_handle_release)>(h, "client_handle_release");
    l->alloc = symbol<decltype(&trelis_buffer_alloc)>(h, "trelis_buffer_alloc");
    l->register_post = symbol<decltype(&trelis_register_post_message)>(h, "trelis_register_post_message");
    l->collect = &post;
    l->register_post(&post, nullptr);
    return l;
  }();
  return *lib;
}

std::int64_t TrelisLibrary::call(int id, const std::vector<std::uint8_t>& args) {
  auto n = static_cast<std::int32_t>(args.size());
  std::uint8_t* buffer = alloc(n);
  if (n > 0) std::memcpy(buffer, args.data(), args.size());
  // The reply may be posted before this function returns; it then stays in the map until someone
  // waits on the port.
  std::int64_t port = g_next_port++;
  dispatch(id, port, buffer, n, n);
  return port;
}

std::optional<std::vector<std::uint8_t>> TrelisLibrary::wait(std::int64_t port,
                                                             std::chrono::milliseconds limit) {
  std::unique_lock guard(g_lock);
  // The condition is tested before sleeping, so a reply that is already filed returns at once.
  if (!g_arrived.wait_for(guard, limit, [&] { return !g_replies[port].empty(); })) return std::nullopt;
  auto r = g_replies[port].front();
  g_replies[port].erase(g_replies[port].begin());
  return r;
}

std::vector<std::uint8_t> TrelisLibrary::call_and_wait(int id, const std::vector<std::uint8_t>& args) {
  auto r = wait(call(id, args));
  if (!r) throw std::runtime_error("no reply for id " + std::to_string(id));
  return *r;
}

void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The length prefix counts bytes and no terminator follows: "ab" becomes 02 00 00 00 61 62.
void put_string(std::vector<std::uint8_t>& out, const std::string& s) {
  put_u32(out, static_cast<std::uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// Retains the handle once for each argument list built.
std::vector<std::uint8_t> handle_arg(std::uint64_t id) {
  TrelisLibrary::get().retain(id);
  std::vector<std::uint8_t> out;
  put_u64(out, id);
  return out;
}

// The first byte is a tag: 1 means an error string follows. An empty reply or another tag gives
// "".
std::string error_text(const std::vector<std::uint8_t>& reply) {
  if (reply.empty() || reply[0] != 1) return "";
  ReplyReader r(reply);
  r.u8();
  return r.string();
}
