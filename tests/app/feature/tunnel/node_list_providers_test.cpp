/*
 * Checks how a stream of node results reaches nodeProvider and, through the country filter,
 * filteredNodeProvider. The test pushes results into a fake service's stream, lets the event loop
 * settle and then reads both providers. One container is used throughout, so each step builds on
 * the filter and the results of the steps before it.
 */
#include <gtest/gtest.h>

#include "core/error/app_failures.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "run_task.h"

namespace zorva {
namespace {

// Only the node list stream is used here.
class ListOnlyNodes : public NodeService {
 public:
  // This is no coroutine, so an unexpected call throws at once and not only when the task is
  // awaited.
  QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool) override { throw std::logic_error("unused"); }
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    throw std::logic_error("unused");
  }
  QCoro::Task<Result<Unit>> refresh(bool) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> refreshIfNeeded() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> clearSessionCache() override { co_return Success(Unit{}); }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return list.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() override { return {}; }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() override { return {}; }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    co_return Success(QStringLiteral("cn"));
  }

  // Public, so that the test can push results while the providers listen to the stream from
  // watchNodeList.
  StreamController<Result<std::vector<NodeModel>>> list{StreamKind::latestValue};
};

NodeModel node(std::int64_t id, const QString& country) {
  NodeModel n;
  n.id = id;
  n.countryCode = country;
  return n;
}

TEST(NodeListProvidersTest, CountryFilterIsExactAndFailuresBecomeErrors) {
  auto nodes = std::make_shared<ListOnlyNodes>();
  ProviderContainer c({nodeServiceProvider.overrideWithValue(std::static_pointer_cast<NodeService>(nodes))});
  // Both subscriptions live until the end of the test, so the providers stay in use while results
  // arrive.
  Subscription a = c.listen(nodeProvider, [](auto, auto) {});
  Subscription b = c.listen(filteredNodeProvider, [](auto, auto) {});
  nodes->list.add(Success(std::vector<NodeModel>{node(1, "JP"), node(2, "jp"), node(3, "US")}));
  test::settle();
  // No country has been chosen yet, so all three nodes pass.
  EXPECT_EQ(c.read(filteredNodeProvider).valueOrNull()->size(), 3u);

  // The comparison respects case: of "JP", "jp" and "US" only node 1 remains.
  c.read(countryFilterProvider.notifier())->set("JP");
  test::settle();
  const auto filtered = c.read(filteredNodeProvider);
  ASSERT_TRUE(filtered.hasValue());
  ASSERT_EQ(filtered.valueOrNull()->size(), 1u);
  EXPECT_EQ(filtered.valueOrNull()->at(0).id, 1);

  // The failure travels as an ordinary stream value, and the provider has to turn it into its
  // error state. The filtered provider must show the error too, not an empty list.
  nodes->list.add(Error<std::vector<NodeModel>>(InfraFailure::unexpected("db").clone()));
  test::settle();
  EXPECT_TRUE(c.read(nodeProvider).hasError());
  EXPECT_TRUE(c.read(filteredNodeProvider).hasError());
  // The stream stays usable after a failure, so a later success replaces the error.
  nodes->list.add(Success(std::vector<NodeModel>{node(4, "JP")}));
  test::settle();
  EXPECT_FALSE(c.read(nodeProvider).hasError());
  EXPECT_EQ(c.read(nodeProvider).valueOrNull()->size(), 1u);
}

}  // namespace
}  // namespace zorva
