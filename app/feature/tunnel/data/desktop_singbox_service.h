#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/logger/logger.h"
#include "core/model/singbox_stats.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "feature/tunnel/data/leaf_service_bridge.h"
#include "feature/tunnel/data/singbox_service.h"
#include "platform/async/completer.h"
#include "platform/time/clock.h"

namespace zorva {

// No session with the local tunnel service could be had.
class LeafDaemonUnavailable : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Keeps one shared session with the local tunnel service, feeds its events
// through the session's revision filter into the status and log streams, and
// reconnects on its own, with a growing pause, when the event stream breaks.
class DesktopSingboxService : public SingboxService,
                              public AppLogger<DesktopSingboxService>,
                              public std::enable_shared_from_this<DesktopSingboxService> {
 public:
  static constexpr int kMaxLogLines = 512;
  static constexpr Milliseconds kFirstReconnectDelay{250};
  static constexpr Milliseconds kMaxReconnectDelay{10000};

  explicit DesktopSingboxService(std::shared_ptr<LeafServiceBridge> bridge, Clock& clock = Clock::system());
  ~DesktopSingboxService() override;

  void init(Ref ref) override;
  QCoro::Task<Result<Unit>> start() override;
  QCoro::Task<Result<Unit>> stop() override;
  QCoro::Task<Result<Unit>> switchNode() override;
  QCoro::Task<Result<Unit>> toggleGlobalMode() override;
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override;
  QCoro::Task<Result<Unit>> reloadConfig() override;
  Stream<CoreStatus> watchStatus() override;
  Stream<QStringList> watchLogs() override;
  Stream<ServiceAlert> watchAlerts() override;
  // The traffic figures of every statistics record and snapshot, all zero at
  // first. No view shows them.
  Stream<SingboxStats> watchStats() { return statsSubject_.stream(); }
  static SingboxStats statsOf(const trelis::DesktopTrafficStats& stats);

  static CoreStatus coreStatusOf(trelis::DesktopServiceState state);
  static QString formatLogLine(const trelis::DesktopLogEntry& entry);
  // The lines after an append: the newest kMaxLogLines.
  static QStringList appendLogLines(const QStringList& current,
                                    const std::vector<trelis::DesktopLogEntry>& entries);
  static Milliseconds nextReconnectDelay(Milliseconds previous);

  bool hasClient() const { return static_cast<bool>(client_); }
  bool isReconnecting() const { return reconnecting_; }

 private:
  using Self = DesktopSingboxService;
  using Session = std::shared_ptr<LeafServiceSession>;
  enum class Command { start, reload };
  using FailureMapping = std::shared_ptr<const Failure> (*)(std::exception_ptr);

  static QCoro::Task<Result<Unit>> runUnitAction(QCoro::Task<> action, FailureMapping unexpectedFailure);
  static QCoro::Task<> sendConfigCommand(std::shared_ptr<Self> self, Command command, bool useCache);
  static QCoro::Task<> stopWork(std::shared_ptr<Self> self);
  static QCoro::Task<Session> requireClient(std::shared_ptr<Self> self);
  static QCoro::Task<bool> ensureConnection(std::shared_ptr<Self> self);
  static QCoro::Task<> connectOnce(std::shared_ptr<Self> self);
  static QCoro::Task<> closeClient(std::shared_ptr<Self> self, Session session);
  static QCoro::Task<> reconnectLoop(std::weak_ptr<Self> weak, Clock* clock);
  static QCoro::Task<> prepareStateWatch(std::weak_ptr<Self> weak);
  template <typename T>
  Stream<T> watchState(const StreamController<T>& subject);

  void scheduleReconnect();
  void startPump(const Session& session);
  void onPumpFailed(LeafServiceSession* session, std::exception_ptr error);
  void applyCommandStatus(const Session& session, const trelis::DesktopServiceStatus& status);
  void applyEvent(const trelis::DesktopServiceEvent& event);
  void applyStatus(const trelis::DesktopServiceStatus& status);
  void emitAlert(ServiceAlert alert);
  LeafConfigSource configSource() const;

  std::shared_ptr<LeafServiceBridge> bridge_;
  Clock* clock_;
  std::optional<Ref> ref_;
  StreamController<CoreStatus> statusSubject_{StreamKind::latestValue};
  StreamController<QStringList> logLinesSubject_{StreamKind::latestValue};
  StreamController<SingboxStats> statsSubject_{StreamKind::latestValue};
  StreamController<ServiceAlert> alertsController_{StreamKind::broadcast};
  QStringList logLines_;
  Session client_;
  std::map<LeafServiceSession*, Subscription> pumps_;
  std::optional<Completer<bool>> pendingConnection_;
  int connectionAttempt_ = 0;
  bool reconnecting_ = false;
  // The reconnect loop's wait: the service ends it when it goes, so no
  // sleeping loop outlives the service.
  Completer<> reconnectWake_;
  Timer reconnectTimer_;
  std::exception_ptr lastConnectionError_;
};

}  // namespace zorva
