/*
 * Carries calls into a dynamically loaded library and brings the replies back to the coroutines
 * that await them. open checks the content hash, resolves the exports and registers postReply
 * last. call records a fresh port in g_waiting and g_open, then dispatches the encoded arguments.
 * postReply closes the port in g_open and queues the bytes to the receiver, and resolve completes
 * the waiting entry on the UI thread. The two locks are taken one after the other, never nested.
 */
#include "core/trelis/trelis_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core/trelis/trelis_error.h"
#include "platform/async/completer.h"

namespace zorva::trelis {

namespace {

// Ports still waiting for their reply. The posting function runs on the
// library's threads and checks this set; the completers live on the UI thread.
std::mutex g_openLock;
std::unordered_set<std::int64_t> g_open;
std::unordered_map<std::int64_t, Completer<QByteArray>> g_waiting;  // UI thread only
std::atomic<std::int64_t> g_nextPort{1};

// Replies are queued to this object on the UI thread. The posting function
// reads its pointer under the lock, which is cleared when the application is
// about to quit or the object goes: from then on replies are refused, and no
// library thread touches an application that is being torn down.
class ReplyReceiver : public QObject {
 public:
  using QObject::QObject;
  ~ReplyReceiver() override;
};

std::mutex g_receiverLock;
ReplyReceiver* g_receiver = nullptr;

// The comparison matters once a second receiver is installed after the quit began: destroying the
// first must not clear the pointer to the second.
void clearReceiver(const ReplyReceiver* receiver) {
  std::lock_guard guard(g_receiverLock);
  if (g_receiver == receiver) g_receiver = nullptr;
}

// Takes the lock before the QObject part is torn down, so it waits for a postReply that is still
// using the pointer.
ReplyReceiver::~ReplyReceiver() { clearReceiver(this); }

// UI thread. A library opened after the quit began gets a receiver again.
void installReceiver() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  std::lock_guard guard(g_receiverLock);
  if (g_receiver != nullptr) return;
  // The application owns the receiver as its child and deletes it; g_receiver merely points to it.
  auto* receiver = new ReplyReceiver(app);
  QObject::connect(app, &QCoreApplication::aboutToQuit, receiver, [receiver] { clearReceiver(receiver); });
  g_receiver = receiver;
}

void resolve(std::int64_t port, const QByteArray& bytes) {
  auto it = g_waiting.find(port);
  if (it == g_waiting.end()) return;
  // The completer is copied out and its entry erased first, so code resumed by complete may start
  // new calls and change the map without disturbing this iterator.
  Completer<QByteArray> completer = it->second;
  g_waiting.erase(it);
  completer.complete(bytes);
}

// Returns false when the port is unknown or already closed, or when no receiver is installed; the
// bytes are then dropped.
bool postReply(std::int64_t port, const std::uint8_t* data, std::int32_t length) {
  {
    std::lock_guard guard(g_openLock);
    // One reply per port: the port closes with its first one.
    if (g_open.erase(port) == 0) return false;
  }
  // Copied because the queued lambda runs after this function has returned. QByteArray reads a
  // negative size as "up to the terminating zero", so a negative length is turned into 0.
  QByteArray bytes(reinterpret_cast<const char*>(data), length > 0 ? length : 0);
  std::lock_guard guard(g_receiverLock);
  if (g_receiver == nullptr) return false;
  // Queued with the lock still held, which keeps the receiver from being destroyed between the
  // null check and this call.
  QMetaObject::invokeMethod(
      g_receiver, [port, bytes = std::move(bytes)] { resolve(port, bytes); }, Qt::QueuedConnection);
  return true;
}

template <typename F>
F resolveExport(QLibrary& library, const char* name) {
  // The cast checks nothing: F must match the signature the library exports under this name.
  auto f = reinterpret_cast<F>(library.resolve(name));
  if (f == nullptr) {
    throw TrelisLoadError(QStringLiteral("the trelis library at %1 has no export %2")
                              .arg(library.fileName(), QString::fromLatin1(name))
                              .toStdString());
  }
  return f;
}

}  // namespace

// Only the program's own folder: no search path or environment decides
// which code is loaded.
QString TrelisLibrary::defaultPath() {
  const QString dir = QCoreApplication::applicationDirPath();
#if defined(Q_OS_WIN)
  return QDir::toNativeSeparators(dir) + QStringLiteral("\\trelis.dll");
#else
  return dir + QStringLiteral("/libtrelis.so");
#endif
}

std::unique_ptr<TrelisLibrary> TrelisLibrary::open(const QString& path, std::int32_t expectedHash) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<TrelisLibrary> lib(new TrelisLibrary());
  lib->library_.setFileName(path);
  if (!lib->library_.load()) {
    throw TrelisLoadError(
        QStringLiteral("cannot load the trelis library: %1").arg(lib->library_.errorString()).toStdString());
  }
  using HashFn = std::int32_t (*)();
  using RegisterFn = void (*)(bool (*)(std::int64_t, const std::uint8_t*, std::int32_t), void*);
  const std::int32_t found = resolveExport<HashFn>(lib->library_, "bridge_content_hash")();
  // The hash comes before the other exports are resolved or called. Unloading is still possible
  // here, as postReply has not been registered yet.
  if (found != expectedHash) {
    lib->library_.unload();
    throw TrelisLoadError(QStringLiteral("the trelis library and its bindings are out of step: the bindings "
                                         "expect content hash %1, the library at %2 has %3")
                              .arg(expectedHash)
                              .arg(path)
                              .arg(found)
                              .toStdString());
  }
  lib->alloc_ = resolveExport<Alloc>(lib->library_, "trelis_buffer_alloc");
  lib->resize_ = resolveExport<Resize>(lib->library_, "trelis_buffer_resize");
  lib->free_ = resolveExport<Free>(lib->library_, "trelis_buffer_free");
  lib->dispatch_ = resolveExport<Dispatch>(lib->library_, "bridge_dispatch");
  lib->retain_ = resolveExport<Handle>(lib->library_, "client_handle_retain");
  lib->release_ = resolveExport<Handle>(lib->library_, "client_handle_release");
  // The receiver has to exist before registration, because replies that arrive without one are
  // refused.
  installReceiver();
  resolveExport<RegisterFn>(lib->library_, "trelis_register_post_message")(&postReply, nullptr);
  return lib;
}

