/*
 * Runs the node repository against a scripted HTTP backend, an SQLite database and a clock moved
 * by hand, and checks what reaches the tables, the memory and the country preference. A lines
 * answer fills two places: the nodes table, and cached_server_configs for the lines with a usable
 * server. Lookups by node id can then be answered from memory, with a refresh running behind them,
 * so the tests count requests as well as results and wait for background ones before counting
 * again. Stored rows outlive a container, so a restart is played by writing rows and then calling
 * makeContainer.
 */
#include <map>

#include "core/database/app_database_provider.h"
#include "core/network/auth_notifier.h"
#include "core/preferences/preferences.h"
#include "feature/node/data/node_repository_impl.h"
#include "feature/tunnel/data/node_failure.h"
#include "node_backend_fixture.h"
#include "node_test_support.h"

namespace zorva::test {
namespace {

// Reads the repository, database and preferences from the container on each call instead of
// keeping them, so the helpers also work after makeContainer has replaced it.
class NodeRepositoryTest : public NodeBackendTest {
 protected:
  std::shared_ptr<NodeRepository> repo() { return container->read(nodeRepositoryProvider); }
  db::AppDatabase& database() { return *container->read(db::appDatabaseProvider); }
  // Counts with plain SQL, independent of how the DAOs read rows. The table name is pasted in
  // because SQL parameters can stand only for values, so pass literal names.
  std::int64_t rows(const std::string& table) {
    SQLite::Statement s(database().connection(), "SELECT COUNT(*) FROM \"" + table + "\"");
    // COUNT(*) yields one row even for an empty table, so a single step is enough.
    s.executeStep();
    return s.getColumn(0).getInt64();
  }
  // Waits for the notifier's first value before setting the state, so that value can't arrive
  // later and replace it.
  void signIn() {
    runTask(readFuture(*container, authNotifierProvider));
    container->read(authNotifierProvider.notifier())->setAuthenticated();
  }
  std::vector<NodeModel> nodesInTable() { return NodeDao(database()).getNodeModelsNow(); }
  QString countryCode() { return container->read(Preferences::userCountryCode); }
  // Queues a 200 answer to be served the given number of times. A delay holds it back, so a test
  // can act while the request is under way.
  void scriptLines(const nlohmann::json& answer, int times = 1, int delayMs = 0) {
    backend.script("GET", "/api/v1/public/lines", 200, answer, times, delayMs);
  }
};

// Only the id varies, so nodes from one answer can be told apart by it alone.
nlohmann::json nodeJson(int id) {
  return {{"city", "C"},
          {"color", "GREEN"},
          {"countryCode", "DE"},
          {"countryName", "Germany"},
          {"id", id},
          {"latitude", "1"},
          {"lineType", "STANDARD"},
          {"longitude", "2"},
          {"name", "N"},
          {"subdivision", ""},
          {"tags", nlohmann::json::array()},
          {"userAvailableScore", 0}};
}

// The default cipher is one the parser accepts. Another one, such as aes-256-gcm, gives a config
// of the right shape that still isn't taken as Shadowsocks.
nlohmann::json ssConfig(const char* cipher = "2022-blake3-aes256-gcm") {
  return {{"encryption", cipher}, {"host", "h"}, {"password", "p"}, {"port", 1}, {"transportation", {"tcp"}}};
}

TEST_F(NodeRepositoryTest, StoresEveryLineAsANodeAndUsableLinesAsServers) {
  // The table is empty at this point, so the read waits for the backend instead of returning an
  // empty list.
  const auto nodes = runTask(repo()->getNodeList());
  ASSERT_EQ(nodes.size(), 5u);
  std::map<std::int64_t, NodeModel> byId;
  for (const auto& n : nodes) byId.emplace(n.id, n);
  // The fifth line stands at position 4, hence -(4 + 1) = -5.
  EXPECT_EQ(byId.count(-5), 1u) << "a line without an id gets -(position + 1)";
  EXPECT_EQ(byId.at(101).tags, (std::vector<NodeTag>{NodeTag::netflix, NodeTag::direct}));
  EXPECT_EQ(byId.at(102).tags, (std::vector<NodeTag>{NodeTag::chatGpt, NodeTag::relay}));
  EXPECT_EQ(byId.at(103).tags.back(), NodeTag::direct) << "no routeType reads as direct";
  EXPECT_EQ(nodesInTable().size(), 5u);
  EXPECT_EQ(rows("cached_server_configs"), 4) << "lines 101 to 104; none for the placeholder";
  EXPECT_EQ(countryCode(), "JP") << "stored as sent";
  EXPECT_EQ(linesRequests(), 1u);

  // The servers come from memory now, each as its variant.
  const ServerModel ss = runTask(repo()->getServerByNodeId(101, true));
  ASSERT_TRUE(ss.is<ShadowsocksServer>());
  // The lookup key is the line id 101, while the server keeps its own nodeId 11. A row stores just
  // one id and no name, so these two values also show that the answer itself was kept in memory.
  EXPECT_EQ(ss.nodeId(), 11);
  EXPECT_EQ(ss.name(), "Tokyo 1");
  EXPECT_EQ(ss.remoteDns(), std::optional<QString>("1.1.1.1"));
  EXPECT_EQ(ss.hosts().size(), 2u);
  EXPECT_TRUE(runTask(repo()->getServerByNodeId(102, true)).is<V2rayServer>());
  const ServerModel wg = runTask(repo()->getServerByNodeId(103, true));
  ASSERT_TRUE(wg.is<WireguardServer>());
  EXPECT_EQ(wg.address(), "127.0.0.1");
  EXPECT_EQ(wg.port(), 51820);
  const ServerModel other = runTask(repo()->getServerByNodeId(104, true));
  ASSERT_TRUE(other.is<UnsupportedProtocolServer>());
  EXPECT_EQ(other.address(), "127.0.0.1");
  EXPECT_EQ(other.port(), 8443);

  // Each answer from memory refreshes behind it.
  ASSERT_TRUE(pumpUntil([&] { return linesRequests() == 5; }));

  // A placeholder id is refused without a request.
  const auto failure = failureOf(repo()->getServerByNodeId(-5, true));
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->equals(NodeFailure::restricted()));
  // Gives a request wrongly started by the refused lookup time to show up in the count.
  settle();
  // One request for the list plus one behind each of the four lookups, 101 to 104.
  EXPECT_EQ(linesRequests(), 5u);
}

// A restricted answer is not a failed refresh: refresh() returns normally with the flag set, and
// the failure appears where a server is asked for.
TEST_F(NodeRepositoryTest, ARestrictedAnswerEmptiesTheCachedServers) {
  runTask(repo()->refresh());
  ASSERT_EQ(rows("cached_server_configs"), 4);
  setLinesMode("restricted");
  // With false the lookup asks the backend before answering, so it meets the new restricted mode
  // instead of the server remembered from the first refresh.
  const auto failure = failureOf(repo()->getServerByNodeId(101, false));
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->equals(NodeFailure::restricted()));
  EXPECT_EQ(rows("cached_server_configs"), 0);
  EXPECT_EQ(rows("nodes"), 5) << "every line stays a node";
  EXPECT_TRUE(runTask(repo()->refresh()).restricted);
  setLinesMode("normal");
  EXPECT_FALSE(failureOf(repo()->getServerByNodeId(101, false)));
}

