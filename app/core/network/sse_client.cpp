/*
 * Keeps one event stream open and turns its lines into broadcast events. The provider feeds the
 * client sign-in, connectivity and token-refresh changes, and start() adds the application state.
 * A stream is opened by connect(), through an interceptor that sets the token; onOpened() then
 * wires the reply, whose bytes pass through the line decoder to processLine(). Errors, stream ends
 * and a silent heartbeat meet in resetAndReconnectAfterFailure(), while a 401 goes through a token
 * refresh first. disconnect() is the common teardown, and canConnect() decides whether a new
 * attempt may start.
 */
#include "core/network/sse_client.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

#include "core/network/auth_notifier.h"
#include "core/network/network_settings.h"
#include "core/network/token_refresh_controller.h"
#include "core/network/token_service.h"
#include "core/util/uuid_v7.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

const QString kEventsPath = QStringLiteral("/api/v1/private/events");

// Inactive leaves the switch and shares the final return with any value not listed.
AppLifecycleState lifecycleOf(Qt::ApplicationState s) {
  switch (s) {
    case Qt::ApplicationActive:
      return AppLifecycleState::resumed;
    case Qt::ApplicationHidden:
      return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
      return AppLifecycleState::paused;
    case Qt::ApplicationInactive:
      break;
  }
  return AppLifecycleState::inactive;
}

// The events request's only link: a fresh trace id and the bearer token, after
// any running refresh and a refresh of a token about to expire.
class SseRequestInterceptor : public rest::Interceptor {
 public:
  SseRequestInterceptor(Ref ref, Clock* clock, const Logger* log)
      : ref_(std::move(ref)), clock_(clock), log_(log) {}

  // The order matters: a running refresh is awaited before the token is read, so that the read
  // does not return the token being replaced. The token is read again after a refresh started
  // here.
  QCoro::Task<rest::RequestStep> onRequest(rest::RequestOptions& o) override {
    o.headers.set("x-trace-id", UuidV7::generate());
    auto refresher = ref_.read(tokenRefreshControllerProvider);
    if (refresher->isRefreshing()) {
      log_->debug("SSE: Token 正在刷新，等待后再连接");
      co_await refresher->refreshFuture();
    }
    auto token = co_await readAccessToken();
    if (token && accessTokenNeedsRefresh(*token, clock_->now())) {
      log_->debug("SSE: Token 即将过期，连接前先刷新");
      co_await refresher->triggerCentralizedRefresh();
      token = co_await readAccessToken();
    }
    // Still due for a refresh after the attempt above, so the request is refused instead of being
    // sent with that token. With no token at all it goes out without the Authorization header.
    if (token && accessTokenNeedsRefresh(*token, clock_->now()))
      co_return rest::RequestStep::refuse(rest::makeUnauthorized(o));
    if (token) o.headers.set("Authorization", QStringLiteral("Bearer ") + *token);
    co_return rest::RequestStep::next();
  }

 private:
  // A failed read counts the same as having no token.
  QCoro::Task<std::optional<QString>> readAccessToken() {
    auto tokens = ref_.read(tokenServiceProvider);
    const auto r = co_await tokens->getAccessToken();
    co_return r.isSuccess() ? r.value() : std::nullopt;
  }

  Ref ref_;
  Clock* clock_;
  const Logger* log_;
};

}  // namespace

// Whole units are split off by division and remainder: 3,723,004 ms gives 1 h, 2 min, 3 s and 4
// ms, shown as "1:02:03.004000". The hours are neither padded nor wrapped at 24.
QString durationText(Milliseconds d) {
  const long long ms = d.count();
  const long long h = ms / 3'600'000;
  const long long m = ms / 60'000 % 60;
  const long long s = ms / 1000 % 60;
  const long long micros = ms % 1000 * 1000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(h)
      .arg(m, 2, 10, QChar('0'))
      .arg(s, 2, 10, QChar('0'))
      .arg(micros, 6, 10, QChar('0'));
}

