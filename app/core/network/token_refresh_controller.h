#pragma once

#include <QDateTime>
#include <memory>
#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/network/token_headers.h"
#include "platform/async/completer.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// Single-flight token refresh: whoever asks while one runs waits for it.
// Retries 5xx and transport failures (waits 2 s, 4 s), cools down 10 s after a
// 429, ends the session on 498, and refreshes every 840 s while signed in.
// Its coroutines hold the controller while they wait (weak_from_this), so a
// provider that lets it go mid-refresh leaves no dangling `this`.
class TokenRefreshController : public InfraLogger<TokenRefreshController>,
                               public std::enable_shared_from_this<TokenRefreshController> {
 public:
  TokenRefreshController(Ref ref, Clock* clock) : ref_(std::move(ref)), clock_(clock) {}
  virtual ~TokenRefreshController() = default;

  bool isRefreshing() const { return completer_ && !completer_->isCompleted(); }
  // Completes (never with an error) when the running refresh ends.
  QCoro::Task<> refreshFuture() const;
  QCoro::Task<> triggerCentralizedRefresh(std::optional<int> expectedSessionRevision = std::nullopt);
  virtual QCoro::Task<> triggerCacheWarmup();
  void markRefreshStarted();
  void markRefreshCompleted();

  void startTimer();
  void stopTimer();
  bool timerRunning() const { return timer_.isActive(); }

 private:
  QCoro::Task<> runRefresh(int revision);
  QCoro::Task<> runWarmup();
  bool isCurrent(int revision) const;
  bool blockedByRateLimit();

  Ref ref_;
  Clock* clock_;
  std::optional<Completer<>> completer_;
  std::optional<QDateTime> rateLimitedUntil_;
  Timer timer_;
};

extern const Provider<std::shared_ptr<TokenRefreshController>> tokenRefreshControllerProvider;
// Grows by one at every refresh or warm-up that stored new tokens.
extern const StateProvider<int> tokenRefreshedNotifierProvider;

// Lets the node service suppress the node refresh that follows a token refresh.
struct TokenRefreshedNodeRefreshGate {
  bool isPaused = false;
  void pauseBridgeRefreshes() { isPaused = true; }
  void resumeBridgeRefreshes() { isPaused = false; }
};
extern const Provider<std::shared_ptr<TokenRefreshedNodeRefreshGate>> tokenRefreshedNodeRefreshGateProvider;
// Refreshes nodes after every token refresh unless the gate is paused.
extern const Provider<bool> tokenRefreshedNodeRefreshBridgeProvider;

// The cache warm-up call of the user service: nothing on 204, else the new pair.
struct CacheWarmupRequest {
  int appVersionCode = 0;
  QString appVersionName, deviceIdentifier, deviceModel, osVersion, refreshToken, tzid;
};
using CacheWarmupCall =
    std::function<QCoro::Task<Result<std::optional<RefreshTokenResponse>>>(CacheWarmupRequest, int revision)>;
extern const Provider<CacheWarmupCall> cacheWarmupCallProvider;

}  // namespace zorva