// The library keeps running threads that may still post: it stays mapped.
TrelisLibrary::~TrelisLibrary() = default;

ArgumentWriter TrelisLibrary::arguments() { return ArgumentWriter(this); }

QCoro::Task<QByteArray> TrelisLibrary::call(std::int32_t functionId, ArgumentWriter arguments) {
  const std::int64_t port = g_nextPort++;
  Completer<QByteArray> reply;
  // The map keeps a copy of the completer while this coroutine waits on its own, so this relies on
  // copies sharing one state.
  g_waiting.emplace(port, reply);
  {
    std::lock_guard guard(g_openLock);
    // The port must be open before dispatch: a library thread may reply before dispatch_ returns,
    // and postReply turns away ports that are not in the set.
    g_open.insert(port);
  }
  std::int32_t capacity = 0;
  std::int32_t length = 0;
  // From here the writer no longer owns the buffer, and its destructor frees nothing.
  std::uint8_t* buffer = arguments.release(&capacity, &length);
  dispatch_(functionId, port, buffer, capacity, length);
  // Nothing of `this` is touched after the wait.
  co_return co_await reply.wait();
}

void TrelisLibrary::retain(std::uint64_t handle) const { retain_(static_cast<std::uintptr_t>(handle)); }

void TrelisLibrary::release(std::uint64_t handle) const { release_(static_cast<std::uintptr_t>(handle)); }

// Call it on the UI thread, as it reads g_waiting. A call still counts while its reply is queued,
// until resolve has run.
std::size_t TrelisLibrary::pendingCalls() { return g_waiting.size(); }

// Starts from the library's own allocation of size 0, so later resizes and the final free stay
// with one allocator. The library object must outlive the writer.
ArgumentWriter::ArgumentWriter(const TrelisLibrary* library) : library_(library) {
  buffer_ = library_->alloc_(0);
}

// Empties the source, so that one writer alone frees the buffer.
ArgumentWriter::ArgumentWriter(ArgumentWriter&& other) noexcept
    : library_(other.library_),
      buffer_(std::exchange(other.buffer_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)) {}

ArgumentWriter::~ArgumentWriter() {
  if (buffer_ != nullptr) library_->free_(buffer_, capacity_);
}

void ArgumentWriter::append(const std::uint8_t* data, std::int32_t n) {
  // Written as a subtraction so the test itself cannot overflow; after it, length_ + n fits in 32
  // bits.
  if (n > std::numeric_limits<std::int32_t>::max() - length_) throw std::length_error("argument too large");
  if (length_ + n > capacity_) {
    // Starts at 64 or twice the capacity and doubles until the data fits: with 64 bytes of
    // capacity, 60 used and 100 to add, 128 is too small for 160, so it grows to 256. The 64-bit
    // type lets the doubling pass the 32-bit limit before the cap below.
    std::int64_t grown = std::max<std::int64_t>(64, std::int64_t(capacity_) * 2);
    while (grown < length_ + n) grown *= 2;
    grown = std::min<std::int64_t>(grown, std::numeric_limits<std::int32_t>::max());
    buffer_ = library_->resize_(buffer_, capacity_, static_cast<std::int32_t>(grown));
    capacity_ = static_cast<std::int32_t>(grown);
  }
  if (n > 0) std::memcpy(buffer_ + length_, data, static_cast<std::size_t>(n));
  length_ += n;
}

void ArgumentWriter::u64(std::uint64_t v) {
  std::uint8_t b[8];
  // Lowest byte first, as WireReader reads it: 0x0102 becomes 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  append(b, 8);
}

void ArgumentWriter::i32(std::int32_t v) {
  // Shifting the unsigned form keeps the two's complement bits: -2 is written as FE FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  std::uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(u >> (8 * i));
  append(b, 4);
}

void ArgumentWriter::text(const QString& s) {
  const QByteArray utf8 = s.toUtf8();
  if (utf8.size() > std::numeric_limits<std::int32_t>::max() - 4) throw std::length_error("text too large");
  // The prefix counts UTF-8 bytes, not characters: a single "é" is written as length 2 followed by
  // C3 A9.
  i32(static_cast<std::int32_t>(utf8.size()));
  append(reinterpret_cast<const std::uint8_t*>(utf8.constData()), static_cast<std::int32_t>(utf8.size()));
}

// Gives the buffer away together with its capacity and length; the caller must pass it on or free
// it through the library.
std::uint8_t* ArgumentWriter::release(std::int32_t* capacity, std::int32_t* length) {
  *capacity = std::exchange(capacity_, 0);
  *length = std::exchange(length_, 0);
  return std::exchange(buffer_, nullptr);
}

}  // namespace zorva::trelis