const Provider<std::shared_ptr<SseClient>> sseClientProvider("sseClientProvider", [](Ref ref) {
  auto client = std::make_shared<SseClient>(ref, ref.read(networkClockProvider));
  // The callbacks hold the client weakly, so a listener does not keep it alive.
  std::weak_ptr<SseClient> weak = client;
  ref.listen(authNotifierProvider,
             [weak](const std::optional<AsyncValue<AuthState>>& before, const AsyncValue<AuthState>& after) {
               auto self = weak.lock();
               if (!self) return;
               auto signedIn = [](const AsyncValue<AuthState>& s) {
                 return s.hasValue() && s.valueOrNull()->isAuthenticated;
               };
               // Only a change of the signed-in state acts; an update that leaves the user signed
               // in does not disturb the stream. A missing earlier value counts as signed out.
               const bool was = before && signedIn(*before);
               if (!was && signedIn(after)) self->resetAndReconnect();
               if (was && !signedIn(after)) self->disconnect();
             });
  ref.listen(networkConnectedProvider, [weak](const std::optional<bool>&, const bool& connected) {
    auto self = weak.lock();
    if (!self) return;
    self->onConnectivity(connected);
  });
  ref.listen(tokenRefreshedNotifierProvider, [weak](const std::optional<int>&, const int&) {
    auto self = weak.lock();
    if (!self) return;
    self->onTokenRefreshed();
  });
  ref.onDispose([weak] {
    if (auto self = weak.lock()) self->dispose();
  });
  client->start();
  return client;
});

SseClient::SseClient(Ref ref, Clock* clock) : ref_(std::move(ref)), clock_(clock) {
  // Reads the state once here, since the signal connected in start() reports later changes only.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    isAppPaused_ = lifecycleOf(app->applicationState()) == AppLifecycleState::paused;
  const auto settings = ref_.read(networkSettingsProvider);
  rest::BaseOptions base;
  base.baseUrl = settings.apiBaseUrl;
  base.connectTimeout = base.sendTimeout = base.receiveTimeout = Milliseconds(10'000);
  base.headers.set("Accept", "text/event-stream");
  base.headers.set("Cache-Control", "no-cache");
  base.headers.set("Connection", "keep-alive");
  base.headers.set("X-Accel-Buffering", "no");
  base.headers.set("X-Status-Key", settings.clientKey);
  http_ = std::make_shared<rest::RestClient>(base);
  if (settings.sslConfiguration) http_->setSslConfiguration(*settings.sslConfiguration);
  http_->addInterceptor(std::make_shared<SseRequestInterceptor>(ref_, clock_, &logger()));
}

SseClient::~SseClient() { disconnect(); }

void SseClient::start() {
  // Seeds the comparison in onConnectivity(), so that a first "connected" report counts as a
  // return only when the network is down now.
  wasNetworkConnected_ = ref_.read(networkConnectedProvider);
  if (canConnect()) startTask("sse_client: connect", connect());
  // Receiver of the signal connection: destroying it in dispose() ends the connection without
  // touching the application object.
  lifecycleContext_ = std::make_unique<QObject>();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    std::weak_ptr<SseClient> weak = weak_from_this();
    QObject::connect(app, &QGuiApplication::applicationStateChanged, lifecycleContext_.get(),
                     [weak](Qt::ApplicationState s) {
                       if (auto self = weak.lock()) self->didChangeAppLifecycleState(lifecycleOf(s));
                     });
  }
}

// Acts on the change from offline to online, so a repeated "connected" does nothing; each
// "disconnected" tears down whatever is there.
void SseClient::onConnectivity(bool connected) {
  if (!wasNetworkConnected_ && connected) {
    logger().debug("SSE: 网络恢复，重置退避计数并重连");
    resetAndReconnect();
  } else if (!connected) {
    logger().debug("SSE: 网络断开，停止连接");
    disconnect();
  }
  wasNetworkConnected_ = connected;
}

bool SseClient::canConnect() const {
  if (disposed_) return false;
  const auto auth = ref_.read(authNotifierProvider.notifier());
  return auth->isSignedIn() && ref_.read(networkConnectedProvider) && !isAppPaused_;
}

