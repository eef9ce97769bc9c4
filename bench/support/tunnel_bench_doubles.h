/*
 * Replaces the tunnel service, sign-in state, network link and token refresh with subclasses whose
 * coroutines await nothing, so their own work adds no waiting to a measurement. Later changes of
 * tunnel status, alerts or links come through public stream controllers, which a benchmark can
 * feed directly.
 */
#pragma once
// Stand-ins the connection and map benchmarks share: a signed-in user on a
// wired link, a tunnel service that answers at once, and no token warm-up.
#include "core/connectivity/connectivity_notifier.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "feature/tunnel/data/singbox_service.h"

namespace zorva::bench {

// Disconnected at first; with `connectsOnStart` a start reports connected.
class BenchTunnel : public SingboxService {
 public:
  explicit BenchTunnel(bool connectsOnStart = false) : connectsOnStart_(connectsOnStart) {
    status.add(CoreStatus::disconnected);
  }
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override {
    // The status is added before the result is returned, so it is already reported when the caller
    // resumes. Without the flag the start still succeeds, but the status does not move.
    if (connectsOnStart_) status.add(CoreStatus::connected);
    co_return Success(Unit{});
  }
  // Succeeds without touching the status: after a start that reported connected, a benchmark that
  // needs disconnected must add it itself.
  QCoro::Task<Result<Unit>> stop() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> switchNode() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> reloadConfig() override { co_return Success(Unit{}); }
  Stream<CoreStatus> watchStatus() override { return status.stream(); }
  Stream<QStringList> watchLogs() override { return {}; }
  Stream<ServiceAlert> watchAlerts() override { return alerts.stream(); }
  StreamController<CoreStatus> status{StreamKind::latestValue};
  StreamController<ServiceAlert> alerts;

 private:
  bool connectsOnStart_;
};

class SignedIn : public AuthNotifier {
 public:
  QCoro::Task<AuthState> build() override { co_return AuthState{true, std::nullopt}; }
};

class Wired : public NetworkLinkMonitor {
 public:
  QCoro::Task<LinkList> check() override {
    LinkList l{LinkKind::ethernet};
    co_return l;
  }
  Stream<LinkList> changes() override { return c.stream(); }
  StreamController<LinkList> c;
};

// Only the warm-up is replaced; construction and everything else stay those of the base class.
class NoWarmup : public TokenRefreshController {
 public:
  using TokenRefreshController::TokenRefreshController;
  QCoro::Task<> triggerCacheWarmup() override { co_return; }
};

}  // namespace zorva::bench
