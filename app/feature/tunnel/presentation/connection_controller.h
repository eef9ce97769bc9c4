#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/logger/logger.h"
#include "feature/tunnel/presentation/connection_state.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

class SingboxService;

// The one place where the interface commands the tunnel. Every command runs
// as a core operation: one at a time (a second request is dropped), numbered
// and tied to the sign-in session; after each wait an operation that was
// overtaken drops its remaining steps without a state change or toast.
class ConnectionController : public AsyncNotifier<ConnectionState>,
                             public PresLogger<ConnectionController>,
                             public std::enable_shared_from_this<ConnectionController> {
 public:
  static constexpr Milliseconds kCommandTimeout{8000};

  explicit ConnectionController(Clock& clock = Clock::system()) : clock_(&clock) {}

  QCoro::Task<ConnectionState> build() override;

  QCoro::Task<> handleConnectionButtonTap();
  QCoro::Task<> handleTrayClick();
  QCoro::Task<> disconnectActiveCore();
  QCoro::Task<> handleNodeListTap(NodeModel node);
  QCoro::Task<> handleMarkerLongPress(NodeModel node);
  // True when the new mode took effect.
  QCoro::Task<bool> optimisticToggleGlobalMode();
  QCoro::Task<> refresh(bool showHeaderLoading = false);
  // Re-reads the active node after a background refresh.
  QCoro::Task<> syncActiveNodeFromCache();

 private:
  using Body = std::function<QCoro::Task<>(int operation)>;

  QCoro::Task<> runExclusiveCoreOperation(Body body);
  bool isCoreOperationCurrent(int operation) const;
  bool isUnauthenticated() const;
  int authSessionRevision() const;
  void invalidateCoreOperation();

  QCoro::Task<> handleConnectionToggle(int operation, bool useTrayAnimation);
  bool isConnectionReady() const;
  QCoro::Task<> connect(int operation, bool useTrayAnimation);
  QCoro::Task<> disconnect(int operation, bool useTrayAnimation);
  QCoro::Task<> startConnection(int operation);
  bool canRollbackConnecting(int operation) const;
  void revertToDisconnected();
  void showConnectionFailureToast(const Failure& failure);
  QCoro::Task<> handleRestrictedConnectionAttempt();
  bool checkNetworkConnectivity();
  bool ensureSmartRulesetsReady();
  void handleDisconnectFailure(const Failure& failure, CoreStatus previous,
                               std::exception_ptr error = nullptr);
  QCoro::Task<> disconnectActiveCoreWork(int operation);
  QCoro::Task<> handleTrayAnimation(std::function<void()> animation);
  void handleCoreStatusUpdate(CoreStatus status);
  void resetAfterLogout();

  struct Selection {
    bool collapseSheet = false;
    bool resetSheetAfterDelay = false;
    bool useHaptics = false;
  };
  QCoro::Task<> selectNode(NodeModel node, int operation, Selection how);
  QCoro::Task<> persistActiveNodeId(std::int64_t id);
  QCoro::Task<std::shared_ptr<const Failure>> reloadNode(int operation);
  QCoro::Task<> rollbackNodeSelection(NodeModel chosen, int operation, NodeModel previous,
                                      std::int64_t previousId, bool requireConnected);
  void scheduleGlobalModeSwitchingCompletion();
  void handleUserCountryCodeChange(const std::optional<QString>& previous, const QString& next);
  void schedulePendingCountryReload();
  QCoro::Task<> drainPendingCountryReload();
  QCoro::Task<> reloadConfigAfterCountryCodeChange(QString code, int operation);
  void endGlobalModeSwitch();

  // Settled data: a value that is neither loading nor an error.
  std::optional<ConnectionState> settled() const;
  void setStatus(CoreStatus status);
  void update(const ConnectionState::Changes& changes);
  std::shared_ptr<SingboxService> singbox() const;
  QString text(const char* key) const;

  Clock* clock_;
  int coreOperationCounter_ = 0;
  std::optional<int> currentCoreOperationId_;
  std::optional<int> currentCoreOperationRevision_;
  int buildGeneration_ = 0;
  bool globalModeSwitchInFlight_ = false;
  Timer globalModeSwitchTimer_;
  std::optional<QString> pendingCountryCode_;
  bool isDrainingCountryReload_ = false;
};

extern const AsyncNotifierProvider<ConnectionController> connectionControllerProvider;

// Opens the purchase sheet over the root navigator, when there is one.
extern const Provider<std::function<void()>> purchaseSheetOpenerProvider;

}  // namespace zorva
