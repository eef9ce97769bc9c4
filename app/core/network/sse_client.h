#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/logger/logger.h"
#include "core/network/sse_event.h"
#include "core/network/sse_line_decoder.h"
#include "platform/async/cancellation.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"
#include "platform/time/clock.h"

class QNetworkReply;

namespace zorva {

// Holds one server-sent-event stream open while signed in, online and not
// paused. Reconnects with a back-off (5 s doubling to 60 s, or the server's
// "retry:" base), tears the stream down when the ": ping" heartbeat stops for
// 45 s, and opens a fresh stream after sign-in, a token refresh, the network's
// return and a resume.
class SseClient : public std::enable_shared_from_this<SseClient>, public InfraLogger<SseClient> {
 public:
  static constexpr Milliseconds kHeartbeat{45'000};
  static constexpr Milliseconds kDefaultRetryDelay{5'000};
  static constexpr Milliseconds kMaxDelay{60'000};
  // A "retry:" below this is raised to it, so a bad value cannot make a reconnect loop.
  static constexpr Milliseconds kMinRetryDelay{1'000};
  // The server's hint is honoured up to this, so a huge value cannot silence
  // the stream for good.
  static constexpr Milliseconds kMaxRetryDelay{3'600'000};

  SseClient(Ref ref, Clock* clock);
  ~SseClient();
  SseClient(const SseClient&) = delete;
  SseClient& operator=(const SseClient&) = delete;

  // Sets up the triggers and connects when the conditions hold (after construction,
  // because the triggers need shared_from_this).
  void start();

  Stream<SseEvent> events() const { return events_.stream(); }
  QCoro::Task<> connect();
  void disconnect();
  void resetAndReconnect();
  void didChangeAppLifecycleState(AppLifecycleState state);
  // The connectivity trigger: the network's return reconnects at once, its loss disconnects.
  void onConnectivity(bool connected);
  // The refresh-counter trigger.
  void onTokenRefreshed();
  void dispose();

  bool isConnected() const { return isConnected_; }
  int consecutiveFailures() const { return consecutiveFailures_; }
  Milliseconds retryDelay() const { return retryDelay_; }
  bool reconnectPending() const { return reconnectTimer_.isActive(); }
  // The wait the next reconnect would get for a failure count.
  static Milliseconds backoffDelay(Milliseconds base, int consecutiveFailures);

 private:
  void resetAndReconnectAfterFailure();
  void scheduleReconnect();
  void startHeartbeatTimer();
  void processLine(const QString& line);
  void onOpened(rest::StreamedResponse streamed);
  void onBytes();
  void onStreamFinished();
  bool canConnect() const;
  QCoro::Task<> handleUnauthorized();

  Ref ref_;
  Clock* clock_;
  std::shared_ptr<rest::RestClient> http_;
  std::optional<CancellationSource> cancel_;
  std::shared_ptr<QNetworkReply> reply_;
  std::unique_ptr<QObject> replyContext_;
  SseLineDecoder decoder_;
  Timer heartbeatTimer_;
  Timer reconnectTimer_;
  bool isConnected_ = false;
  bool isAppPaused_ = false;
  bool wasNetworkConnected_ = true;
  bool disposed_ = false;
  int consecutiveFailures_ = 0;
  // 401 answers since the stream last opened.
  int unauthorizedStreak_ = 0;
  Milliseconds retryDelay_ = kDefaultRetryDelay;
  StreamController<SseEvent> events_{StreamKind::broadcast};
  std::unique_ptr<QObject> lifecycleContext_;
};

extern const Provider<std::shared_ptr<SseClient>> sseClientProvider;

// "h:mm:ss.micros", the usual duration text.
QString durationText(Milliseconds d);

}  // namespace zorva
