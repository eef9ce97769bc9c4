#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>

#include "background_task.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/network/header_interceptor.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "fake_backend.h"
#include "network_test_support.h"
#include "platform/rest/network_exchange.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

using rest::RestException;
using rest::RestResponse;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.start());
    logs = captureLogs();
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock)});
    runTask(readFuture(*container, appInfoProvider));
  }
  std::shared_ptr<rest::RestClient> client() { return container->read(httpClientProvider); }
  size_t requestCount() const { return backend.requests().size(); }

  FakeBackend backend;
  FakeClock clock;
  std::shared_ptr<CapturingPrinter> logs;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(HttpClientTest, GetAnswered503ThreeTimesIsSentThreeTimesWithTheSameKeys) {
  backend.script("GET", "/api/v1/public/ping", 503, {{"message", "down"}}, 3);
  Running<RestResponse> call(client()->get("/api/v1/public/ping"));
  ASSERT_TRUE(pumpUntil([&] { return requestCount() == 1 && clock.pendingTimers() == 1; }));
  clock.advance(Milliseconds(999));
  settle();
  EXPECT_EQ(requestCount(), 1u);
  clock.advance(Milliseconds(1));
  ASSERT_TRUE(pumpUntil([&] { return requestCount() == 2 && clock.pendingTimers() == 1; }));
  clock.advance(Milliseconds(2000));
  ASSERT_TRUE(call.waitDone());

  ASSERT_TRUE(call.state->error);
  try {
    std::rethrow_exception(call.state->error);
  } catch (const RestException& e) {
    EXPECT_EQ(e.error()->response->statusCode, 503);
  }
  const auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) {
    EXPECT_EQ(r["headers"]["Idempotency-Key"], requests[0]["headers"]["Idempotency-Key"]);
    EXPECT_EQ(r["headers"]["x-trace-id"], requests[0]["headers"]["x-trace-id"]);
    EXPECT_EQ(r["headers"]["X-Status-Key"], std::string(64, 'a'));
    EXPECT_EQ(r["headers"]["User-Agent"], "ZorvaVPN/1.0.6 (windows) client");
  }
  EXPECT_NE(requests[0]["headers"]["Idempotency-Key"], requests[0]["headers"]["x-trace-id"]);
  const QString uri = backend.baseUrl() + "/api/v1/public/ping";
  EXPECT_EQ(logs->count("Retrying GET request [" + uri + "] in 1 seconds (Attempt 1/2)..."), 1);
  EXPECT_EQ(logs->count("Retrying GET request [" + uri + "] in 2 seconds (Attempt 2/2)..."), 1);
  EXPECT_EQ(logs->count("Max retries reached for GET " + uri), 1);
  EXPECT_EQ(logs->count("Network Request Failed: " + uri + ",trace-id: "), 3);
}

// Failure warnings are uploaded outside dev: queries (e-mail addresses,
// client IPs) and user info stay out of them.
TEST_F(HttpClientTest, FailureWarningsNameTheUriWithoutQueryOrUserInfo) {
  const QString port = QString::number(backend.port());
  const QString plain = backend.baseUrl() + "/api/v1/public/users/existence";
  struct Case {
    QString path;
    QString logged;
  };
  const std::vector<Case> cases{
      {"/api/v1/public/users/existence?email=someone%40example.com", plain},
      {"/api/v1/public/users/existence?clientIp=10.1.2.3#frag", plain},
      {"http://someone:secret@127.0.0.1:" + port + "/api/v1/public/users/existence?email=x", plain},
  };
  for (const auto& c : cases) {
    logs->records.clear();
    backend.script("GET", "/api/v1/public/users/existence", 500, {{"message", "boom"}});
    EXPECT_THROW(runTask(client()->get(c.path)), RestException) << c.path.toStdString();
    EXPECT_EQ(logs->count("Network Request Failed: " + c.logged + ",trace-id: "), 1) << c.path.toStdString();
    for (const auto& r : logs->records) {
      EXPECT_FALSE(r.message.contains("example.com") || r.message.contains("10.1.2.3") ||
                   r.message.contains("secret") || r.message.contains("email="))
          << r.message.toStdString();
    }
  }
}