// Age is measured on the fixture's clock, so the boundary can be hit exactly and without waiting.
TEST_F(NodeRepositoryTest, ARefreshWithin300SecondsOfTheSameSessionIsSkipped) {
  runTask(repo()->refreshIfNeeded());
  EXPECT_EQ(linesRequests(), 1u);
  clock.advance(Milliseconds(299'000));
  runTask(repo()->refreshIfNeeded());
  EXPECT_EQ(linesRequests(), 1u);
  EXPECT_EQ(logs->count("Skipping refresh: too soon since last refresh"), 1);
  // 299,000 + 1,000 ms makes the answer exactly 300 seconds old, which already counts as old
  // enough.
  clock.advance(Milliseconds(1'000));
  runTask(repo()->refreshIfNeeded());
  EXPECT_EQ(linesRequests(), 2u);

  // The clock isn't advanced again, so the requests from here on come from session or cache state,
  // not from age.
  signIn();
  runTask(repo()->refreshIfNeeded());
  EXPECT_EQ(linesRequests(), 3u) << "a new session is not bound by the old answer";
  EXPECT_EQ(runTask(repo()->fetchAndUpdateUserCountryCode()), "JP");
  EXPECT_EQ(linesRequests(), 3u);

  runTask(repo()->clearSessionCache());
  runTask(repo()->refreshIfNeeded());
  EXPECT_EQ(linesRequests(), 4u);
  runTask(repo()->refresh());
  EXPECT_EQ(linesRequests(), 5u) << "a forced refresh ignores the time";
}

// Node 9 and the country code are the witnesses: if the late answer were stored, node 1 would be
// in the table and the preference would no longer be "cn".
TEST_F(NodeRepositoryTest, AnAnswerFetchedForAnEndedSessionIsDiscarded) {
  runTask(NodeDao(database()).insertNodes({sampleNode(9)}));
  // The 400 ms delay leaves time to sign in before the answer arrives. The extra braces around the
  // line make "lines" an array holding one object.
  scriptLines({{"hosts", nlohmann::json::array()},
               {"lines", {{{"lineId", 1}, {"node", nodeJson(1)}}}},
               {"clientIpInfo", {{"ip", "x"}, {"country", {{"isoCode", "de"}}}}},
               {"restricted", false}},
              1, 400);
  Running<NodeRefreshResult> call(repo()->refresh());
  // The request has to be out before the sign-in. Otherwise the call could begin under the new
  // session, and its answer would be valid.
  ASSERT_TRUE(pumpUntil([&] { return linesRequests() == 1; }));
  signIn();
  ASSERT_TRUE(call.waitDone());
  ASSERT_TRUE(call.state->error);
  // The error is held as an exception pointer, so it must be rethrown to look at the failure
  // inside.
  try {
    std::rethrow_exception(call.state->error);
  } catch (const FailureException& e) {
    EXPECT_TRUE(e.failure()->toString().contains("Discarded nodes from a stale auth session."))
        << e.failure()->toString().toStdString();
  }
  EXPECT_EQ(nodesInTable(), std::vector<NodeModel>{sampleNode(9)});
  EXPECT_EQ(countryCode(), "cn") << "the preference is left as it was";
}

// Each line tests one reason: 1 names VLESS but carries a Shadowsocks config, 2 has a cipher that
// isn't accepted, 3 fits, the fourth has id 0, and 5 has an unknown protocol. All five become
// nodes, but only two leave a server.
TEST_F(NodeRepositoryTest, ServersThatDoNotFitTheirLineAreSkippedAndLogged) {
  // Scripted twice, so a request sent by the lookups further down meets the same lines as the
  // first refresh.
  scriptLines(
      {{"hosts", nlohmann::json::array()},
       {"lines",
        {{{"lineId", 1}, {"protocol", "VLESS"}, {"protocolConfig", ssConfig()}, {"node", nodeJson(1)}},
         {{"lineId", 2},
          {"protocol", "SHADOWSOCKS"},
          {"protocolConfig", ssConfig("aes-256-gcm")},
          {"node", nodeJson(2)}},
         {{"lineId", 3}, {"protocol", "SHADOWSOCKS"}, {"protocolConfig", ssConfig()}, {"node", nodeJson(3)}},
         {{"lineId", 0}, {"protocol", "SHADOWSOCKS"}, {"protocolConfig", ssConfig()}, {"node", nodeJson(4)}},
         {{"lineId", 5}, {"protocol", "UNKNOWN"}, {"protocolConfig", {{"x", 1}}}, {"node", nodeJson(5)}}}},
       {"restricted", false}},
      2);
  runTask(repo()->refresh());
  EXPECT_EQ(rows("nodes"), 5);
  EXPECT_EQ(rows("cached_server_configs"), 2) << "lines 3 and 5";
  EXPECT_EQ(countryCode(), "cn") << "no client address information";
  int mismatch = 0;
  int cipher = 0;
  // contains() adds 0 or 1, so a total of 1 rules out both a missing message and a repeated one.
  for (const auto& r : logs->records) {
    if (r.message == "Failed to parse server for lineId=1") {
      mismatch += r.error.text().contains("Invalid protocol: expected VLESS but got Shadowsocks");
    }
    if (r.message == "Failed to parse server for lineId=2") {
      cipher += r.error.text().contains("Invalid protocol: expected Shadowsocks but got unsupported config");
    }
  }
  EXPECT_EQ(mismatch, 1);
  EXPECT_EQ(cipher, 1) << "an unknown cipher fails the line's server as the cache refuses it";

  const ServerModel empty = runTask(repo()->getServerByNodeId(5, true));
  EXPECT_TRUE(empty.is<UnsupportedProtocolServer>());
  EXPECT_EQ(empty.address(), "");
  EXPECT_EQ(empty.port(), 0);

  // Id 0 fails as not found, although the fourth line carries it. A negative id is refused as
  // restricted instead.
  const auto notFound = failureOf(repo()->getServerByNodeId(0, false));
  ASSERT_TRUE(notFound);
  EXPECT_TRUE(notFound->toString().contains("Line not found for lineId 0"))
      << notFound->toString().toStdString();
}

TEST_F(NodeRepositoryTest, PreloadedServersAnswerAtOnceAndRefreshBehind) {
  // An earlier run left rows behind.
  runTask(ServerConfigDao(database()).upsertAll({ServerModel(sampleShadowsocks(101, "old")).toCompanion()}));
  makeContainer();
  // Reading the provider builds the repository and with it starts the preload. settle() lets that
  // finish before the lookup.
  auto repository = repo();
  settle();
  EXPECT_EQ(logs->count("Preloaded 1 server configs from DB"), 1);
  const ServerModel s = runTask(repository->getServerByNodeId(101, true));
  // "old" is the secret of the stored row, so it tells which copy answered.
  EXPECT_EQ(s.authPayload(), "old");
  EXPECT_EQ(linesRequests(), 0u) << "answered from memory";
  ASSERT_TRUE(pumpUntil([&] { return linesRequests() == 1; }));
  // The condition never holds, so this just runs the event loop until the limit of 200 is used up.
  // A counted request doesn't mean that its answer has been stored yet.
  pumpUntil([] { return false; }, 200);
  EXPECT_NE(runTask(repository->getServerByNodeId(101, true)).authPayload(), "old") << "the answer replaced it";
  pumpUntil([] { return false; }, 200);

  runTask(repository->clearSessionCache());
  // The wait above lets the previous lookup's background request be counted first; arriving later,
  // it would spoil the comparison with before + 1.
  const std::size_t before = linesRequests();
  runTask(repository->getServerByNodeId(101, true));
  EXPECT_EQ(linesRequests(), before + 1) << "after clearing, the cache is not trusted";
}

TEST_F(NodeRepositoryTest, APreloadThatCannotReadTheRowsLeavesTheMemoryEmpty) {
  // Written as SQL because a row made from a ServerModel would name a protocol that can be read
  // back.
  database().execute(
      "INSERT INTO cached_server_configs (node_id, protocol, address, port, auth_payload_obfuscated, "
      "extra_config_json) VALUES (101, 'trojan', 'h', 1, '', '{}')");
  makeContainer();
  auto repository = repo();
  settle();
  EXPECT_EQ(logs->count("preload server configs Failed"), 1);
  // Memory is allowed here but holds nothing, so the lookup goes to the backend. The failed
  // preload is logged and doesn't break later calls.
  runTask(repository->getServerByNodeId(101, true));
  EXPECT_EQ(linesRequests(), 1u);
}

TEST_F(NodeRepositoryTest, ConcurrentListReadsOnAnEmptyTableShareOneRequest) {
  Running<std::vector<NodeModel>> a(repo()->getNodeList());
  Running<std::vector<NodeModel>> b(repo()->getNodeList());
  ASSERT_TRUE(a.waitDone());
  ASSERT_TRUE(b.waitDone());
  ASSERT_FALSE(a.state->error);
  ASSERT_FALSE(b.state->error);
  EXPECT_EQ(a.state->value->size(), 5u);
  EXPECT_EQ(b.state->value->size(), 5u);
  EXPECT_EQ(linesRequests(), 1u);
  // Shows how the second read was saved: it waited for the lock, then found the first read's
  // refresh done and dropped its own.
  EXPECT_EQ(logs->count("Skipping refresh inside lock: already refreshed while waiting"), 1);

  // With rows stored, the list answers at once and refreshes behind.
  EXPECT_EQ(runTask(repo()->getNodeList()).size(), 5u);
  ASSERT_TRUE(pumpUntil([&] { return linesRequests() == 2; }));
}

TEST_F(NodeRepositoryTest, FailuresOfTheLinesCall) {
  setLinesMode("malformed");
  const auto unreadable = failureOf(repo()->refresh());
  ASSERT_TRUE(unreadable);
  EXPECT_TRUE(unreadable->toString().startsWith("InfraFailure.unexpected"))
      << unreadable->toString().toStdString();
  // The unreadable answer is logged under the storing step, and the caller still receives the
  // failure.
  EXPECT_EQ(logs->count("insert nodes Failed"), 1);

  setLinesMode("normal");
  backend.script("GET", "/api/v1/public/lines", 404, {{"message", "gone"}});
  const auto http = failureOf(repo()->refresh());
  ASSERT_TRUE(http);
  EXPECT_TRUE(http->toString().contains("404")) << http->toString().toStdString();

  // Neither failure sticks: the next list read succeeds.
  const auto empty = failureOf(repo()->getNodeList());
  EXPECT_FALSE(empty);
}

TEST_F(NodeRepositoryTest, WatchEmitsTheNodeListOnEveryStore) {
  std::vector<std::size_t> sizes;
  auto sub =
      repo()->watchNodeList().listen([&](const std::vector<NodeModel>& v) { sizes.push_back(v.size()); });
  runTask(repo()->refresh());
  setLinesMode("empty");
  runTask(repo()->refresh());
  // The first 0 is the empty table, delivered on subscribing. Each store then adds one list: 5
  // nodes, then 0, because an empty answer also removes the old rows.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 5, 0}));
}

// A text is split only if it has a host before the colon and a number after it; otherwise the
// whole text becomes the host, with port 0. Brackets around an IPv6 address are dropped, and its
// inner colons don't split it.
TEST(ParseEndpoint, HostAndPortOfAnEndpointText) {
  struct Case {
    QString text;
    Endpoint expected;
  };
  const Case cases[] = {
      {"[2001:db8::1]:51820", {"2001:db8::1", 51820}},
      {"198.51.100.4:abc", {"198.51.100.4:abc", 0}},
      {":51820", {":51820", 0}},
      {"198.51.100.4", {"198.51.100.4", 0}},
      {"203.0.113.7:8443", {"203.0.113.7", 8443}},
      {"vpn.example:443", {"vpn.example", 443}},
      {"", {"", 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseEndpoint(c.text), c.expected) << c.text.toStdString();
}

}  // namespace
}  // namespace zorva::test
