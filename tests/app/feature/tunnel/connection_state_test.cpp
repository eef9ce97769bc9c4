/*
 * Tests ConnectionState as a plain value, with no container or event loop. One test runs a table
 * of node, status and refresh combinations through the header's loading flag; the other checks
 * copying, equality, hashing and the exact printed text. Both build a state with initial() and
 * then vary it through copyWith().
 */
#include <gtest/gtest.h>

#include "feature/tunnel/presentation/connection_state.h"

namespace zorva {
namespace {

NodeModel node(std::int64_t id, NodeStatusColor color = NodeStatusColor::green) {
  NodeModel n;
  n.id = id;
  n.name = "Tokyo 1";
  n.color = color;
  return n;
}

TEST(ConnectionStateTest, HeaderLoadingOnlyWhileRefreshingAnUnusableNodeAndNotConnected) {
  struct Case {
    NodeModel node;
    CoreStatus status;
    bool refreshing;
    bool loading;
  };
  // Id 0 and a grey node each count as unusable, so the grey row loads even with id 5. The second
  // row differs from the first only in being connected, which is enough to turn loading off.
  const std::vector<Case> cases{
      {node(0), CoreStatus::disconnected, true, true},
      {node(0), CoreStatus::connected, true, false},
      {node(0), CoreStatus::disconnected, false, false},
      {node(5, NodeStatusColor::grey), CoreStatus::connecting, true, true},
      {node(5), CoreStatus::disconnected, true, false},
  };
  for (const Case& c : cases) {
    const auto s = ConnectionState::initial(c.node, false, c.status).copyWith({.isRefreshing = c.refreshing});
    EXPECT_EQ(s.shouldShowHeaderLoading(), c.loading) << s.toString().toStdString();
  }
}

TEST(ConnectionStateTest, CopyWithEqualityAndText) {
  const auto a = ConnectionState::initial(node(3), true, CoreStatus::connected);
  const auto b = a.copyWith({.isNodeSwitching = true});
  EXPECT_TRUE(b.isNodeSwitching);
  EXPECT_EQ(b.activeNode, a.activeNode);
  EXPECT_NE(a, b);
  // Setting the changed field back must restore equality and also the hash, since equal states
  // have to hash alike.
  EXPECT_EQ(a, b.copyWith({.isNodeSwitching = false}));
  EXPECT_EQ(a.hashCode(), b.copyWith({.isNodeSwitching = false}).hashCode());
  EXPECT_EQ(a.toString(),
            "ConnectionState(activeNode: " + node(3).toString() +
                ", globalMode: true, connectionStatus: CoreStatus.connected, isNodeSwitching: false, "
                "isGlobalModeSwitching: false, isRefreshing: false)");
}

}  // namespace
}  // namespace zorva
