/*
 * Drives the local tunnel service through one shared session and turns its events into status,
 * log, statistics and alert streams. Commands and state watchers both go through ensureConnection,
 * so simultaneous callers join a single attempt. A new session first delivers a snapshot, then its
 * event pump starts; command replies pass through the same revision filter as the snapshot. When
 * the pump of the current session fails, the session is dropped and reconnectLoop tries again with
 * growing pauses. init must come before any command that sends a configuration, and the object
 * must be owned by a shared_ptr.
 */
#include "feature/tunnel/data/desktop_singbox_service.h"

#include "core/error/service_error_handler.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "platform/async/detached_task.h"
#include "platform/async/microtask.h"

namespace zorva {

using trelis::DesktopLogEntry;
using trelis::DesktopServiceEvent;
using trelis::DesktopServiceState;
using trelis::DesktopServiceStatus;

namespace {

// Matched against the text of the exception in sendConfigCommand, so it must stay identical to the
// service's wording or the fallback is not tried.
const QString kWindowsConfigRefused = QStringLiteral("Windows service configuration is not allowed");

// Used by runUnitAction for exceptions that carry no Failure of their own, so that a failed node
// switch can be told from other errors.
std::shared_ptr<const Failure> nodeSwitchFailure(std::exception_ptr e) {
  return NodeSwitchFailure::unexpected(e).clone();
}
std::shared_ptr<const Failure> globalModeSwitchFailure(std::exception_ptr e) {
  return GlobalModeSwitchFailure::unexpected(e).clone();
}

}  // namespace

// Seeds the three state subjects, so a value exists before any session does: disconnected, no
// lines, zero traffic.
DesktopSingboxService::DesktopSingboxService(std::shared_ptr<LeafServiceBridge> bridge, Clock& clock)
    : bridge_(std::move(bridge)), clock_(&clock) {
  statusSubject_.add(CoreStatus::disconnected);
  logLinesSubject_.add(QStringList{});
  statsSubject_.add(SingboxStats{});
}

void DesktopSingboxService::init(Ref ref) {
  // A second init would swap the Ref under commands already running, so it throws instead.
  if (ref_) throw std::logic_error("DesktopSingboxService was initialised twice");
  ref_.emplace(std::move(ref));
}

// --- pure helpers ---

SingboxStats DesktopSingboxService::statsOf(const trelis::DesktopTrafficStats& stats) {
  return SingboxStats{.connectionsIn = stats.connectionsIn,
                      .connectionsOut = stats.connectionsOut,
                      .uplink = stats.uplink,
                      .downlink = stats.downlink,
                      .uplinkTotal = stats.uplinkTotal,
                      .downlinkTotal = stats.downlinkTotal};
}

// A reload counts as connected, so the interface does not flicker while a node is switched. A
// failed service looks the same as a stopped one here; applyStatus adds the alert that tells them
// apart.
CoreStatus DesktopSingboxService::coreStatusOf(DesktopServiceState state) {
  switch (state) {
    case DesktopServiceState::starting:
      return CoreStatus::connecting;
    case DesktopServiceState::running:
    case DesktopServiceState::reloading:
      return CoreStatus::connected;
    case DesktopServiceState::stopping:
      return CoreStatus::disconnecting;
    case DesktopServiceState::stopped:
    case DesktopServiceState::failed:
      break;
  }
  return CoreStatus::disconnected;
}

QString DesktopSingboxService::formatLogLine(const DesktopLogEntry& entry) {
  static const char* const kTags[] = {"ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  // Levels count from 1: 1 gives ERROR and 5 gives TRACE, while 0 or 6 falls outside the table and
  // gives LOG.
  const char* tag = entry.level >= 1 && entry.level <= 5 ? kTags[entry.level - 1] : "LOG";
  return "[" + QString::fromLatin1(tag) + "] " + entry.message;
}

QStringList DesktopSingboxService::appendLogLines(const QStringList& current,
                                                  const std::vector<DesktopLogEntry>& entries) {
  QStringList next = current;
  for (const DesktopLogEntry& e : entries) next << formatLogLine(e);
  // Drops the oldest lines first: 510 lines plus 5 new ones make 515, so mid(3) leaves the newest
  // 512.
  if (next.size() > kMaxLogLines) next = next.mid(next.size() - kMaxLogLines);
  return next;
}

Milliseconds DesktopSingboxService::nextReconnectDelay(Milliseconds previous) {
  // Doubles up to the cap: 250, 500, 1000, 2000, 4000, 8000, then 10000 ms, since 16000 would
  // exceed it.
  return std::min(previous * 2, kMaxReconnectDelay);
}

// --- operations ---

QCoro::Task<Result<Unit>> DesktopSingboxService::runUnitAction(QCoro::Task<> action,
                                                               FailureMapping unexpectedFailure) {
  // Turns exceptions thrown by the action into an error Result. A FailureException keeps its own
  // failure; anything else is held here and mapped after the handlers.
  std::exception_ptr error;
  try {
    co_await std::move(action);
    co_return Result<Unit>::success(Unit{});
  } catch (const FailureException& f) {
    co_return Result<Unit>::error(f.failure());
  } catch (...) {
    error = std::current_exception();
  }
  // With no mapper, or one that returns null, the error ends up as an InfraFailure.
  if (unexpectedFailure) {
    if (auto mapped = unexpectedFailure(error)) co_return Result<Unit>::error(mapped);
  }
  co_return Result<Unit>::error(InfraFailure::unexpected(error).clone());
}

// A missing session, a configuration that cannot be built and a refused command all come back as
// an error Result, because the whole work runs inside runUnitAction.
QCoro::Task<Result<Unit>> DesktopSingboxService::start() {
  return runUnitAction(sendConfigCommand(shared_from_this(), Command::start, true), nullptr);
}
QCoro::Task<Result<Unit>> DesktopSingboxService::stop() {
  return runUnitAction(stopWork(shared_from_this()), nullptr);
}
// Sends the same reload as toggleGlobalMode and reloadRouteAndDns; only the failure type for
// unexpected errors differs.
QCoro::Task<Result<Unit>> DesktopSingboxService::switchNode() {
  return runUnitAction(sendConfigCommand(shared_from_this(), Command::reload, true), &nodeSwitchFailure);
}
QCoro::Task<Result<Unit>> DesktopSingboxService::toggleGlobalMode() {
  return runUnitAction(sendConfigCommand(shared_from_this(), Command::reload, true),
                       &globalModeSwitchFailure);
}
QCoro::Task<Result<Unit>> DesktopSingboxService::reloadRouteAndDns() {
  return runUnitAction(sendConfigCommand(shared_from_this(), Command::reload, true), nullptr);
}
QCoro::Task<Result<Unit>> DesktopSingboxService::reloadConfig() {
  // Unlike the other commands, the first configuration request passes false for useCache.
  return runUnitAction(sendConfigCommand(shared_from_this(), Command::reload, false), nullptr);
}

LeafConfigSource DesktopSingboxService::configSource() const {
  if (!ref_) throw std::logic_error("DesktopSingboxService used before init");
  return ref_->read(leafConfigSourceProvider);
}

namespace {
// Shared by the first try and the retry. The text is moved into the call, so a retry needs a newly
// requested one.
QCoro::Task<DesktopServiceStatus> runCommand(std::shared_ptr<LeafServiceSession> session, bool start,
                                             QString config) {
  if (start) co_return co_await session->start(std::move(config));
  co_return co_await session->reload(std::move(config));
}
}  // namespace

QCoro::Task<> DesktopSingboxService::sendConfigCommand(std::shared_ptr<Self> self, Command command,
                                                       bool useCache) {
  Session session = co_await requireClient(self);
  // configSource throws when init has not run, so it must come before ref_ is dereferenced on the
  // next line.
  const LeafConfigSource source = self->configSource();
  const Ref ref = *self->ref_;
  QString config = co_await source(ref, useCache, false);
  const bool isStart = command == Command::start;

  // C++ forbids co_await inside a catch handler, so the refusal is stored and the retry happens
  // after it.
  std::exception_ptr refused;
  std::optional<DesktopServiceStatus> status;
  try {
    status = co_await runCommand(session, isStart, std::move(config));
  } catch (...) {
    refused = std::current_exception();
  }
  if (refused) {
    // Only the refusal of a Windows configuration earns a retry; any other error goes to the
    // caller unchanged.
    if (!exceptionText(refused).contains(kWindowsConfigRefused)) std::rethrow_exception(refused);
    self->logger().warning(
        "Leaf daemon rejected the preferred Windows configuration; retrying with daemon-owned assets and "
        "proxy mode",
        LogError(refused));
    // One retry, with both flags set. If it throws too, that second error is the one the caller
    // gets.
    QString fallback = co_await source(ref, true, true);
    status = co_await runCommand(session, isStart, std::move(fallback));
  }
  self->applyCommandStatus(session, *status);
}

QCoro::Task<> DesktopSingboxService::stopWork(std::shared_ptr<Self> self) {
  Session session = co_await requireClient(self);
  const DesktopServiceStatus status = co_await session->stop();
  self->applyCommandStatus(session, status);
}

// The reply and the event stream can report the same change, so the reply goes through the
// session's revision filter, and just the events it returns are applied.
void DesktopSingboxService::applyCommandStatus(const Session& session, const DesktopServiceStatus& status) {
  for (const DesktopServiceEvent& e :
       session->revisionFilter()->accept(DesktopServiceEvent{DesktopServiceEvent::StatusChanged{status}}))
    applyEvent(e);
}

// --- connection ---

QCoro::Task<DesktopSingboxService::Session> DesktopSingboxService::requireClient(std::shared_ptr<Self> self) {
  if (Session current = self->client_) co_return current;
  const bool connected = co_await ensureConnection(self);
  // client_ is checked again although the attempt succeeded, because the pump may have dropped the
  // session before this waiter resumed.
  if (Session current = self->client_; connected && current) co_return current;
  QString message = QStringLiteral("Leaf daemon is unavailable");
  if (self->lastConnectionError_) message += ": " + exceptionText(self->lastConnectionError_);
  throw LeafDaemonUnavailable(message.toStdString());
}

QCoro::Task<bool> DesktopSingboxService::ensureConnection(std::shared_ptr<Self> self) {
  if (self->client_) co_return true;
  // Someone is already connecting: wait for that outcome rather than open a second session. The
  // completer is copied because the member is reset when the attempt ends.
  if (self->pendingConnection_) {
    Completer<bool> shared = *self->pendingConnection_;
    co_return co_await shared.wait();
  }
  Completer<bool> attempt;
  self->pendingConnection_ = attempt;
  const int number = ++self->connectionAttempt_;
  bool connected = false;
  try {
    co_await connectOnce(self);
    self->lastConnectionError_ = nullptr;
    connected = true;
  } catch (...) {
    // Kept so that requireClient can put the cause into its message; the caller here just gets
    // false.
    self->lastConnectionError_ = std::current_exception();
    self->logger().warning("Unable to connect to the Leaf daemon", LogError(self->lastConnectionError_));
  }
  // Cleared before complete, so that a waiter resumed by it does not find the finished attempt and
  // can start a new one.
  if (self->connectionAttempt_ == number) self->pendingConnection_.reset();
  attempt.complete(connected);
  co_return connected;
}

QCoro::Task<> DesktopSingboxService::connectOnce(std::shared_ptr<Self> self) {
  co_await self->bridge_->initialize();
  Session session = co_await self->bridge_->connect();
  std::exception_ptr failure;
  try {
    auto filter = session->revisionFilter();
    const trelis::DesktopServiceSnapshot snapshot = co_await session->snapshot();
    // Set before the pump starts, because the pump's callbacks ignore events whose session is not
    // client_.
    self->client_ = session;
    for (const DesktopServiceEvent& e :
         filter->accept(DesktopServiceEvent{DesktopServiceEvent::Snapshot{snapshot}}))
      self->applyEvent(e);
    self->startPump(session);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A session that fails halfway must not stay as client_, or later commands would use it
    // without connecting again. It is closed before the first error is rethrown.
    if (self->client_ == session) self->client_.reset();
    co_await closeClient(self, session);
    std::rethrow_exception(failure);
  }
}

// A failure to close is logged and swallowed, so it cannot replace the connection error that
// connectOnce is about to rethrow.
QCoro::Task<> DesktopSingboxService::closeClient(std::shared_ptr<Self> self, Session session) {
  try {
    co_await session->close();
  } catch (...) {
    self->logger().warning("Unable to close the Leaf daemon connection", LogError(std::current_exception()));
  }
}

void DesktopSingboxService::startPump(const Session& session) {
  // The callbacks hold a weak pointer, since the service owns the subscriptions and a strong one
  // would form a cycle. The raw session pointer serves purely for comparison and as the map key.
  std::weak_ptr<Self> weak = weak_from_this();
  LeafServiceSession* key = session.get();
  // emplace does not overwrite, so an entry left under the same address has to go first.
  pumps_.erase(key);
  Subscription sub = session->revisionedEvents().listen(
      [weak, key](const DesktopServiceEvent& event) {
        auto self = weak.lock();
        if (!self) return;
        if (self->client_.get() != key) {
          // A replaced session's pump stops at its next event.
          scheduleMicrotask([weak, key] {
            if (auto s = weak.lock(); s && s->client_.get() != key) s->pumps_.erase(key);
          });
          return;
        }
        self->applyEvent(event);
      },
      [weak, key](std::exception_ptr error) {
        if (auto self = weak.lock()) self->onPumpFailed(key, error);
      });
  pumps_.emplace(key, std::move(sub));
}

void DesktopSingboxService::onPumpFailed(LeafServiceSession* key, std::exception_ptr error) {
  // Erasing destroys the subscription whose callback is running now, so it waits for a microtask.
  // It is scheduled before the check below so that a replaced session's pump is removed too.
  scheduleMicrotask([weak = weak_from_this(), key] {
    if (auto s = weak.lock(); s && s->client_.get() != key) s->pumps_.erase(key);
  });
  if (client_.get() != key) return;
  // client_ has to be empty before scheduleReconnect, since the loop ends at once when it finds a
  // session.
  Session broken = std::move(client_);
  client_.reset();
  statusSubject_.add(CoreStatus::disconnected);
  logger().warning("Leaf daemon event stream disconnected", LogError(error));
  emitAlert(ServiceAlertFailure::startServiceFailed(exceptionText(error)).clone());
  startTask("desktop_singbox_service: closeClient", closeClient(shared_from_this(), broken));
  scheduleReconnect();
}

DesktopSingboxService::~DesktopSingboxService() {
  // Completing the wake lets a sleeping reconnectLoop resume, find the weak pointer expired and
  // end.
  reconnectTimer_.cancel();
  if (!reconnectWake_.isCompleted()) reconnectWake_.complete();
}

void DesktopSingboxService::scheduleReconnect() {
  // One loop at a time: a second break, or a watcher whose connection attempt failed, joins the
  // loop already running.
  if (reconnecting_) return;
  reconnecting_ = true;
  startTask("desktop_singbox_service: reconnectLoop", reconnectLoop(weak_from_this(), clock_));
}

QCoro::Task<> DesktopSingboxService::reconnectLoop(std::weak_ptr<Self> weak, Clock* clock) {
  // The loop holds the service strongly just for short checks and during an attempt, not while it
  // sleeps, so a pause does not keep the service alive.
  Milliseconds delay = kFirstReconnectDelay;
  for (;;) {
    {
      auto self = weak.lock();
      if (!self) co_return;
      // A command or watcher may have connected during the last pause; then nothing is left to do.
      if (self->client_) break;
    }
    Completer<> wake;
    {
      auto self = weak.lock();
      if (!self) co_return;
      self->reconnectWake_ = wake;
      self->reconnectTimer_ = clock->startTimer(delay, [wake]() mutable { wake.complete(); });
    }
    co_await wake.wait();
    auto self = weak.lock();
    if (!self) co_return;
    const bool connected = co_await ensureConnection(self);
    if (connected) break;
    delay = nextReconnectDelay(delay);
  }
  if (auto self = weak.lock()) self->reconnecting_ = false;
}

// --- state ---

void DesktopSingboxService::applyEvent(const DesktopServiceEvent& event) {
  // Log entries are appended, whereas both kinds of snapshot replace the lines held so far. A
  // service snapshot also refreshes status and traffic, which brings the streams up to date after
  // a reconnect.
  event.when(
      [this](std::int64_t, const std::vector<DesktopLogEntry>& entries) {
        logLines_ = appendLogLines(logLines_, entries);
        logLinesSubject_.add(logLines_);
      },
      [this](const trelis::DesktopLogSnapshot& snapshot) {
        logLines_.clear();
        for (const DesktopLogEntry& e : *snapshot.entries) logLines_ << formatLogLine(e);
        logLinesSubject_.add(logLines_);
      },
      [this](const trelis::DesktopServiceSnapshot& snapshot) {
        applyStatus(snapshot.status);
        statsSubject_.add(statsOf(snapshot.stats));
        logLines_.clear();
        for (const DesktopLogEntry& e : *snapshot.logs.entries) logLines_ << formatLogLine(e);
        logLinesSubject_.add(logLines_);
      },
      [this](const trelis::DesktopTrafficStats& stats) { statsSubject_.add(statsOf(stats)); },
      [this](const DesktopServiceStatus& status) { applyStatus(status); });
}

void DesktopSingboxService::applyStatus(const DesktopServiceStatus& status) {
  // The status goes out before the alert. A snapshot with a failed state raises the alert as well,
  // not just a live status change.
  statusSubject_.add(coreStatusOf(status.state));
  if (status.state == DesktopServiceState::failed)
    emitAlert(ServiceAlertFailure::startServiceFailed(status.lastError).clone());
}

void DesktopSingboxService::emitAlert(ServiceAlert alert) { alertsController_.add(std::move(alert)); }

// --- streams ---

QCoro::Task<> DesktopSingboxService::prepareStateWatch(std::weak_ptr<Self> weak) {
  // Runs when someone starts to listen to the status or the logs, so watching alone is enough to
  // open a session. If that fails, the reconnect loop takes over.
  auto self = weak.lock();
  if (!self) co_return;
  const bool connected = co_await ensureConnection(self);
  if (!connected) self->scheduleReconnect();
}

namespace {

template <typename T>
class StateWatchSource : public detail::StreamSource<T> {
 public:
  using Prepare = std::function<QCoro::Task<>()>;
  StateWatchSource(Stream<T> subject, Prepare prepare)
      : subject_(std::move(subject)), prepare_(std::move(prepare)) {}

  Subscription listen(StreamListener<T> listener) override {
    // Shared by the returned subscription and the running task, so a cancel takes effect before,
    // during or after the connection attempt.
    struct Watch {
      bool cancelled = false;
      Subscription inner;
    };
    auto watch = std::make_shared<Watch>();
    // The listener is not held up: the connection attempt runs apart and
    // the subject's values follow once it has ended.
    scheduleMicrotask([watch, subject = subject_, prepare = prepare_, listener] {
      if (watch->cancelled) return;
      startTask("desktop_singbox_service: run", run(watch, subject, prepare, listener));
    });
    return Subscription([watch] {
      watch->cancelled = true;
      watch->inner.cancel();
    });
  }

 private:
  template <typename W>
  static QCoro::Task<> run(std::shared_ptr<W> watch, Stream<T> subject, Prepare prepare,
                           StreamListener<T> listener) {
    co_await prepare();
    // The listener may have cancelled during the wait; subscribing now would deliver values to it
    // that nobody could stop.
    if (watch->cancelled) co_return;
    watch->inner = subject.listen(listener.onData, listener.onError, listener.onDone);
  }

  Stream<T> subject_;
  Prepare prepare_;
};

}  // namespace

template <typename T>
Stream<T> DesktopSingboxService::watchState(const StreamController<T>& subject) {
  // Captured weakly so that a stream held by a view does not keep the service alive.
  std::weak_ptr<Self> weak = weak_from_this();
  return Stream<T>(
      std::make_shared<StateWatchSource<T>>(subject.stream(), [weak] { return prepareStateWatch(weak); }));
}

Stream<CoreStatus> DesktopSingboxService::watchStatus() { return watchState(statusSubject_); }
Stream<QStringList> DesktopSingboxService::watchLogs() { return watchState(logLinesSubject_); }
// Listening to alerts does not open a session, unlike the two streams above.
Stream<ServiceAlert> DesktopSingboxService::watchAlerts() { return alertsController_.stream(); }

// --- providers ---

const Provider<std::shared_ptr<SingboxService>> singboxServiceProvider(
    "singboxServiceProvider", [](Ref ref) -> std::shared_ptr<SingboxService> {
      // shared_from_this needs a shared_ptr owner, hence make_shared. init runs before the service
      // is handed out, so no caller meets it without a Ref.
      auto service = std::make_shared<DesktopSingboxService>(ref.read(leafServiceBridgeProvider));
      service->init(ref);
      return service;
    });

}  // namespace zorva
