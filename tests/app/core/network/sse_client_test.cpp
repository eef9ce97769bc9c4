#include "core/network/sse_client.h"
#include "session_fixture.h"

namespace zorva::test {
namespace {

TEST(SseLineDecoderTest, SplitsLinesAcrossPiecesAndRefusesMalformedUtf8) {
  struct Case {
    const char* name;
    std::vector<QByteArray> pieces;
    QStringList lines;
  };
  const std::vector<Case> cases{
      {"all three endings", {"a\nb\r\nc\rd\n"}, {"a", "b", "c", "d"}},
      {"CR LF split", {"a\r", "\nb\n"}, {"a", "b"}},
      {"CR then a line", {"a\r", "b\n"}, {"a", "b"}},
      {"character split", {"\xe6\x8c", "\x91\n"}, {QString::fromUtf8("挑")}},
      {"empty lines stay", {"\n\r\n"}, {"", ""}},
      {"unterminated rest at the end", {"a\nb"}, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SseLineDecoder d;
    QStringList got;
    for (const auto& p : c.pieces) got += d.feed(p);
    got += d.finish();
    EXPECT_EQ(got, c.lines) << c.name;
  }
  for (const QByteArray& bad : {QByteArray("\xc0\x80\n"), QByteArray("\xed\xa0\x80\n"), QByteArray("\xff\n"),
                                QByteArray("ok\x80"), QByteArray("\xf4\x90\x80\x80\n")}) {
    SseLineDecoder d;
    EXPECT_THROW(
        {
          d.feed(bad);
          d.finish();
        },
        MalformedUtf8Error)
        << bad.toHex().toStdString();
  }
}

TEST(SseLineDecoderTest, ALineThatNeverEndsIsRefused) {
  SseLineDecoder d;
  const QByteArray chunk(64 * 1024, 'a');
  EXPECT_THROW(
      {
        for (int i = 0; i < 17; ++i) d.feed(chunk);
      },
      SseLineTooLongError);
  SseLineDecoder ok;
  QByteArray line(SseLineDecoder::kMaxLineBytes - 1, 'b');
  EXPECT_EQ(ok.feed(line + "\n").size(), 1);
  // The limit holds when the whole line and its end come in one piece, as it
  // does when they come in many.
  QByteArray tooLong(SseLineDecoder::kMaxLineBytes + 1, 'c');
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SseLineDecoder one;
    EXPECT_THROW(one.feed("a\n" + tooLong + end), SseLineTooLongError) << end;
  }
  SseLineDecoder limit;
  EXPECT_EQ(limit.feed(QByteArray(SseLineDecoder::kMaxLineBytes, 'd') + "\n").size(), 1);
}

TEST(SseClientBackoffTest, DoublesFromTheBaseUpToTheCap) {
  struct Case {
    int baseMs;
    std::vector<int> waitsSeconds;  // for failure counts 1, 2, ...
  };
  const std::vector<Case> cases{
      {5000, {5, 10, 20, 40, 60, 60, 60, 60}},
      {10000, {10, 20, 40, 60, 60}},
      {120000, {120, 120, 120}},
      {1000, {1, 2, 4, 8, 16, 32, 60, 60}},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.waitsSeconds.size(); ++i) {
      EXPECT_EQ(SseClient::backoffDelay(Milliseconds(c.baseMs), static_cast<int>(i) + 1),
                Milliseconds(c.waitsSeconds[i] * 1000))
          << c.baseMs << " failure " << i + 1;
    }
  }
  EXPECT_EQ(durationText(Milliseconds(5000)), "0:00:05.000000");
  EXPECT_EQ(durationText(Milliseconds(3'723'004)), "1:02:03.004000");
}

TEST(SseEventTest, EqualityIgnoresTheTag) {
  EXPECT_EQ(SseEvent::ticket(3, "TICKET"), SseEvent::ticket(3, "other"));
  EXPECT_NE(SseEvent::ticket(3), SseEvent::ticket(4));
  EXPECT_EQ(qHash(SseEvent::unknown("x", "A")), qHash(SseEvent::unknown("x", "B")));
  EXPECT_EQ(SseEvent::ticket(12).toString(), "SseEvent.ticket(ticketId: 12)");
  EXPECT_EQ(SseEvent::unknown(std::nullopt).toJson(), QVariantMap({{"event", "unknown"}}));
}

class SseClientTest : public SessionFixture {
 protected:
  // Signs in with the token the backend accepts for the stream.
  void signInForStream(const nlohmann::json& sse = nlohmann::json::object()) {
    control({{"accessToken", "stream-token"}, {"sse", sse}});
    signIn("stream-token", "refresh-0");
  }
  std::shared_ptr<SseClient> sse() { return container->read(sseClientProvider); }
  int connections() {
    httplib::Client c("127.0.0.1", backend.port());
    auto r = c.Post("/__control/network", "{}", "application/json");
    return nlohmann::json::parse(r->body).value("sseConnections", 0);
  }
  bool connectedAfter(int n) {
    return pumpUntil([&] { return sse()->isConnected() && connections() >= n; });
  }
};

// A server's retry hint is honoured beyond the back-off's own cap: 120 s
// makes every wait 120 s.
TEST_F(SseClientTest, TheServersRetryHintIsHonouredBeyondTheBackOffCap) {
  signInForStream({{"lines", {"retry: 120000", "data: {\"event\":\"NOTIFICATION\"}"}}});
  std::vector<SseEvent> got;
  auto sub = sse()->events().listen([&](const SseEvent& e) { got.push_back(e); });
  ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(sse()->retryDelay(), Milliseconds(120'000));
  EXPECT_EQ(SseClient::backoffDelay(sse()->retryDelay(), 3), Milliseconds(120'000));
}

// Only a huge hint is cut, so that it cannot leave the client silent for days.
TEST_F(SseClientTest, AHugeRetryHintIsCutToTheCeiling) {
  signInForStream({{"lines", {"retry: 86400000000", "data: {\"event\":\"NOTIFICATION\"}"}}});
  std::vector<SseEvent> got;
  auto sub = sse()->events().listen([&](const SseEvent& e) { got.push_back(e); });
  ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
  EXPECT_EQ(sse()->retryDelay(), SseClient::kMaxRetryDelay);
  EXPECT_EQ(SseClient::kMaxRetryDelay, Milliseconds(3'600'000));
}

TEST_F(SseClientTest, DeliversEveryDataLineAsAnEvent) {
  signInForStream(
      {{"lines",
        {"data: {\"event\":\"NOTIFICATION\"}", "event: ignored", "id: 7", ": hello",
         "data:{\"event\":\"NOTIFICATION\"}", "data: {\"event\":\"TICKET\",\"ticketId\":12.7}",
         "data: {\"event\":\"TICKET\",\"ticketId\":\"12\"}", "data: {\"event\":\"MEMBERSHIP_CHANGED\"}",
         "data: {\"event\":\"PROMO\",\"x\":1}", "data: [1,2]", "data: not json", "retry: 0",
         "data: {\"event\":\"TICKET\",\"ticketId\":9007199254740993}"}},
       {"pingEveryMs", 100}});
  std::vector<SseEvent> got;
  auto sub = sse()->events().listen([&](const SseEvent& e) { got.push_back(e); });
  ASSERT_TRUE(pumpUntil([&] { return got.size() >= 8; }));
  const std::vector<SseEvent> expected{
      SseEvent::notification(),
      SseEvent::ticket(12),
      SseEvent::unknown(R"({"event":"TICKET","ticketId":"12"})"),
      SseEvent::membershipChanged(),
      SseEvent::unknown(R"({"event":"PROMO","x":1})", "PROMO"),
      SseEvent::unknown("[1,2]"),
      SseEvent::unknown("not json"),
      SseEvent::ticket(9007199254740993LL),
  };
  EXPECT_EQ(got, expected);
  EXPECT_EQ(got[2].tag, "unknown");
  EXPECT_EQ(got[4].tag, "PROMO");
  EXPECT_EQ(got[1].tag, "TICKET");
  // "retry: 0" cannot make a reconnect loop: one second at the least.
  EXPECT_EQ(sse()->retryDelay(), Milliseconds(1000));
  EXPECT_EQ(logs->count("SSE retry delay updated to: 0:00:01.000000"), 1);

  const auto requests = backend.requests();
  const auto& r = requests.back();
  EXPECT_EQ(r["path"], "/api/v1/private/events");
  EXPECT_EQ(r["headers"]["Accept"], "text/event-stream");
  EXPECT_EQ(r["headers"]["Cache-Control"], "no-cache");
  EXPECT_EQ(r["headers"]["X-Accel-Buffering"], "no");
  EXPECT_EQ(r["headers"]["X-Status-Key"], std::string(64, 'a'));
  EXPECT_EQ(r["headers"]["Authorization"], "Bearer stream-token");
  EXPECT_FALSE(r["headers"].value("x-trace-id", "").empty());
  EXPECT_EQ(logs->count("stream-token"), 0);
  EXPECT_EQ(connections(), 1);
}

TEST_F(SseClientTest, HeartbeatLossReconnectsAfterFiveSeconds) {
  signInForStream();  // the server never pings
  ASSERT_TRUE(connectedAfter(1));
  clock.advance(Milliseconds(44'999));
  settle();
  EXPECT_TRUE(sse()->isConnected());
  clock.advance(Milliseconds(1));
  settle();
  EXPECT_FALSE(sse()->isConnected());
  EXPECT_TRUE(sse()->reconnectPending());
  EXPECT_EQ(logs->count("SSE: 安排重连 (连续失败 1 次)，延迟 0:00:05.000000"), 1);
  clock.advance(Milliseconds(4'999));
  settle();
  EXPECT_EQ(connections(), 1);
  clock.advance(Milliseconds(1));
  ASSERT_TRUE(connectedAfter(2));
  EXPECT_EQ(sse()->consecutiveFailures(), 0);
}

TEST_F(SseClientTest, FailedConnectsBackOffByTheTable) {
  backend.script("GET", "/api/v1/private/events", 503, {{"message", "down"}}, 7);
  signInForStream();
  for (int seconds : {5, 10, 20, 40, 60, 60}) {
    ASSERT_TRUE(pumpUntil([&] { return sse()->reconnectPending(); })) << seconds;
    const int failures = sse()->consecutiveFailures();
    EXPECT_EQ(logs->count(QStringLiteral("(连续失败 %1 次)，延迟 ").arg(failures) +
                          durationText(Milliseconds(seconds * 1000))),
              1)
        << seconds;
    const int before = countRequests("GET", "/api/v1/private/events");
    clock.advance(Milliseconds(seconds * 1000 - 1));
    settle();
    EXPECT_EQ(countRequests("GET", "/api/v1/private/events"), before) << seconds;
    clock.advance(Milliseconds(1));
    ASSERT_TRUE(pumpUntil([&] { return sse()->consecutiveFailures() == failures + 1; })) << seconds;
  }
  // After the scripted failures the stream opens and the count goes back to zero.
  ASSERT_TRUE(pumpUntil([&] { return sse()->reconnectPending(); }));
  clock.advance(Milliseconds(60'000));
  ASSERT_TRUE(connectedAfter(1));
  EXPECT_EQ(sse()->consecutiveFailures(), 0);
}

TEST_F(SseClientTest, DropsAndCleanEndsReconnectAfterTheBackoff) {
  signInForStream();
  ASSERT_TRUE(connectedAfter(1));
  for (int round = 0; round < 2; ++round) {
    // The open stream ends when told, not after some real time.
    control({{"sseEnd", round == 0 ? "drop" : "close"}});
    ASSERT_TRUE(pumpUntil([&] { return sse()->reconnectPending(); })) << round;
    EXPECT_EQ(sse()->consecutiveFailures(), 1) << round;
    clock.advance(Milliseconds(5'000));
    ASSERT_TRUE(connectedAfter(round + 2)) << round;
  }
  // Each end is handled once. The clean end is one; a cut that comes after a
  // whole piece of the stream may reach the client as a clean end too (the
  // HTTP stack finishes a reply whose socket closed with nothing left to read).
  EXPECT_GE(logs->count("SSE done"), 1);
  EXPECT_EQ(logs->count("SSE done") + logs->count("SSE error"), 2);
}

TEST_F(SseClientTest, TriggersOpenAndCloseTheStream) {
  // Signed out: nothing is attempted.
  runTask(readFuture(*container, authNotifierProvider));
  control({{"accessToken", "stream-token"}});
  sse();
  settle();
  EXPECT_EQ(connections(), 0);

  // Signing in connects at once.
  signIn("stream-token", "refresh-0");
  ASSERT_TRUE(connectedAfter(1));

  // Losing the network closes it; its return connects at once.
  networkConnectedProvider.set(*container, false);
  settle();
  EXPECT_FALSE(sse()->isConnected());
  EXPECT_FALSE(sse()->reconnectPending());
  networkConnectedProvider.set(*container, true);
  ASSERT_TRUE(connectedAfter(2));
  EXPECT_EQ(logs->count("SSE: 网络恢复，重置退避计数并重连"), 1);

  // Paused: no attempt; resumed: at once.
  sse()->didChangeAppLifecycleState(AppLifecycleState::paused);
  EXPECT_FALSE(sse()->isConnected());
  sse()->connect();
  settle();
  EXPECT_EQ(connections(), 2);
  sse()->didChangeAppLifecycleState(AppLifecycleState::resumed);
  ASSERT_TRUE(connectedAfter(3));

  // Signing out closes it.
  auth()->setUnauthenticated(LogoutReason::manual);
  settle();
  EXPECT_FALSE(sse()->isConnected());
  EXPECT_FALSE(sse()->reconnectPending());
}

TEST_F(SseClientTest, A401RefreshesAndReconnectsAtOnce) {
  control({{"accessToken", "server-token"}});
  signIn("old-token", "refresh-0");
  sse();
  // The stream answers 401; the refresh stores the token the server accepts and the stream opens.
  ASSERT_TRUE(pumpUntil([&] { return sse()->isConnected(); }));
  EXPECT_EQ(countRequests("PATCH", "/api/v1/public/auth/sessions"), 1);
  EXPECT_EQ(connections(), 2);
  EXPECT_EQ(sse()->consecutiveFailures(), 0);
  EXPECT_FALSE(sse()->reconnectPending());
  EXPECT_EQ(logs->count("SSE: Token 刷新成功，重置退避计数并重连"), 1);
}

// A server that refuses every fresh token must not get a reconnect at network
// speed: from the second 401 in a row the waits follow the back-off.
TEST_F(SseClientTest, RepeatedA401sAfterRefreshesBackOff) {
  control({{"accessToken", "stream-token"}});
  backend.script("GET", "/api/v1/private/events", 401, {{"message", "no"}}, 4);
  signIn("stream-token", "refresh-0");
  sse();
  auto events = [&] { return countRequests("GET", "/api/v1/private/events"); };
  auto refreshes = [&] { return countRequests("PATCH", "/api/v1/public/auth/sessions"); };
  // The first 401: refreshed and re-sent at once.
  ASSERT_TRUE(pumpUntil([&] { return refreshes() == 2 && sse()->reconnectPending(); }));
  EXPECT_EQ(events(), 2);
  for (int seconds : {5, 10, 20}) {
    EXPECT_EQ(logs->count(QStringLiteral("，延迟 ") + durationText(Milliseconds(seconds * 1000))), 1)
        << seconds;
    const int before = events();
    clock.advance(Milliseconds(seconds * 1000 - 1));
    settle();
    EXPECT_EQ(events(), before) << seconds;
    clock.advance(Milliseconds(1));
    if (seconds == 20) break;
    ASSERT_TRUE(pumpUntil([&] { return events() == before + 1 && sse()->reconnectPending(); })) << seconds;
  }
  // The scripted refusals are used up: the stream opens and the counts start over.
  ASSERT_TRUE(connectedAfter(1));
  EXPECT_EQ(events(), 5);
  EXPECT_EQ(sse()->consecutiveFailures(), 0);
}

}  // namespace
}  // namespace zorva::test