// Opens the stream, or returns quietly when one is open or the conditions do not hold. The local
// shared pointer keeps the client alive across the awaits.
QCoro::Task<> SseClient::connect() {
  auto keep = shared_from_this();
  if (isConnected_) co_return;
  if (!canConnect()) {
    logger().debug("SSE: 未满足连接条件（未认证或无网络），跳过");
    co_return;
  }
  // isConnected_ is set only once the stream has opened, so a second call can get here while the
  // first still waits. The newer attempt cancels the older one and takes its place.
  if (cancel_) cancel_->cancel();
  cancel_.emplace();
  rest::RequestOptions o;
  o.path = kEventsPath;
  // 365 days, in place of the 10 s of the base options, which would end a quiet stream; the
  // heartbeat timer watches for silence instead.
  o.receiveTimeout = Milliseconds(365LL * 24 * 3600 * 1000);
  o.cancelToken = cancel_->token();
  // Kept as this attempt's own copy: the options are moved away, and cancel_ may be reset or
  // replaced during the await.
  const CancellationToken mine = o.cancelToken;
  std::optional<rest::StreamedResponse> opened;
  // Errors are carried out of the handlers, because co_await is not allowed inside a catch block
  // and the 401 path needs it.
  rest::RestErrorPtr failed;
  QString other;
  try {
    opened.emplace(co_await http_->openStream(std::move(o)));
  } catch (const rest::RestException& e) {
    failed = e.error();
  } catch (const std::exception& e) {
    other = QString::fromUtf8(e.what());
  }
  // Checked even when the stream did open: a cancelled attempt must not install its reply. It
  // schedules nothing either, since whoever cancelled it decides what comes next.
  if (mine.isCancelled() || (failed && failed->type == HttpErrorType::cancel)) {
    logger().debug("SSE: 主动断开连接 (Request cancelled)，正常终止请求");
    co_return;
  }
  if (opened) {
    onOpened(std::move(*opened));
    co_return;
  }
  if (failed) {
    if (failed->response && failed->response->statusCode == 401) {
      co_await handleUnauthorized();
      co_return;
    }
    const QString status = failed->response && failed->response->statusCode
                               ? QString::number(*failed->response->statusCode)
                               : QStringLiteral("null");
    logger().debug(QStringLiteral("SSE connect error: [%1] %2").arg(status, failed->message));
  } else {
    logger().debug(QStringLiteral("SSE connect exception: ") + other);
  }
  resetAndReconnectAfterFailure();
}

QCoro::Task<> SseClient::handleUnauthorized() {
  auto keep = shared_from_this();
  logger().debug("SSE: 401 Unauthorized，触发集中刷新并等待刷新信号重连");
  // Raised before the refresh, because onTokenRefreshed() reads it when the refresh signal
  // arrives.
  ++unauthorizedStreak_;
  // An unchanged counter after the refresh means that no signal went out and onTokenRefreshed()
  // did not run, so the reconnect has to be arranged here.
  const int before = ref_.read(tokenRefreshedNotifierProvider);
  disconnect();
  co_await ref_.read(tokenRefreshControllerProvider)->triggerCentralizedRefresh();
  if (ref_.read(tokenRefreshedNotifierProvider) == before && canConnect()) {
    logger().debug("SSE: Token 刷新未产生重连信号，按退避策略安排重连");
    resetAndReconnectAfterFailure();
  }
}

// A refresh normally reconnects at once. When the stream was refused again
// right after the last refresh, the server keeps refusing fresh tokens:
// reconnecting at once would loop at network speed, so back off instead.
void SseClient::onTokenRefreshed() {
  // A first 401 makes the streak 1 and reconnects at once after the refresh; a second one before
  // any stream has opened makes it 2 and takes the path below.
  if (unauthorizedStreak_ < 2) {
    logger().debug("SSE: Token 刷新成功，重置退避计数并重连");
    resetAndReconnect();
    return;
  }
  logger().debug(QStringLiteral("SSE: 刷新后连续 %1 次 401，按退避策略安排重连").arg(unauthorizedStreak_));
  disconnect();
  // The immediate first retry is not counted: a streak of 2 gives one failure and a wait of 5 s
  // with the default base, a streak of 3 gives 10 s.
  consecutiveFailures_ = unauthorizedStreak_ - 1;
  if (canConnect()) scheduleReconnect();
}

