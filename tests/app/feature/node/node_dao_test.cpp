/*
 * Tests the two DAOs for nodes and server configurations against a temporary database. Both
 * replace their table as a whole: a write removes what was there, and a write that fails leaves
 * the old rows. The tests read back through the DAOs, and use direct SQL to plant rows the DAOs
 * would not write or to look at the stored text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/database/server_config_obfuscation.h"
#include "feature/node/data/node_dao.h"
#include "feature/node/data/server_config_dao.h"
#include "node_test_support.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using test::sampleNode;
using test::sampleShadowsocks;

// The order of the members matters: `database` refers into `temp`, and both DAOs are built from
// it.
class NodeTables : public ::testing::Test {
 protected:
  test::TempDatabase temp;
  db::AppDatabase& database = temp.database;
  NodeDao nodes{database};
  ServerConfigDao servers{database};
};

TEST_F(NodeTables, NodesAreReplacedAsAWholeAndReadBackEqual) {
  const std::vector<NodeModel> written = {sampleNode(-1), sampleNode(2, NodeStatusColor::grey),
                                          sampleNode(5)};
  runTask(nodes.insertNodes(written));
  auto read = runTask(nodes.getNodeModels());
  // Sorting by id keeps the comparison free of the order in which rows come back.
  std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  EXPECT_EQ(read, written);

  runTask(nodes.insertNodes({sampleNode(9)}));
  EXPECT_EQ(runTask(nodes.getNodeModels()), std::vector<NodeModel>{sampleNode(9)});
  // An empty list is a valid replacement and empties the table.
  runTask(nodes.insertNodes({}));
  EXPECT_TRUE(runTask(nodes.getNodeModels()).empty());
}

// The second of two equal ids makes the write throw. The earlier row must still be there, so
// removing the old rows and adding the new ones have to succeed or fail together.
TEST_F(NodeTables, DuplicateIdsLeaveTheTablesAsTheyWere) {
  runTask(nodes.insertNodes({sampleNode(1)}));
  EXPECT_ANY_THROW(runTask(nodes.insertNodes({sampleNode(2), sampleNode(2)})));
  EXPECT_EQ(runTask(nodes.getNodeModels()), std::vector<NodeModel>{sampleNode(1)});

  runTask(servers.upsertAll({ServerModel(sampleShadowsocks(1)).toCompanion()}));
  EXPECT_ANY_THROW(runTask(servers.upsertAll(
      {ServerModel(sampleShadowsocks(3)).toCompanion(), ServerModel(sampleShadowsocks(3)).toCompanion()})));
  EXPECT_EQ(runTask(servers.getAll()), std::vector<ServerModel>{ServerModel(sampleShadowsocks(1))});
}

TEST_F(NodeTables, WatchEmitsOnceNowAndOncePerReplacement) {
  std::vector<std::vector<NodeModel>> seen;
  // The first value arrives during listen itself, as the next check shows without pumping. `seen`
  // is declared before the subscription, so it outlives the callback that refers to it.
  auto sub = nodes.watchNodeModels().listen([&](const std::vector<NodeModel>& v) { seen.push_back(v); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].empty());
  // Two rows but one emission: watchers hear of the replacement as a whole, not of each row or of
  // the table being emptied in between.
  runTask(nodes.insertNodes({sampleNode(1), sampleNode(2)}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].size(), 2u);
  runTask(nodes.clearAllNodes());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2].empty());
}

TEST_F(NodeTables, ARowWithAnUnknownTagFailsTheRead) {
  runTask(nodes.insertNodes({sampleNode(1)}));
  // Direct SQL is needed because a NodeModel can hold known tags only. The valid "netflix" in
  // front does not save the row.
  database.execute("UPDATE nodes SET tags = 'netflix,NETFLIX_X'");
  try {
    runTask(nodes.getNodeModels());
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown tag: NETFLIX_X");
  }
}

TEST_F(NodeTables, ServersReadBackThroughTheTableWithScrambledSecrets) {
  V2rayServer v;
  v.id = 7;
  v.nodeId = 7;
  v.address = "vless.example";
  v.port = 8443;
  v.authPayload = "uuid-secret";
  v.publicKey = "pk";
  v.shortId = "01";
  v.remoteDns = "8.8.8.8";
  UnsupportedProtocolServer u;
  u.id = 8;
  u.nodeId = 8;
  // Two servers share the secret "same" under different ids, which the comparison of the stored
  // column texts needs.
  const std::vector<ServerModel> written = {ServerModel(sampleShadowsocks(1, "same")),
                                            ServerModel(sampleShadowsocks(2, "same")), ServerModel(v),
                                            ServerModel(u)};
  std::vector<db::CachedServerConfigsCompanion> rows;
  for (const auto& s : written) rows.push_back(s.toCompanion());
  runTask(servers.upsertAll(rows));

  auto read = runTask(servers.getAll());
  std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.id() < b.id(); });
  EXPECT_EQ(read, written);
  // After sorting, the ids are 1, 2, 7 and 8, so index 2 is the V2ray server.
  EXPECT_EQ(read[2].remoteDns(), std::optional<QString>("8.8.8.8"));
  EXPECT_EQ(read[0].hosts(), sampleShadowsocks(1).hosts);

  // Goes past the DAO, because getAll gives the secrets back in readable form. Id 8 is the
  // unsupported server, for which no secret was set.
  SQLite::Statement q(database.connection(),
                      "SELECT auth_payload_obfuscated FROM cached_server_configs WHERE node_id IN (1, 2, 7)");
  std::vector<std::string> stored;
  while (q.executeStep()) stored.push_back(q.getColumn(0).getString());
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0], stored[1]) << "equal secrets give equal column texts";
  // "secret" is part of node 7's "uuid-secret", so storing that payload as it stands would be
  // found.
  for (const auto& s : stored) EXPECT_EQ(s.find("secret"), std::string::npos);

  runTask(servers.upsertAll({}));
  EXPECT_TRUE(runTask(servers.getAll()).empty());
}

// One valid row is stored beside the unknown one, to show that the read throws and does not return
// the readable part.
TEST_F(NodeTables, AnUnknownProtocolFailsTheWholeRead) {
  runTask(servers.upsertAll({ServerModel(sampleShadowsocks(1)).toCompanion()}));
  database.execute(
      "INSERT INTO cached_server_configs (node_id, protocol, address, port, auth_payload_obfuscated, "
      "extra_config_json) VALUES (2, 'trojan', 'h', 1, '', '{}')");
  EXPECT_THROW(runTask(servers.getAll()), std::invalid_argument);
}

}  // namespace
}  // namespace zorva
