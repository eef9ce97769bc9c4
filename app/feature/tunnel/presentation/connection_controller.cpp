/*
 * Keeps the connection state shown to the user in step with the tunnel core. Taps, node choices,
 * mode toggles and preference changes become commands to the SingboxService, while the statuses
 * streamed back settle what is shown. Connect, disconnect, node selection and country reloads
 * share one exclusive slot, and its operation id is checked again after waits, so work overtaken
 * by a logout, a rebuild or a lost connection stops changing state. A country change waits in
 * pendingCountryCode_ until the slot and any global mode switch are free.
 */
#include "feature/desktop/window_notifier.h"
#include "feature/tunnel/presentation/connection_controller.h"

#include "core/connectivity/connectivity_notifier.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/toast/toasts.h"
#include "feature/tunnel/data/connection_node_source.h"
#include "feature/tunnel/data/core_status_service.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "feature/tunnel/data/node_failure.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/data/smart_ruleset_installer.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/map_controller.h"
#include "feature/user/data/user_service.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/async/time_limit.h"
#include "platform/os/window_manager.h"

namespace zorva {
namespace {

using Self = ConnectionController;

// Runs detached from build(), so a failure ends here as a log line and cannot fail the build. The
// controller is held weakly: a slow warmup does not keep it alive, and once it is gone the failure
// goes unlogged.
QCoro::Task<> warmUpTokenCache(std::shared_ptr<TokenRefreshController> controller, std::weak_ptr<Self> weak) {
  try {
    co_await controller->triggerCacheWarmup();
  } catch (...) {
    if (auto self = weak.lock())
      self->logger().warning("Token cache warmup failed during connection startup",
                             LogError(std::current_exception()));
  }
}

// Picks the node to show at startup in three steps: the connectable active node, else the first
// list entry that is not grey, else the first entry. For a list of grey, grey, green the third is
// returned; for grey, grey the first.
QCoro::Task<NodeModel> initialActiveNode(std::shared_ptr<ConnectionNodeSource> nodes,
                                         std::weak_ptr<Self> weak) {
  const Result<NodeModel> active = co_await nodes->getCurrentActiveNodeAndRefreshNodeList();
  if (active.isSuccess()) co_return active.value();
  if (auto self = weak.lock())
    self->logger().warning("No connectable active node found, falling back to display node",
                           LogError(active.failureOrNull()));
  const Result<std::vector<NodeModel>> list = co_await nodes->watchNodeList().first();
  if (list.isError()) throw FailureException(list.failureOrNull());
  // An empty list leaves nothing to show, so build() fails with the reason the active node lookup
  // gave.
  if (list.value().empty()) throw FailureException(active.failureOrNull());
  for (const NodeModel& n : list.value())
    if (n.color != NodeStatusColor::grey) co_return n;
  co_return list.value().front();
}

bool usesInstalledDesktopRulesets(LeafRuntimePlatform p) {
  return p == LeafRuntimePlatform::windows || p == LeafRuntimePlatform::linux;
}

// Detached from build() like the token warmup. On Windows and Linux a successful fetch starts no
// ruleset warmup.
QCoro::Task<> warmUpRulesetsAfterCountryUpdate(std::shared_ptr<ConnectionNodeSource> nodes,
                                               std::shared_ptr<SmartRulesetInstaller> installer,
                                               LeafRuntimePlatform platform, std::weak_ptr<Self> weak,
                                               std::function<bool()> stillCurrent) {
  const Result<QString> country = co_await nodes->fetchAndUpdateUserCountry();
  // The fetch can outlast the build that started it; a rebuild or disposal in the meantime ends
  // the work here.
  if (!stillCurrent()) co_return;
  if (country.isSuccess()) {
    if (!usesInstalledDesktopRulesets(platform)) installer->warmUpForCountry(country.value());
  } else if (auto self = weak.lock()) {
    self->logger().warning("fetchAndUpdateUserCountry() failed: " + country.failure().toString());
  }
}

// Formats as hours, minutes, seconds and six fraction digits for log lines. 61234 ms gives
// 0:01:01.234000: no full hour, 1 minute, 1 second, and 234 ms times 1000. Hours are neither
// padded nor wrapped at 24.
QString durationText(Milliseconds d) {
  const long long ms = d.count();
  return QStringLiteral("%1:%2:%3.%4")
      .arg(ms / 3600000)
      .arg((ms / 60000) % 60, 2, 10, QChar('0'))
      .arg((ms / 1000) % 60, 2, 10, QChar('0'))
      .arg((ms % 1000) * 1000, 6, 10, QChar('0'));
}

// The count is a side matter of connecting, so a failed write is dropped. The caller reads the
// current value and this writes that value plus one.
QCoro::Task<> countConnection(std::shared_ptr<Preferences::IntEntry> times, int current) {
  try {
    co_await times->update(current + 1);
  } catch (...) {
  }
}

}  // namespace

// --- build ---

QCoro::Task<ConnectionState> ConnectionController::build() {
  auto self = shared_from_this();
  std::weak_ptr<Self> weak = self;
  // Every build takes a new number. After a wait, comparing it with buildGeneration_ tells whether
  // this build is still the latest one.
  const int generation = ++buildGeneration_;
  const Ref r = ref();
  r.onDispose([weak, generation] {
    auto s = weak.lock();
    if (!s) return;
    // Moves the counter only if no newer build has done so. Disposing build 4 while the counter is
    // 4 makes it 5 and stops the leftovers of build 4; if build 5 already runs, another step would
    // wrongly mark it as overtaken.
    if (s->buildGeneration_ == generation) ++s->buildGeneration_;
    s->globalModeSwitchTimer_.cancel();
    s->globalModeSwitchInFlight_ = false;
    s->pendingCountryCode_.reset();
    // A command still running for the disposed build loses the slot, so its later checks fail and
    // it leaves the new state alone.
    s->invalidateCoreOperation();
  });
  // Reacts only to a known signed-out value. Auth that is loading or failed without a value does
  // not count as a logout.
  r.listen(authNotifierProvider, [weak](const auto&, const AsyncValue<AuthState>& next) {
    auto s = weak.lock();
    if (s && next.hasValue() && !next.valueOrNull()->isAuthenticated) s->resetAfterLogout();
  });

  r.listen(Preferences::userCountryCode, [weak](const std::optional<QString>& previous, const QString& next) {
    if (auto s = weak.lock()) s->handleUserCountryCodeChange(previous, next);
  });

  // The first status is requested here but awaited only after the auth and node steps have begun,
  // so the waits can overlap.
  Stream<CoreStatus> statuses = r.watch(coreStatusServiceProvider)->watchStatus();
  const bool globalMode = r.read(Preferences::globalMode);
  auto firstStatus = statuses.first();

  // Watching, as opposed to the reads around it, makes a change of auth rebuild the controller.
  r.watch(authNotifierProvider);
  const AuthState auth = co_await readFuture(r.container(), authNotifierProvider);
  if (auth.isAuthenticated)
    startTask("connection_controller: warmUpTokenCache",
              warmUpTokenCache(r.read(tokenRefreshControllerProvider), weak));

  auto nodes = r.read(connectionNodeSourceProvider);
  startTask("connection_controller: warmUpRulesetsAfterCountryUpdate",
            warmUpRulesetsAfterCountryUpdate(nodes, r.read(smartRulesetInstallerProvider),
                                             r.read(leafRuntimePlatformProvider), weak, [weak, generation] {
                                               auto s = weak.lock();
                                               return s && s->buildGeneration_ == generation;
                                             }));
  // Started before the status is awaited, so the node lookup does not have to queue behind it.
  auto nodeTask = initialActiveNode(nodes, weak);
  const CoreStatus first = co_await std::move(firstStatus);
  const NodeModel node = co_await std::move(nodeTask);

  // Auth is read again because it may have changed during the waits above; if it has no value now,
  // the earlier answer stands. Signed out means disconnected is shown, whatever status the core
  // reported.
  const AsyncValue<AuthState> authNow = r.read(authNotifierProvider);
  const bool signedIn = authNow.hasValue() ? authNow.valueOrNull()->isAuthenticated : auth.isAuthenticated;

  // A later build has taken over: this one subscribes to nothing.
  if (buildGeneration_ == generation) {
    // The dispose callback below holds both subscriptions after build() has returned, which is why
    // they sit in shared pointers.
    auto statusSub = std::make_shared<Subscription>(statuses.listen([weak](const CoreStatus& s) {
      if (auto c = weak.lock()) c->handleCoreStatusUpdate(s);
    }));
    auto alertSub =
        std::make_shared<Subscription>(singbox()->watchAlerts().listen([weak](const ServiceAlert& a) {
          auto c = weak.lock();
          if (!c) return;
          c->logger().error("service alert received", LogError(a));
          showFailureToast(*a, *c->ref().read(translationsProvider));
        }));
    // Cancelled at the next rebuild, so alerts never toast twice.
    r.onDispose([statusSub, alertSub] {
      statusSub->cancel();
      alertSub->cancel();
    });
  }
  co_return ConnectionState::initial(node, globalMode, signedIn ? first : CoreStatus::disconnected);
}

// --- the operation slot ---

int ConnectionController::authSessionRevision() const {
  return ref().read(authNotifierProvider.notifier())->authSessionRevision();
}

// Auth without a value counts as not signed out, so a reload of the auth state does not abort a
// running command.
bool ConnectionController::isUnauthenticated() const {
  const AsyncValue<AuthState> auth = ref().read(authNotifierProvider);
  return auth.hasValue() && !auth.valueOrNull()->isAuthenticated;
}

// An operation may touch state only while it holds the slot in the same auth session that it
// started in. The revision catches a logout followed by a new login, where the signed-in check
// alone would pass again.
bool ConnectionController::isCoreOperationCurrent(int operation) const {
  return mounted() && currentCoreOperationId_ == operation &&
         currentCoreOperationRevision_ == authSessionRevision() && !isUnauthenticated();
}

// Does not stop the running coroutine; it only takes the slot away, so that its next check fails.
// If operation 7 is running, the counter goes to 8 and the slot is empty; the next command becomes
// 9, and 7 can never be current again.
void ConnectionController::invalidateCoreOperation() {
  ++coreOperationCounter_;
  currentCoreOperationId_.reset();
  currentCoreOperationRevision_.reset();
}

// Runs one command at a time. A request that comes while the slot is taken is dropped, not queued,
// and its task completes normally. The body receives its operation id and must check it after each
// wait before it changes state.
QCoro::Task<> ConnectionController::runExclusiveCoreOperation(Body body) {
  auto self = shared_from_this();
  if (currentCoreOperationId_) {
    logger().debug("Ignoring concurrent core operation");
    co_return;
  }
  const int operation = ++coreOperationCounter_;
  currentCoreOperationId_ = operation;
  currentCoreOperationRevision_ = authSessionRevision();
  // The exception is kept until the slot has been released, then passed on to the caller;
  // otherwise one failed command would block all later ones.
  std::exception_ptr error;
  try {
    co_await body(operation);
  } catch (...) {
    error = std::current_exception();
  }
  // If the operation was invalidated, the slot may be empty or belong to a newer one, so it is
  // released only by its holder. A country change that waited for the slot gets its chance here.
  if (currentCoreOperationId_ == operation) {
    currentCoreOperationId_.reset();
    currentCoreOperationRevision_.reset();
    schedulePendingCountryReload();
  }
  if (error) std::rethrow_exception(error);
}

// The lambda can capture a bare this because runExclusiveCoreOperation holds a shared pointer to
// the controller until the body has finished.
QCoro::Task<> ConnectionController::handleConnectionButtonTap() {
  return runExclusiveCoreOperation([this](int op) { return handleConnectionToggle(op, false); });
}
QCoro::Task<> ConnectionController::handleTrayClick() {
  return runExclusiveCoreOperation([this](int op) { return handleConnectionToggle(op, true); });
}
QCoro::Task<> ConnectionController::disconnectActiveCore() {
  return runExclusiveCoreOperation([this](int op) { return disconnectActiveCoreWork(op); });
}

// --- toggle, connect, disconnect ---

std::optional<ConnectionState> ConnectionController::settled() const {
  // Stricter than update(): a state that is loading or failed yields nothing here, even if it
  // still carries an older value.
  const AsyncValue<ConnectionState> s = state();
  if (s.isLoading() || s.hasError() || !s.hasValue()) return std::nullopt;
  return *s.valueOrNull();
}

// Applies the changes to the value of this moment, so fields changed by others during a caller's
// wait are kept. Before the first value exists the changes are dropped.
void ConnectionController::update(const ConnectionState::Changes& changes) {
  const AsyncValue<ConnectionState> s = state();
  if (!s.hasValue()) return;
  setState(AsyncValue<ConnectionState>::data(s.valueOrNull()->copyWith(changes)));
}

void ConnectionController::setStatus(CoreStatus status) { update({.connectionStatus = status}); }

std::shared_ptr<SingboxService> ConnectionController::singbox() const {
  return ref().read(singboxServiceProvider);
}

QString ConnectionController::text(const char* key) const {
  return ref().read(translationsProvider)->text(QString::fromLatin1(key));
}

// Refuses a tap while a refresh, a mode switch or a node switch is under way, since each of them
// will still change the state on its own.
bool ConnectionController::isConnectionReady() const {
  const auto s = settled();
  if (!s) {
    logger().debug("connection state is not ready, or no active node");
    return false;
  }
  if (s->isRefreshing || s->isGlobalModeSwitching || s->isNodeSwitching) {
    logger().debug("ignoring button tap");
    return false;
  }
  return true;
}

QCoro::Task<> ConnectionController::handleConnectionToggle(int operation, bool useTrayAnimation) {
  auto self = shared_from_this();
  if (!isConnectionReady()) co_return;
  ref().read(draggableSheetProvider.notifier())->collapse();
  // Can be dereferenced because isConnectionReady() has just found a settled state and nothing is
  // awaited in between. While the status is connecting or disconnecting, the tap sends no command.
  const CoreStatus status = settled()->connectionStatus;
  if (status == CoreStatus::disconnected) {
    co_await connect(operation, useTrayAnimation);
  } else if (status == CoreStatus::connected) {
    co_await disconnect(operation, useTrayAnimation);
  }
  if (isCoreOperationCurrent(operation)) ref().read(draggableSheetProvider.notifier())->reset();
}

// Another active VPN stops the attempt on Linux; elsewhere it only brings an info toast and the
// check goes on. In both cases where the check fails, the toast has been shown already, so the
// caller just returns.
bool ConnectionController::checkNetworkConnectivity() {
  auto connectivity = ref().read(connectivityNotifierProvider.notifier());
  if (connectivity->hasVpn()) {
    if (ref().read(leafRuntimePlatformProvider) == LeafRuntimePlatform::linux) {
      logger().warning("VPN conflict detected; Linux connection start was blocked");
      showErrorToastNoContext(text("errors.connection.linuxVpnConflict"));
      return false;
    }
    logger().info("VPN conflict detected; continuing to replace active VPN");
    showInfoToastNoContext(text("errors.connection.vpnConflict"));
  }
  if (connectivity->isConnected()) return true;
  showErrorToastNoContext(ConnectivityFailure::noConnection().present(*ref().read(translationsProvider)));
  return false;
}

bool ConnectionController::ensureSmartRulesetsReady() {
  // This build runs the core in the desktop service, whose rulesets are
  // installed with it; other platforms prepare theirs before connecting.
  const auto s = settled();
  // Passes in global mode on every platform, and outside it on Windows and Linux. On false,
  // connect() ends before the status changes to connecting.
  return (s && s->globalMode) || usesInstalledDesktopRulesets(ref().read(leafRuntimePlatformProvider));
}

// Runs all checks that can refuse the attempt first, and only then shows connecting, moves the map
// and sends the start command. Thus a refusal needs no rollback.
QCoro::Task<> ConnectionController::connect(int operation, bool useTrayAnimation) {
  auto self = shared_from_this();
  if (!checkNetworkConnectivity()) co_return;
  if (!isCoreOperationCurrent(operation)) co_return;
  const NodeModel node = settled()->activeNode;
  if (node.color == NodeStatusColor::grey) {
    showErrorToastNoContext(NodeFailure::allBusy().present(*ref().read(translationsProvider)));
    co_return;
  }
  // Ids start at 1 for nodes that can be started. Choosing one with id 0 or below leads to the
  // purchase or account prompt and no command is sent.
  if (node.id < 1) {
    co_await handleRestrictedConnectionAttempt();
    co_return;
  }
  if (!ensureSmartRulesetsReady() || !isCoreOperationCurrent(operation)) co_return;
  // Set before the map animation so the tap shows at once. It is also the status that
  // canRollbackConnecting() looks for if the start fails.
  setStatus(CoreStatus::connecting);
  // Without a shown map the camera simply stays; the connect goes on.
  auto map = ref().read(mapControllerProvider.notifier());
  const LatLng point = node.coordinates();
  if (useTrayAnimation) {
    co_await handleTrayAnimation([map, point] { map->animateOut(point); });
  } else {
    map->animateOut(point);
  }
  // The tray animation may wait for the window, and a logout in that time must keep the start
  // command from going out.
  if (!isCoreOperationCurrent(operation)) co_return;
  co_await startConnection(operation);
}

// Also requires that connecting is still shown. If the core has reported connected by the time a
// timeout or failure arrives, that newer status must not be overwritten.
bool ConnectionController::canRollbackConnecting(int operation) const {
  const auto s = settled();
  return isCoreOperationCurrent(operation) && s && s->connectionStatus == CoreStatus::connecting;
}

void ConnectionController::revertToDisconnected() { setStatus(CoreStatus::disconnected); }

// Sends the start command and handles only its failure. On success nothing is set here: the move
// from connecting to connected comes through handleCoreStatusUpdate().
QCoro::Task<> ConnectionController::startConnection(int operation) {
  auto self = shared_from_this();
  std::optional<Result<Unit>> result;
  std::exception_ptr timedOut;
  try {
    result = co_await withTimeLimit(singbox()->start(), kCommandTimeout, *clock_);
  } catch (const TimeLimitExceeded&) {
    timedOut = std::current_exception();
  }
  if (timedOut) {
    logger().warning("start timed out after " + durationText(kCommandTimeout), LogError(timedOut));
    if (canRollbackConnecting(operation)) {
      revertToDisconnected();
      showErrorToastNoContext(
          ServiceAlertFailure::startServiceFailed().present(*ref().read(translationsProvider)));
    }
    co_return;
  }
  if (!isCoreOperationCurrent(operation) || result->isSuccess()) co_return;
  const auto failure = result->failureOrNull();
  logger().warning("start failed, reverting to disconnected: " + failure->toString());
  if (!canRollbackConnecting(operation)) co_return;
  revertToDisconnected();
  // The service can refuse a node that passed the id check in connect(); the user then gets the
  // same prompt as for a restricted node, not an error toast.
  if (dynamic_cast<const NodeRestrictedFailure*>(failure.get())) {
    co_await handleRestrictedConnectionAttempt();
  } else {
    showConnectionFailureToast(*failure);
  }
}

void ConnectionController::showConnectionFailureToast(const Failure& failure) {
  const QString message = failure.present(*ref().read(translationsProvider));
  if (dynamic_cast<const UnsupportedNodeProtocolFailure*>(&failure)) {
    showWarningToastNoContext(message);
  } else {
    showErrorToastNoContext(message);
  }
}

// Offers the purchase sheet when the user has no membership line type or cannot be fetched. Only a
// member gets the toast about syncing.
QCoro::Task<> ConnectionController::handleRestrictedConnectionAttempt() {
  auto self = shared_from_this();
  auto service = ref().read(userServiceProvider);
  const Result<UserModel> user = co_await service->getUser();
  // The controller may have been disposed during the fetch, and ref() is needed below.
  if (!mounted()) co_return;
  // A member picking a locked node has a node list behind its account.
  if (user.isError() || !user.value().currMembershipLineType) {
    ref().read(purchaseSheetOpenerProvider)();
    co_return;
  }
  showInfoToastNoContext(text("errors.connection.syncingAccountNode"));
}

// Runs the animation only where it can be seen. A hidden window skips it; one without focus is
// opened first and given 200 ms to come up; a focused one animates at once. If the window check
// itself throws, the animation runs anyway, so the check cannot hold up the command.
QCoro::Task<> ConnectionController::handleTrayAnimation(std::function<void()> animation) {
  auto self = shared_from_this();
  std::exception_ptr failed;
  bool run = true;
  try {
    auto window = ref().read(windowManagerProvider);
    if (!window->isVisible()) {
      logger().debug("Window is hidden, skipping map animation");
      run = false;
    } else if (!window->isFocused()) {
      logger().debug("Window not focused, bringing to foreground for animation");
      co_await ref().read(windowNotifierProvider.notifier())->open();
      co_await sleepFor(*clock_, Milliseconds(200));
    }
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    logger().warning("Failed to check window state: " + LogError(failed).text() + ", executing animation anyway");
  } else if (!run) {
    co_return;
  } else {
    logger().debug("Window is visible and focused, executing map animation");
  }
  animation();
}

// Moves the map, then sends stop. A successful stop changes no status here, as that comes from the
// core's stream.
QCoro::Task<> ConnectionController::disconnect(int operation, bool useTrayAnimation) {
  auto self = shared_from_this();
  // Needs a settled state: callers check for connected immediately before the call, with no wait
  // in between.
  const ConnectionState before = *settled();
  const CoreStatus previous = before.connectionStatus;
  auto map = ref().read(mapControllerProvider.notifier());
  // No zoom means there is no map to move, so the animation step is left out and the stop goes
  // ahead.
  const std::optional<double> zoom = map->zoom();
  const LatLng point = before.activeNode.coordinates();
  std::function<void()> move;
  if (zoom) {
    const double z = *zoom;
    move = [map, point, z] {
      // Zooms above 4 use animateIn; at 4 or below the camera keeps its zoom and only moves to the
      // node. So 6 calls animateIn, while 3 calls animateTo with 3.
      if (z > 4) {
        map->animateIn(point);
      } else {
        map->animateTo(point, z);
      }
    };
  }
  if (move) {
    if (useTrayAnimation) {
      co_await handleTrayAnimation(move);
    } else {
      move();
    }
  }
  if (!isCoreOperationCurrent(operation)) co_return;
  std::optional<Result<Unit>> result;
  std::exception_ptr timedOut;
  try {
    result = co_await withTimeLimit(singbox()->stop(), kCommandTimeout, *clock_);
  } catch (const TimeLimitExceeded&) {
    timedOut = std::current_exception();
  }
  if (timedOut) {
    if (isCoreOperationCurrent(operation))
      handleDisconnectFailure(ServiceAlertFailure::startCommandServerFailed(), previous, timedOut);
    co_return;
  }
  if (isCoreOperationCurrent(operation) && result->isError())
    handleDisconnectFailure(result->failure(), previous);
}

// Timeouts pass their exception for the log; without one, a copy of the failure is logged instead.
void ConnectionController::handleDisconnectFailure(const Failure& failure, CoreStatus previous,
                                                   std::exception_ptr error) {
  logger().warning("stop failed, reverting to " + toString(previous) + ": " + failure.toString(),
                   error ? LogError(error) : LogError(failure.clone()));
  const auto s = settled();
  // Restores the old status only while disconnecting is shown. If the core has meanwhile reported
  // something else, such as disconnected, that report stays.
  if (s && s->connectionStatus == CoreStatus::disconnecting) setStatus(previous);
  showFailureToast(failure, *ref().read(translationsProvider));
}

QCoro::Task<> ConnectionController::disconnectActiveCoreWork(int operation) {
  auto self = shared_from_this();
  // With a settled state, only connected leads to a stop. Without one the stop is sent all the
  // same, since the core may be running even though the state failed to load or is still loading;
  // there is then no status to restore, so errors are only logged and shown.
  if (const auto s = settled()) {
    if (s->connectionStatus == CoreStatus::connected) {
      co_await disconnect(operation, false);
    }
    co_return;
  }
  ref().read(draggableSheetProvider.notifier())->collapse();
  std::optional<Result<Unit>> result;
  std::exception_ptr timedOut;
  try {
    result = co_await withTimeLimit(singbox()->stop(), kCommandTimeout, *clock_);
  } catch (const TimeLimitExceeded&) {
    timedOut = std::current_exception();
  }
  if (timedOut) {
    logger().warning("stop failed while connection state is unavailable", LogError(timedOut));
    showErrorToastNoContext(
        ServiceAlertFailure::startCommandServerFailed().present(*ref().read(translationsProvider)));
    ref().read(draggableSheetProvider.notifier())->reset();
    co_return;
  }
  if (!isCoreOperationCurrent(operation)) co_return;
  if (result->isError()) {
    logger().warning("stop failed while connection state is unavailable: " + result->failure().toString(),
                     LogError(result->failureOrNull()));
    showFailureToast(result->failure(), *ref().read(translationsProvider));
  }
  ref().read(draggableSheetProvider.notifier())->reset();
}

// --- tunnel statuses and sign-out ---

void ConnectionController::handleCoreStatusUpdate(CoreStatus status) {
  // Statuses that arrive before the state has settled are skipped; build() has asked for the first
  // one itself.
  const auto s = settled();
  if (!s) return;
  // While signed out, no core status is shown. The reset runs only if something is left to clear,
  // so repeated statuses do not set the same state again.
  if (isUnauthenticated()) {
    const bool clean = s->connectionStatus == CoreStatus::disconnected && !s->isNodeSwitching &&
                       !s->isGlobalModeSwitching && !s->isRefreshing;
    if (!clean) resetAfterLogout();
    return;
  }
  // Losing the connection ends a node switch. Its operation is invalidated so that selectNode()
  // does not roll back or report an error for it afterwards.
  const bool switchEndedByDisconnection = s->isNodeSwitching && status == CoreStatus::disconnected;
  if (switchEndedByDisconnection) invalidateCoreOperation();
  CoreStatus shown = status;
  // Hides the core's restart during a global mode switch. If connected is shown and connecting
  // then connected arrive, the user sees connected throughout, and the connection is not counted
  // again below.
  if (globalModeSwitchInFlight_ && s->connectionStatus == CoreStatus::connected &&
      status == CoreStatus::connecting)
    shown = CoreStatus::connected;
  ConnectionState::Changes changes{.connectionStatus = shown};
  if (switchEndedByDisconnection) changes.isNodeSwitching = false;
  // The first status other than connecting ends the switch, so the fallback timer is no longer
  // needed.
  if (globalModeSwitchInFlight_ && status != CoreStatus::connecting) {
    globalModeSwitchTimer_.cancel();
    globalModeSwitchInFlight_ = false;
    changes.isGlobalModeSwitching = false;
  }
  const bool globalModeSwitchEnded = changes.isGlobalModeSwitching.has_value();
  update(changes);
  // Called after the flags are cleared, because it returns at once while a switch is in flight.
  // The call is also needed after the invalidation above: an operation that lost its slot does not
  // schedule the reload when it ends.
  if (globalModeSwitchEnded || switchEndedByDisconnection) schedulePendingCountryReload();
  // Compares with the status from before the update, so a repeated connected is not counted. One
  // that follows a shown connecting is.
  if (shown == CoreStatus::connected && s->connectionStatus != CoreStatus::connected)
    startTask("connection_controller: countConnection",
              countConnection(ref().read(Preferences::connectionTimes.notifier()),
                              ref().read(Preferences::connectionTimes)));
}

// Invalidates first, before the check for a value, so that a command running while the state has
// none is stopped as well. The selected node and the global mode are kept.
void ConnectionController::resetAfterLogout() {
  invalidateCoreOperation();
  if (!state().hasValue()) return;
  globalModeSwitchTimer_.cancel();
  globalModeSwitchInFlight_ = false;
  // A code queued by the previous session is not the next one's.
  pendingCountryCode_.reset();
  update({.connectionStatus = CoreStatus::disconnected,
          .isNodeSwitching = false,
          .isGlobalModeSwitching = false,
          .isRefreshing = false});
}

// --- node selection ---

QCoro::Task<> ConnectionController::handleNodeListTap(NodeModel node) {
  // A connectable node is selected, a node with a colour but no access brings the restricted
  // prompt, and a grey one is ignored.
  if (node.isConnectable()) {
    co_await runExclusiveCoreOperation([this, node](int op) {
      return selectNode(node, op, Selection{.collapseSheet = true, .resetSheetAfterDelay = true});
    });
  } else if (node.color != NodeStatusColor::grey) {
    co_await handleRestrictedConnectionAttempt();
  }
}

// Unlike a tap in the list, a long press on a node that is not connectable does nothing. The sheet
// is left alone, so only haptics are asked for.
QCoro::Task<> ConnectionController::handleMarkerLongPress(NodeModel node) {
  if (!node.isConnectable()) co_return;
  co_await runExclusiveCoreOperation(
      [this, node](int op) { return selectNode(node, op, Selection{.useHaptics = true}); });
}

// Shows the chosen node at once, saves its id, then switches the running core to it or, when
// disconnected, connects. If saving or switching fails, rollbackNodeSelection() undoes both the
// shown node and the saved id.
QCoro::Task<> ConnectionController::selectNode(NodeModel node, int operation, Selection how) {
  auto self = shared_from_this();
  const auto s = settled();
  if (!s || s->isRefreshing || s->isGlobalModeSwitching || s->isNodeSwitching ||
      s->connectionStatus == CoreStatus::connecting || s->connectionStatus == CoreStatus::disconnecting)
    co_return;
  const NodeModel previous = s->activeNode;
  const bool isSwitch = s->connectionStatus == CoreStatus::connected;
  // Choosing the current node again does nothing while connected, but while disconnected it goes
  // on and connects.
  if (node == previous && isSwitch) co_return;
  // Only a switch is checked here; otherwise connect() does its own network check.
  if (isSwitch && !ref().read(connectivityNotifierProvider.notifier())->isConnected()) {
    showErrorToastNoContext(ConnectivityFailure::noConnection().present(*ref().read(translationsProvider)));
    co_return;
  }
  if (how.useHaptics)
    startTask("connection_controller: ref", ref().read(hapticServiceProvider.notifier())->mediumImpact());
  auto sheet = ref().read(draggableSheetProvider.notifier());
  if (how.collapseSheet) sheet->collapse();
  // Taken from the preference and not from the previous node, because the two can differ:
  // initialActiveNode() may show a fallback without saving it here.
  const std::int64_t previousId = ref().read(Preferences::activeNodeId);
  // The switching flag is raised only when connected. handleCoreStatusUpdate() uses it to tell a
  // disconnection in mid-switch from an ordinary one.
  update({.activeNode = node, .isNodeSwitching = isSwitch});

  // The rollback has to be awaited, and C++ does not allow co_await inside a catch handler, so the
  // exception is carried out of it.
  std::exception_ptr persistError;
  try {
    co_await persistActiveNodeId(node.id);
  } catch (...) {
    persistError = std::current_exception();
  }
  if (persistError) {
    // Passes false because this failure can also happen while disconnected, when a rollback is
    // just as necessary.
    co_await rollbackNodeSelection(node, operation, previous, previousId, false);
    logger().warning("Failed to persist selected node", LogError(persistError));
    if (isCoreOperationCurrent(operation)) {
      showErrorToastNoContext(
          InfraFailure::unexpected(persistError).present(*ref().read(translationsProvider)));
      if (how.collapseSheet) sheet->reset();
    }
    co_return;
  }
  if (!isCoreOperationCurrent(operation)) co_return;
  ref().read(mapControllerProvider.notifier())->animateOut(node.coordinates());
  // The sheet is reset 50 ms after the collapse and camera move begin, and only if the operation
  // has survived the pause.
  if (how.resetSheetAfterDelay) {
    co_await sleepFor(*clock_, Milliseconds(50));
    if (!isCoreOperationCurrent(operation)) co_return;
    sheet->reset();
  }
  if (isSwitch) {
    // Null means either success or an overtaken operation; neither calls for a rollback or a
    // toast.
    const std::shared_ptr<const Failure> failure = co_await reloadNode(operation);
    if (failure && isCoreOperationCurrent(operation)) {
      co_await rollbackNodeSelection(node, operation, previous, previousId, true);
      if (isCoreOperationCurrent(operation)) showConnectionFailureToast(*failure);
    }
  } else {
    // Takes no node argument: connect() reads activeNode from the state, which was set above.
    co_await connect(operation, false);
  }
}

QCoro::Task<> ConnectionController::persistActiveNodeId(std::int64_t id) {
  auto self = shared_from_this();
  auto entry = ref().read(Preferences::activeNodeId.notifier());
  co_await entry->update(id);
  // Reads the value back, so a write that ends without an exception but did not take effect is
  // handled like one that threw.
  if (ref().read(Preferences::activeNodeId) != id)
    throw std::logic_error("Failed to persist active node " + std::to_string(id));
}

// Turns every outcome into a failure or null. Exceptions other than the timeout are caught too,
// because selectNode() must get a result to start its rollback. On failure the switching flag
// stays up until that rollback clears it.
QCoro::Task<std::shared_ptr<const Failure>> ConnectionController::reloadNode(int operation) {
  auto self = shared_from_this();
  std::optional<Result<Unit>> result;
  std::exception_ptr timedOut;
  std::exception_ptr thrown;
  try {
    result = co_await withTimeLimit(singbox()->switchNode(), kCommandTimeout, *clock_);
  } catch (const TimeLimitExceeded&) {
    timedOut = std::current_exception();
  } catch (...) {
    thrown = std::current_exception();
  }
  if (timedOut) {
    logger().warning("Node switch timed out after " + durationText(kCommandTimeout), LogError(timedOut));
    if (!isCoreOperationCurrent(operation)) co_return std::shared_ptr<const Failure>();
    co_return ServiceAlertFailure::startCommandServerFailed().clone();
  }
  if (thrown) {
    logger().warning("Node switch threw unexpectedly", LogError(thrown));
    if (!isCoreOperationCurrent(operation)) co_return std::shared_ptr<const Failure>();
    co_return InfraFailure::unexpected(thrown).clone();
  }
  if (!isCoreOperationCurrent(operation)) co_return std::shared_ptr<const Failure>();
  if (result->isSuccess()) {
    update({.isNodeSwitching = false});
    co_return std::shared_ptr<const Failure>();
  }
  std::shared_ptr<const Failure> failure = result->failureOrNull();
  co_return failure;
}

// Undoes a selection only while it is still the one shown. With requireConnected, a connection
// lost in the meantime keeps the chosen node in place.
QCoro::Task<> ConnectionController::rollbackNodeSelection(NodeModel chosen, int operation, NodeModel previous,
                                                          std::int64_t previousId, bool requireConnected) {
  auto self = shared_from_this();
  auto stillApplies = [&] {
    const auto s = settled();
    return isCoreOperationCurrent(operation) && s && s->activeNode == chosen &&
           (!requireConnected || s->connectionStatus == CoreStatus::connected);
  };
  if (!stillApplies()) co_return;
  std::exception_ptr error;
  try {
    co_await persistActiveNodeId(previousId);
  } catch (...) {
    error = std::current_exception();
  }
  // A failed restore of the preference is only logged; the shown node and the switching flag are
  // still reset.
  if (error) logger().warning("Failed to restore previous node preference", LogError(error));
  // Saving took a wait, so the conditions are tested again before the state is touched.
  if (!stillApplies()) co_return;
  update({.activeNode = previous, .isNodeSwitching = false});
  ref().read(mapControllerProvider.notifier())->animateOut(previous.coordinates());
}

// --- global mode ---

QCoro::Task<bool> ConnectionController::optimisticToggleGlobalMode() {
  // Returns true when the new mode is kept, false when the toggle was refused or undone. It does
  // not take the operation slot, but refuses to start while a command holds it.
  auto self = shared_from_this();
  const auto s = settled();
  if (!s || s->isRefreshing || s->isGlobalModeSwitching || s->isNodeSwitching || currentCoreOperationId_) {
    logger().debug("Cannot toggle: state not ready or in switching");
    co_return false;
  }
  const bool oldMode = s->globalMode;
  const bool newMode = !oldMode;
  // The new mode is shown before it is saved or sent to the core. Both flags go up before the
  // first wait, so a status arriving during the toggle is already treated as part of the switch
  // and country reloads hold off.
  update({.globalMode = newMode, .isGlobalModeSwitching = true});
  globalModeSwitchInFlight_ = true;
  // A timer left from an earlier switch would clear the flags of this one too early.
  globalModeSwitchTimer_.cancel();
  auto entry = ref().read(Preferences::globalMode.notifier());
  co_await entry->update(newMode);

  // Read again because the connection may have changed while the preference was being saved. When
  // not connected there is no core to tell, so the switch ends right away.
  const auto now = settled();
  if (now && now->connectionStatus == CoreStatus::connected) {
    std::optional<Result<Unit>> result;
    try {
      result = co_await withTimeLimit(singbox()->toggleGlobalMode(), kCommandTimeout, *clock_);
    } catch (const TimeLimitExceeded&) {
      // A timeout is turned into an error result, so that it takes the same rollback path as a
      // refusal by the service.
      result = Error<Unit>(GlobalModeSwitchFailure::startCoreTimeout().clone());
    }
    if (result->isSuccess()) {
      // The flags stay up after success, because the core may still report its restart. The next
      // status other than connecting or the timer lowers them.
      scheduleGlobalModeSwitchingCompletion();
      co_return true;
    }
    showFailureToast(result->failure(), *ref().read(translationsProvider));
    co_await entry->update(oldMode);
    update({.globalMode = oldMode, .isGlobalModeSwitching = false});
    globalModeSwitchTimer_.cancel();
    globalModeSwitchInFlight_ = false;
    schedulePendingCountryReload();
    co_return false;
  }
  endGlobalModeSwitch();
  co_return true;
}

void ConnectionController::endGlobalModeSwitch() {
  update({.isGlobalModeSwitching = false});
  globalModeSwitchTimer_.cancel();
  globalModeSwitchInFlight_ = false;
  schedulePendingCountryReload();
}

// Covers a switch for which the core sends no further status: after 800 ms the flags are lowered
// and a waiting country reload may run. The timer holds the controller weakly, so it does not keep
// it alive.
void ConnectionController::scheduleGlobalModeSwitchingCompletion() {
  globalModeSwitchTimer_.cancel();
  std::weak_ptr<Self> weak = weak_from_this();
  globalModeSwitchTimer_ = clock_->startTimer(Milliseconds(800), [weak] {
    auto s = weak.lock();
    if (!s || !s->settled()) return;
    s->globalModeSwitchInFlight_ = false;
    s->update({.isGlobalModeSwitching = false});
    s->schedulePendingCountryReload();
  });
}

// --- refresh ---

QCoro::Task<> ConnectionController::refresh(bool showHeaderLoading) {
  auto self = shared_from_this();
  const AsyncValue<ConnectionState> before = state();
  // With no value there is nothing to refresh in place, so the controller is built anew.
  if (!before.hasValue()) {
    ref().invalidateSelf();
    co_return;
  }
  auto nodes = ref().read(connectionNodeSourceProvider);
  if (showHeaderLoading) {
    // The loading look appears only when no node can be connected to; a single connectable one in
    // the list is enough to leave it off. If the list cannot be read, the active node decides.
    bool nothingToConnect = !before.valueOrNull()->activeNode.isConnectable();
    try {
      const Result<std::vector<NodeModel>> list = co_await nodes->watchNodeList().first();
      if (list.isSuccess())
        nothingToConnect = std::none_of(list.value().begin(), list.value().end(),
                                        [](const NodeModel& n) { return n.isConnectable(); });
    } catch (...) {
    }
    if (nothingToConnect) update({.isRefreshing = true});
  }
  // Waits for auth to load, and warms the token cache before the nodes are refreshed, but only for
  // a signed-in user.
  const AuthState auth = co_await readFuture(ref().container(), authNotifierProvider);
  if (auth.isAuthenticated) {
    co_await ref().read(tokenRefreshControllerProvider)->triggerCacheWarmup();
  }
  // Each return from here on lowers isRefreshing, whether or not it was raised, because taps and
  // selections are refused while it is up.
  const Result<Unit> refreshed = co_await nodes->refresh();
  if (refreshed.isError()) {
    logger().warning("refresh() failed: " + refreshed.failure().toString());
    update({.isRefreshing = false});
    co_return;
  }
  const Result<NodeModel> active = co_await nodes->getCurrentActiveNodeAndRefreshNodeList();
  if (active.isSuccess()) {
    update({.activeNode = active.value(), .isRefreshing = false});
  } else {
    logger().warning("getCurrentActiveNode() failed after refresh: " + active.failure().toString());
    update({.isRefreshing = false});
  }
}

QCoro::Task<> ConnectionController::syncActiveNodeFromCache() {
  auto self = shared_from_this();
  if (!state().hasValue()) {
    ref().invalidateSelf();
    co_return;
  }
  const Result<NodeModel> active =
      co_await ref().read(connectionNodeSourceProvider)->getCurrentActiveNodeAndRefreshNodeList();
  if (active.isError()) {
    logger().warning("syncActiveNodeFromCache() failed: " + active.failure().toString());
    co_return;
  }
  // The state is read again after the lookup, and an unchanged node causes no update.
  const AsyncValue<ConnectionState> now = state();
  if (now.hasValue() && now.valueOrNull()->activeNode != active.value())
    update({.activeNode = active.value()});
}

// --- country change ---

void ConnectionController::handleUserCountryCodeChange(const std::optional<QString>& previous,
                                                       const QString& next) {
  if (!usesInstalledDesktopRulesets(ref().read(leafRuntimePlatformProvider)))
    ref().read(smartRulesetInstallerProvider)->warmUpForCountry(next);
  // No previous value means the preference has just been read for the first time, which is not a
  // change.
  if (!previous) return;
  const QString normalized = SmartRulesetInstaller::normalizeCountryCode(next);
  // Codes are compared in normalized form, so two spellings that normalize alike cause no reload.
  if (SmartRulesetInstaller::normalizeCountryCode(*previous) == normalized) return;
  // Holds one code only. If two changes come while the slot is busy, the second replaces the first
  // and a single reload follows.
  pendingCountryCode_ = normalized;
  schedulePendingCountryReload();
}

// Called wherever one of the blockers has cleared. It does nothing while another remains, as the
// clearing of that one leads to a new call.
void ConnectionController::schedulePendingCountryReload() {
  if (!pendingCountryCode_ || isDrainingCountryReload_ || currentCoreOperationId_ ||
      globalModeSwitchInFlight_)
    return;
  startTask("connection_controller: drainPendingCountryReload", drainPendingCountryReload());
}

QCoro::Task<> ConnectionController::drainPendingCountryReload() {
  auto self = shared_from_this();
  if (!pendingCountryCode_ || isDrainingCountryReload_ || currentCoreOperationId_ ||
      globalModeSwitchInFlight_)
    co_return;
  // Emptied before the reload starts, so a code that arrives during it is kept as a new request
  // and picked up by the last line.
  const QString code = *std::exchange(pendingCountryCode_, std::nullopt);
  // runExclusiveCoreOperation() schedules the pending reload itself when it frees the slot. This
  // flag makes that call do nothing, so a second drain cannot start inside the first.
  isDrainingCountryReload_ = true;
  try {
    co_await runExclusiveCoreOperation(
        [this, code](int op) { return reloadConfigAfterCountryCodeChange(code, op); });
  } catch (...) {
  }
  // Reached after an exception too, since it is swallowed above; a flag left up would block all
  // later reloads.
  isDrainingCountryReload_ = false;
  schedulePendingCountryReload();
}

// Changes a running connection only; when not connected, the request ends here without a command.
// Failures are logged without a toast, and the connection status is left as it is.
QCoro::Task<> ConnectionController::reloadConfigAfterCountryCodeChange(QString code, int operation) {
  auto self = shared_from_this();
  auto connectedAndCurrent = [&] {
    const auto s = settled();
    return isCoreOperationCurrent(operation) && s && s->connectionStatus == CoreStatus::connected;
  };
  if (!connectedAndCurrent()) co_return;
  const auto s = settled();
  // The rulesets for the new country have to be in place before the reload. Global mode, Windows
  // and Linux skip this step.
  if (!s->globalMode && !usesInstalledDesktopRulesets(ref().read(leafRuntimePlatformProvider))) {
    co_await ref().read(smartRulesetInstallerProvider)->ensureCountrySmartRulesets(code);
  }
  // Fetching rulesets can take long enough for a disconnect or logout, so the check is repeated
  // before the command.
  if (!connectedAndCurrent()) co_return;
  std::optional<Result<Unit>> result;
  try {
    result = co_await withTimeLimit(singbox()->reloadRouteAndDns(), kCommandTimeout, *clock_);
  } catch (const TimeLimitExceeded&) {
    logger().warning("reload config after country code change timed out", LogError(std::current_exception()));
    co_return;
  } catch (...) {
    logger().warning("reload config after country code change failed", LogError(std::current_exception()));
    co_return;
  }
  if (connectedAndCurrent() && result->isError())
    logger().warning("reload config after country code change failed: " + result->failure().toString());
}

const AsyncNotifierProvider<ConnectionController> connectionControllerProvider(
    "connectionControllerProvider");

const Provider<std::function<void()>> purchaseSheetOpenerProvider("purchaseSheetOpenerProvider", [](Ref ref) {
  // Captured as a bare pointer, so the container must outlive the returned function.
  ProviderContainer* c = &ref.container();
  // Only onto a router that a shown root view keeps; reading one into
  // existence here would push onto a navigator nobody sees.
  return std::function<void()>([c] {
    if (!c->exists(routerProvider)) return;
    if (auto router = c->read(routerProvider))
      startTask("connection_controller: PurchaseBottomSheetRoute{}.pus",
                PurchaseBottomSheetRoute{}.push(*router));
  });
});

}  // namespace zorva