void SseClient::onOpened(rest::StreamedResponse streamed) {
  isConnected_ = true;
  consecutiveFailures_ = 0;
  unauthorizedStreak_ = 0;
  reconnectTimer_.cancel();
  startHeartbeatTimer();
  decoder_ = SseLineDecoder();
  reply_ = std::move(streamed.reply);
  // Owns the connections to this one reply, so that disconnect() can cut them before the reply
  // goes.
  replyContext_ = std::make_unique<QObject>();
  logger().debug("SSE: 连接成功");
  QObject::connect(reply_.get(), &QNetworkReply::readyRead, replyContext_.get(), [this] { onBytes(); });
  QObject::connect(reply_.get(), &QNetworkReply::finished, replyContext_.get(),
                   [this] { onStreamFinished(); });
  // Bytes that came with the headers.
  if (reply_->bytesAvailable() > 0) onBytes();
  // The reply may have finished before the connections were made, and that signal will not come
  // again. onBytes() may also have closed the stream, hence the check of reply_.
  if (reply_ && reply_->isFinished()) onStreamFinished();
}

void SseClient::onBytes() {
  if (!reply_) return;
  // A listener may drop the last outside reference to the client while an event is delivered.
  auto keep = shared_from_this();
  QStringList lines;
  try {
    lines = decoder_.feed(reply_->readAll());
  } catch (const std::exception& e) {
    logger().debug(QStringLiteral("SSE error: ") + QString::fromUtf8(e.what()));
    resetAndReconnectAfterFailure();
    return;
  }
  auto* current = reply_.get();
  for (const auto& line : lines) {
    processLine(line);
    if (reply_.get() != current) return;  // a listener or the line tore the stream down
  }
}

void SseClient::onStreamFinished() {
  if (!reply_) return;
  auto keep = shared_from_this();
  // Takes the remaining bytes before the result is looked at. A line or a decoding error may close
  // the stream here, so reply_ is checked again.
  onBytes();
  if (!reply_) return;
  const auto error = reply_->error();
  if (error == QNetworkReply::OperationCanceledError && cancel_ && cancel_->isCancelled()) {
    logger().debug("SSE error: 主动断开连接 (Request cancelled)，正常终止流");
    return;
  }
  if (error != QNetworkReply::NoError) {
    logger().debug(QStringLiteral("SSE error: ") + reply_->errorString());
  } else {
    try {
      for (const auto& line : decoder_.finish()) processLine(line);
    } catch (const std::exception& e) {
      logger().debug(QStringLiteral("SSE error: ") + QString::fromUtf8(e.what()));
      resetAndReconnectAfterFailure();
      return;
    }
    logger().debug("SSE done");
  }
  // A clean end by the server is handled like a failure: the count goes from 0 to 1 after an
  // opened stream, which gives the base delay.
  resetAndReconnectAfterFailure();
}

void SseClient::processLine(const QString& line) {
  if (line.isEmpty()) return;
  const QString trimmed = line.trimmed();
  logger().debug(trimmed);
  // Only this line restarts the heartbeat; events do not, so a stream that carries data but no
  // pings is closed after 45 s.
  if (trimmed == QLatin1String(": ping")) {
    startHeartbeatTimer();
    return;
  }
  if (line.startsWith(QLatin1String("retry:"))) {
    bool ok = false;
    // "retry: 500" is raised to 1 s, while a text that is no number leaves the delay as it was.
    // The new value counts from the next scheduled reconnect and outlives the current stream.
    const qlonglong ms = line.mid(6).trimmed().toLongLong(&ok);
    if (ok) {
      // Within the back-off's own range: a huge hint must not silence the stream for days.
      retryDelay_ = std::clamp(Milliseconds(ms), kMinRetryDelay, kMaxRetryDelay);
      logger().debug(QStringLiteral("SSE retry delay updated to: ") + durationText(retryDelay_));
    }
    return;
  }
  // Other fields are dropped, and each data line makes an event of its own.
  if (!line.startsWith(QLatin1String("data: "))) return;
  const QString payload = line.mid(6);
  // Stays the result unless the payload is a JSON object that fromJson() accepts, so listeners
  // still get the raw text of a payload that cannot be read.
  SseEvent event = SseEvent::unknown(payload);
  QJsonParseError error{};
  const auto doc = QJsonDocument::fromJson(payload.toUtf8(), &error);
  if (error.error == QJsonParseError::NoError && doc.isObject()) {
    QJsonObject object = doc.object();
    // Replaces a field of the same name that the server may have sent.
    object.insert("rawData", payload);
    try {
      event = SseEvent::fromJson(object);
    } catch (const std::exception&) {
      event = SseEvent::unknown(payload);
    }
  }
  events_.add(event);
}