TEST_F(HttpClientTest, RetrySuccessAnswersTheCaller) {
  backend.script("GET", "/api/v1/public/ping", 503, {{"message", "down"}}, 1);
  backend.script("GET", "/api/v1/public/ping", 200, {{"ok", true}}, 1);
  Running<RestResponse> call(client()->get("/api/v1/public/ping"));
  ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() == 1; }));
  clock.advance(Milliseconds(1000));
  ASSERT_TRUE(call.waitDone());
  ASSERT_FALSE(call.state->error);
  EXPECT_EQ(call.state->value->statusCode, 200);
  EXPECT_EQ(nlohmann::json::parse(call.state->value->body.toStdString()).value("ok", false), true);
  // A success's body is its caller's to parse (off the UI thread): the client
  // decodes only an error's.
  EXPECT_FALSE(call.state->value->data.isValid());
}

// The container going ends what its client still runs, while its clock
// lives: a request waiting for its answer and a retry waiting on that clock
// both end as cancelled at once, leave no timer behind and send nothing more.
TEST_F(HttpClientTest, TheContainerGoingEndsItsRequestsInFlight) {
  backend.hold("/api/v1/public/slow");
  backend.script("GET", "/api/v1/public/ping", 503, {{"message", "down"}}, 1);
  auto kept = client();
  Running<RestResponse> waiting(kept->get("/api/v1/public/slow"));
  Running<RestResponse> retrying(kept->get("/api/v1/public/ping"));
  ASSERT_TRUE(pumpUntil([&] { return requestCount() == 2 && clock.pendingTimers() == 1; }));
  container.reset();
  settle();
  EXPECT_EQ(clock.pendingTimers(), 0);
  for (const auto* call : {&waiting, &retrying}) {
    ASSERT_TRUE(call->done());
    ASSERT_TRUE(call->state->error);
    try {
      std::rethrow_exception(call->state->error);
    } catch (const RestException& e) {
      EXPECT_EQ(e.error()->type, HttpErrorType::cancel);
    }
  }
  EXPECT_THROW(runTask(kept->get("/api/v1/public/ping")), RestException);
  backend.hold("/api/v1/public/slow", false);
  EXPECT_EQ(requestCount(), 2u);
}

// Answers that are never retried: one attempt, the error reaches the caller.
TEST_F(HttpClientTest, NonRetryableAnswersAreSentOnce) {
  struct Case {
    std::string method;
    int status;
    QVariantMap extra;
  };
  const std::vector<Case> cases{
      {"POST", 502, {}}, {"GET", 500, {}}, {"GET", 404, {}}, {"GET", 504, {{"disable_retry", true}}}};
  for (const auto& c : cases) {
    backend.reset();
    backend.script(c.method, "/api/v1/public/thing", c.status, {{"message", "no"}}, 5);
    rest::RequestOptions o;
    o.method = QString::fromStdString(c.method);
    o.path = "/api/v1/public/thing";
    o.extra = c.extra;
    Running<RestResponse> call(client()->fetch(o));
    ASSERT_TRUE(call.waitDone());
    settle();
    EXPECT_TRUE(call.state->error) << c.method << c.status;
    EXPECT_EQ(requestCount(), 1u) << c.method << c.status;
    EXPECT_EQ(clock.pendingTimers(), 0) << c.method << c.status;
  }
}

