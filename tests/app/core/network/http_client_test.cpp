#include <gtest/gtest.h>

#include "core/network/header_interceptor.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "fake_backend.h"
#include "network_test_support.h"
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

TEST_F(HttpClientTest, RetrySuccessAnswersTheCaller) {
  backend.script("GET", "/api/v1/public/ping", 503, {{"message", "down"}}, 1);
  backend.script("GET", "/api/v1/public/ping", 200, {{"ok", true}}, 1);
  Running<RestResponse> call(client()->get("/api/v1/public/ping"));
  ASSERT_TRUE(pumpUntil([&] { return clock.pendingTimers() == 1; }));
  clock.advance(Milliseconds(1000));
  ASSERT_TRUE(call.waitDone());
  ASSERT_FALSE(call.state->error);
  EXPECT_EQ(call.state->value->statusCode, 200);
  EXPECT_EQ(call.state->value->data.toMap().value("ok").toBool(), true);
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

}  // namespace
}  // namespace zorva::test