// Started on opening and again on each ping. When it runs out, the silent stream is treated as
// failed.
void SseClient::startHeartbeatTimer() {
  std::weak_ptr<SseClient> weak = weak_from_this();
  heartbeatTimer_ = clock_->startTimer(kHeartbeat, [weak] {
    if (auto self = weak.lock()) self->resetAndReconnectAfterFailure();
  });
}

// Disconnecting first also clears a pending reconnect, which would otherwise make
// scheduleReconnect() return early. The failure is counted even when no reconnect may be
// scheduled.
void SseClient::resetAndReconnectAfterFailure() {
  disconnect();
  ++consecutiveFailures_;
  if (canConnect()) {
    scheduleReconnect();
  } else {
    logger().debug("SSE: 未满足连接条件，跳过安排重连");
  }
}

// With a base of 5 s, failures 1 to 5 wait 5, 10, 20, 40 and 60 s, the last cut from 80. A base of
// 60 s or more is returned as it is, so a longer server hint is neither doubled nor cut.
Milliseconds SseClient::backoffDelay(Milliseconds base, int consecutiveFailures) {
  if (base >= kMaxDelay) return base;
  // A count of 0 is treated as 1. Six doublings are enough: even the smallest base of 1 s reaches
  // 64 s, beyond the cap, and the shift cannot overflow.
  const int k = std::clamp(consecutiveFailures - 1, 0, 6);
  return std::min<Milliseconds>(base * (1LL << k), kMaxDelay);
}

void SseClient::scheduleReconnect() {
  // A reconnect already waiting keeps its deadline.
  if (reconnectTimer_.isActive()) return;
  const Milliseconds delay = backoffDelay(retryDelay_, consecutiveFailures_);
  logger().debug(QStringLiteral("SSE: 安排重连 (连续失败 %1 次)，延迟 %2")
                     .arg(consecutiveFailures_)
                     .arg(durationText(delay)));
  std::weak_ptr<SseClient> weak = weak_from_this();
  reconnectTimer_ = clock_->startTimer(delay, [weak] {
    if (auto self = weak.lock()) startTask("sse_client: connect", self->connect());
  });
}

void SseClient::resetAndReconnect() {
  consecutiveFailures_ = 0;
  reconnectTimer_.cancel();
  // Clears isConnected_, without which connect() would return at once. An attempt still being
  // opened is left to connect(), which cancels it before starting its own.
  if (isConnected_) disconnect();
  startTask("sse_client: connect", connect());
}

// Leaves the failure counts and the retry delay alone; callers reset or raise them as their case
// requires.
void SseClient::disconnect() {
  isConnected_ = false;
  if (cancel_) cancel_->cancel();
  // Goes before the reply, so that aborting the stream does not call back into onBytes() or
  // onStreamFinished().
  replyContext_.reset();
  reply_.reset();  // aborts the open stream
  heartbeatTimer_.cancel();
  reconnectTimer_.cancel();
  cancel_.reset();
}

void SseClient::didChangeAppLifecycleState(AppLifecycleState state) {
  const bool wasPaused = isAppPaused_;
  // Stored before anything else, as canConnect() below reads it. Only paused closes the stream;
  // hidden and inactive leave it open.
  isAppPaused_ = state == AppLifecycleState::paused;
  if (isAppPaused_) {
    logger().debug(QStringLiteral("SSE: App ") + enumName(state) + QStringLiteral("，断开连接并暂停重连"));
    disconnect();
  } else if (wasPaused && state == AppLifecycleState::resumed && canConnect()) {
    logger().debug("SSE: App resumed，重置退避计数并重连");
    resetAndReconnect();
  }
}

void SseClient::dispose() {
  if (disposed_) return;
  // Set before the teardown: from here on canConnect() is false, so a late trigger cannot open a
  // new stream.
  disposed_ = true;
  lifecycleContext_.reset();
  disconnect();
}

}  // namespace zorva