TEST_F(HttpClientTest, OfflineRefusesWithoutSendingOrRetrying) {
  networkConnectedProvider.set(*container, false);
  try {
    runTask(client()->get("/api/v1/public/ping"));
    FAIL() << "expected a refusal";
  } catch (const RestException& e) {
    EXPECT_EQ(e.error()->type, HttpErrorType::connectionError);
    EXPECT_EQ(e.error()->error.toString(), "NETWORK_UNAVAILABLE");
    EXPECT_EQ(e.error()->message, "No network connection available");
  }
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_EQ(logs->count("网络未连接，拒绝请求: " + backend.baseUrl() + "/api/v1/public/ping"), 1);
  EXPECT_EQ(logs->count("Network Request Failed: "), 0);
}

TEST_F(HttpClientTest, CallerKeysAreKeptAndClientLogFailuresAreNotReported) {
  backend.script("POST", "/api/v1/public/thing", 500, {{"message", "no"}}, 1);
  rest::RequestOptions o;
  o.method = "POST";
  o.path = "/api/v1/public/thing";
  o.headers.set("Idempotency-Key", "mine");
  EXPECT_THROW(runTask(client()->fetch(o)), RestException);
  EXPECT_EQ(backend.requests()[0]["headers"]["Idempotency-Key"], "mine");

  rest::RequestOptions logs;
  logs.method = "POST";
  logs.baseUrl = backend.baseUrl();
  logs.path = "/api/v1/private/client-logs/batch";
  HeaderInterceptor wrapper;
  runTask(wrapper.onError(rest::makeRestError(logs, HttpErrorType::connectionError, "down")));
  EXPECT_EQ(this->logs->count("[NO_REPORT] Network Request Failed: "), 1);
}

class ScriptedLinks : public NetworkLinkMonitor {
 public:
  QCoro::Task<LinkList> check() override {
    LinkList l{LinkKind::wifi};
    co_return l;
  }
  Stream<LinkList> changes() override { return controller.stream(); }
  StreamController<LinkList> controller;
};

TEST_F(HttpClientTest, TheClientFollowsTheMachinesConnectivity) {
  auto links = std::make_shared<ScriptedLinks>();
  container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
      appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
      networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
      networkClockProvider.overrideWithValue(&clock),
      networkLinkMonitorProvider.overrideWithValue(std::static_pointer_cast<NetworkLinkMonitor>(links))});
  runTask(readFuture(*container, appInfoProvider));
  container->read(networkConnectivityBridgeProvider);
  runTask(readFuture(*container, connectivityNotifierProvider));
  EXPECT_TRUE(container->read(networkConnectedProvider));
  links->controller.add(LinkList{LinkKind::none});
  settle();
  EXPECT_FALSE(container->read(networkConnectedProvider));
  EXPECT_THROW(runTask(client()->get("/api/v1/public/echo")), RestException);
  EXPECT_EQ(requestCount(), 0u);
  links->controller.add(LinkList{LinkKind::ethernet, LinkKind::vpn});
  settle();
  EXPECT_TRUE(container->read(networkConnectedProvider));
  EXPECT_EQ(runTask(client()->get("/api/v1/public/echo")).statusCode, 200);
}

TEST(NetworkSettingsTest, TheClientKeyIsABuildSettingOf64HexCharacters) {
  const auto settings = NetworkSettings::fromBuild(Environment::prod, QProcessEnvironment());
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(settings.clientKey).hasMatch());
  EXPECT_EQ(settings.clientKey, QStringLiteral(ZORVA_TEST_CLIENT_KEY));
  EXPECT_TRUE(settings.apiBaseUrl.startsWith("https://"));
}

