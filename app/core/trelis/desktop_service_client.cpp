/*
 * Drives the native library through numbered calls and turns its byte replies into records or
 * exceptions. Client methods pass their shared ClientRef to a coroutine that writes the address
 * and any config, retains a reference for the library, awaits the reply and reads it through to
 * its end. The library pointer and the loading state are shared by the whole program.
 * Initialisation has to finish before a session is opened or used; until then library() raises
 * TrelisStateError.
 */
#include "core/trelis/desktop_service_client.h"

#include <optional>

#include "core/trelis/client_ref.h"
#include "core/trelis/trelis_error.h"
#include "core/trelis/trelis_library.h"
#include "core/trelis/wire_reader.h"
#include "platform/async/completer.h"

namespace zorva::trelis {

namespace {

// These numbers are passed to the library to pick the function, so they cannot be renumbered on
// this side alone.
enum FunctionId : std::int32_t {
  kClose = 2,
  kNextEvent = 4,
  kReload = 5,
  kSnapshot = 6,
  kStart = 7,
  kStop = 10,
  kConnect = 11,
  kInit = 14,
};

// Loaded once and kept for the life of the program: the library's threads
// may post until the process ends.
TrelisLibrary* g_library = nullptr;
bool g_initialized = false;
// Set only while a load runs; callers arriving meanwhile wait on it instead of loading again.
std::optional<Completer<>> g_loading;

TrelisLibrary& library() {
  if (!g_initialized) throw TrelisStateError("the trelis bridge has not been initialised");
  return *g_library;
}

// Reads the action byte: success leaves the reader at the value, an error
// reply raises its text.
WireReader successOf(const QByteArray& reply) {
  WireReader r(reply);
  switch (r.u8()) {
    case 0:
      return r;
    case 1: {
      QString text = r.text();
      throw TrelisError(text);
    }
    default:
      throw TrelisDecodeError("unknown reply action");
  }
}

// The parameters are taken by value so that the coroutine frame owns them: ref stays alive until
// the reply is in, even if every handle has gone.
QCoro::Task<QByteArray> callOnClient(std::shared_ptr<detail::ClientRef> ref, std::int32_t id,
                                     std::optional<QString> config) {
  TrelisLibrary& lib = library();
  ArgumentWriter args = lib.arguments();
  args.u64(ref->address);
  if (config) args.text(*config);
  // This reference is the library's to drop when the call is done.
  lib.retain(ref->address);
  co_return co_await lib.call(id, std::move(args));
}

QCoro::Task<DesktopServiceStatus> statusCall(std::shared_ptr<detail::ClientRef> ref, std::int32_t id,
                                             std::optional<QString> config) {
  QByteArray reply = co_await callOnClient(std::move(ref), id, std::move(config));
  WireReader r = successOf(reply);
  DesktopServiceStatus status = r.status();
  // Bytes left over would mean that the reader and the library disagree about the layout, so the
  // status is returned only after this check.
  r.expectEnd();
  co_return status;
}

QCoro::Task<DesktopServiceSnapshot> snapshotCall(std::shared_ptr<detail::ClientRef> ref) {
  QByteArray reply = co_await callOnClient(std::move(ref), kSnapshot, std::nullopt);
  WireReader r = successOf(reply);
  DesktopServiceSnapshot snapshot = r.snapshot();
  r.expectEnd();
  co_return snapshot;
}

QCoro::Task<DesktopServiceEvent> eventCall(std::shared_ptr<detail::ClientRef> ref) {
  QByteArray reply = co_await callOnClient(std::move(ref), kNextEvent, std::nullopt);
  WireReader r = successOf(reply);
  DesktopServiceEvent event = r.event();
  r.expectEnd();
  co_return event;
}

// Closing does not give up the handle's counted reference; that happens when the last ClientRef
// owner goes.
QCoro::Task<> closeCall(std::shared_ptr<detail::ClientRef> ref) {
  QByteArray reply = co_await callOnClient(std::move(ref), kClose, std::nullopt);
  successOf(reply).expectEnd();
}

// Works on the library directly, as library() would still throw here. The globals are set only
// after a good reply, so a failed load leaves them untouched and can be tried again.
QCoro::Task<> load(QString path) {
  std::unique_ptr<TrelisLibrary> lib = TrelisLibrary::open(path);
  TrelisLibrary* raw = lib.get();
  QByteArray reply = co_await raw->call(kInit, raw->arguments());
  successOf(reply).expectEnd();
  g_library = lib.release();
  g_initialized = true;
}

}  // namespace

detail::ClientRef::~ClientRef() {
  if (g_library != nullptr) g_library->release(address);
}

// Not a coroutine itself: config is copied into the call's argument here, so the caller's string
// may go before the task is done.
QCoro::Task<DesktopServiceStatus> DesktopServiceClient::start(const QString& config) const {
  return statusCall(ref_, kStart, config);
}

QCoro::Task<DesktopServiceStatus> DesktopServiceClient::reload(const QString& config) const {
  return statusCall(ref_, kReload, config);
}

QCoro::Task<DesktopServiceStatus> DesktopServiceClient::stop() const {
  return statusCall(ref_, kStop, std::nullopt);
}

QCoro::Task<DesktopServiceSnapshot> DesktopServiceClient::snapshot() const { return snapshotCall(ref_); }

QCoro::Task<DesktopServiceEvent> DesktopServiceClient::nextEvent() const { return eventCall(ref_); }

QCoro::Task<> DesktopServiceClient::close() const { return closeCall(ref_); }

std::uint64_t DesktopServiceClient::address() const { return ref_->address; }

QCoro::Task<> initializeTrelis() { return initializeTrelisAt(TrelisLibrary::defaultPath()); }

QCoro::Task<> initializeTrelisAt(const QString& path) {
  if (g_initialized) co_return;
  if (g_loading) {
    // A copy, because g_loading is reset before the waiters are resumed. They receive the same
    // outcome as the first caller, its exception included.
    Completer<> running = *g_loading;
    co_await running.wait();
    co_return;
  }
  Completer<> done;
  g_loading = done;
  try {
    co_await load(path);
  } catch (...) {
    // Reset before the waiters are told, so one that retries at once starts a new load rather than
    // waiting on the failed one.
    g_loading.reset();
    done.completeError(std::current_exception());
    throw;
  }
  g_loading.reset();
  done.complete();
}

bool isTrelisInitialized() { return g_initialized; }

QCoro::Task<DesktopServiceClient> connectLeafService() {
  TrelisLibrary& lib = library();
  QByteArray reply = co_await lib.call(kConnect, lib.arguments());
  WireReader r = successOf(reply);
  const std::uint64_t address = r.rawU64();
  r.i32();  // size hint of the native object
  // The reference arrived with the reply: it is this handle's from here on.
  auto ref = std::make_shared<detail::ClientRef>(address);
  // Checked only after ref has taken the address: if this throws, the ClientRef destructor still
  // releases the reference.
  r.expectEnd();
  co_return DesktopServiceClient(std::move(ref));
}

}  // namespace zorva::trelis