// The process environment redirects only dev runs; outside dev the build's
// base URL must be https, whatever the environment says.
TEST(NetworkSettingsTest, TheEnvironmentRedirectsOnlyDevAndProdNeedsHttps) {
  const QString built = "https://api.example.test";
  const QString key(64, 'b');
  const QString otherKey(64, 'c');
  struct Case {
    Environment environment;
    QString buildBaseUrl;
    QString envBaseUrl;  // empty: not set
    QString envClientKey;
    QString expectedBaseUrl;  // empty: refused
    QString expectedKey;
  };
  const std::vector<Case> cases{
      {Environment::dev, built, "", "", built, key},
      {Environment::dev, built, "http://127.0.0.1:8080", otherKey, "http://127.0.0.1:8080", otherKey},
      {Environment::prod, built, "http://evil.example", otherKey, built, key},
      {Environment::prodMock, built, "https://evil.example", otherKey, built, key},
      {Environment::prod, "http://api.example.test", "", "", "", ""},
      {Environment::prodMock, "ftp://api.example.test", "", "", "", ""},
      {Environment::dev, built, "ftp://127.0.0.1", "", "", ""},
      {Environment::dev, built, "https://user:pw@127.0.0.1", "", "", ""},
      {Environment::dev, built, "", "NOT-HEX", "", ""},
      {Environment::prod, "not a url", "", "", "", ""},
  };
  for (const auto& c : cases) {
    QProcessEnvironment process;
    if (!c.envBaseUrl.isEmpty()) process.insert("ZORVA_API_BASE_URL", c.envBaseUrl);
    if (!c.envClientKey.isEmpty()) process.insert("ZORVA_CLIENT_KEY", c.envClientKey);
    const std::string label =
        (enumName(c.environment) + " " + c.buildBaseUrl + " " + c.envBaseUrl).toStdString();
    if (c.expectedBaseUrl.isEmpty()) {
      EXPECT_THROW(NetworkSettings::resolve(c.environment, c.buildBaseUrl, key, process),
                   std::invalid_argument)
          << label;
      continue;
    }
    const auto s = NetworkSettings::resolve(c.environment, c.buildBaseUrl, key, process);
    EXPECT_EQ(s.apiBaseUrl, c.expectedBaseUrl) << label;
    EXPECT_EQ(s.clientKey, c.expectedKey) << label;
  }
  try {
    NetworkSettings::resolve(Environment::prod, "http://api.example.test", key, QProcessEnvironment());
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The API base URL must be an https origin outside the dev environment.");
  }
}

}  // namespace
}  // namespace zorva::test

namespace zorva::test {
namespace {

// Answers are read whole, so a body past its limit ends the exchange with a
// failure that says so instead of filling memory: with a length the answer
// is refused from its headers, without one (chunked) once the bytes pass it.
TEST_F(HttpClientTest, BufferedBodiesPastTheirLimitFailClearly) {
  struct Case {
    int status;
    qint64 size;
    bool chunked;
    std::optional<qint64> refusedAt;
  };
  const std::vector<Case> cases{
      {404, rest::kErrorBodyLimit, false, std::nullopt},
      {404, rest::kErrorBodyLimit + 1, false, rest::kErrorBodyLimit},
      {404, rest::kErrorBodyLimit + 1, true, rest::kErrorBodyLimit},
      {200, rest::kErrorBodyLimit + 1, false, std::nullopt},
      {200, rest::kBodyLimit - 1, false, std::nullopt},
      {200, rest::kBodyLimit, false, std::nullopt},
      {200, rest::kBodyLimit, true, std::nullopt},
      {200, rest::kBodyLimit + 1, false, rest::kBodyLimit},
      {200, rest::kBodyLimit + 1, true, rest::kBodyLimit},
  };
  for (const auto& c : cases) {
    backend.reset();
    backend.scriptRaw({{"method", "POST"},
                       {"path", "/api/v1/public/thing"},
                       {"status", c.status},
                       {"body", "x"},
                       {"repeat", c.size},
                       {"chunked", c.chunked},
                       // Uncompressed: the body's size on the wire is its size.
                       {"headers", {{"Content-Type", "application/octet-stream"}}}});
    std::optional<rest::RestErrorPtr> failed;
    std::optional<RestResponse> answered;
    try {
      answered = runTask(client()->post("/api/v1/public/thing", "{}"));
    } catch (const RestException& e) {
      failed = e.error();
    }
    const std::string label =
        std::to_string(c.status) + "/" + std::to_string(c.size) + (c.chunked ? " chunked" : "");
    if (c.refusedAt) {
      ASSERT_TRUE(failed) << label;
      EXPECT_EQ((*failed)->message, QString("The response body exceeds %1 bytes").arg(*c.refusedAt)) << label;
      // Nothing of the body reaches the caller, not even as the failure's answer.
      EXPECT_FALSE((*failed)->fullResponse) << label;
    } else if (c.status == 200) {
      ASSERT_TRUE(answered) << label << " " << (failed ? (*failed)->message.toStdString() : "");
      EXPECT_EQ(answered->body.size(), c.size) << label;
    } else {
      ASSERT_TRUE(failed) << label;
      ASSERT_TRUE((*failed)->fullResponse) << label;
      EXPECT_EQ((*failed)->fullResponse->body.size(), c.size) << label;
    }
  }
  // A refused answer leaves the client usable for the next request.
  backend.reset();
  backend.script("POST", "/api/v1/public/thing", 200, {{"ok", true}});
  EXPECT_EQ(runTask(client()->post("/api/v1/public/thing", "{}")).statusCode, 200);
}

// A server that sends the headers of a 1000-byte success, 10 bytes of it,
// and closes the connection.
class CutBodyServer : public QTcpServer {
 public:
  CutBodyServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, request] {
          *request += socket->readAll();
          if (!request->contains("\r\n\r\n")) return;
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000\r\n\r\n0123456789");
          socket->disconnectFromHost();
        });
      }
    });
  }
};

TEST_F(HttpClientTest, ASuccessWhoseBodyBreaksOffFailsWithTheNetworkError) {
  CutBodyServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
      appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
      networkSettingsProvider.overrideWithValue(NetworkSettings{base, QString(64, 'a'), {}}),
      networkClockProvider.overrideWithValue(&clock)});

  std::optional<rest::RestErrorPtr> failed;
  std::optional<RestResponse> answered;
  try {
    answered = runTask(client()->post("/api/v1/public/thing", "{}"));
  } catch (const RestException& e) {
    failed = e.error();
  }
  ASSERT_FALSE(answered) << answered->body.size() << " bytes answered as a success";
  ASSERT_TRUE(failed);
  EXPECT_EQ((*failed)->type, HttpErrorType::connectionError);
  EXPECT_FALSE((*failed)->fullResponse);
}

// Answers every request with an event stream that never ends, and counts the
// connections the client closed.
class EndlessStreamServer : public QTcpServer {
 public:
  EndlessStreamServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
          ++closed;
          socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
          if (!socket->readAll().contains("\r\n\r\n")) return;
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n"
              "7\r\n: ping\n\r\n");
        });
      }
    });
  }
  int closed = 0;
};

// A client that reopens its stream again and again (every token refresh) must
// give each dropped stream's connection back: the host allows only a few at
// once, and once they are all held no stream opens any more.
TEST_F(HttpClientTest, ADroppedStreamClosesItsConnection) {
  EndlessStreamServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  rest::BaseOptions base;
  base.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  base.connectTimeout = Milliseconds(3000);
  rest::RestClient streams(base);
  constexpr int kStreams = 8;
  for (int i = 0; i < kStreams; ++i) {
    rest::RequestOptions o;
    o.path = QStringLiteral("/events");
    try {
      const rest::StreamedResponse opened = runTask(streams.openStream(std::move(o)));
      ASSERT_TRUE(opened.reply) << "stream " << i;
    } catch (const RestException& e) {
      FAIL() << "stream " << i << " did not open: " << e.error()->message.toStdString();
    }
  }
  EXPECT_TRUE(pumpUntil([&] { return server.closed == kStreams; }, 3000))
      << server.closed << " of " << kStreams << " connections closed";
}

}  // namespace
}  // namespace zorva::test
