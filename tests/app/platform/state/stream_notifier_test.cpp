#include <gtest/gtest.h>

#include "platform/state/identity_list.h"
#include "platform/state/state.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::settle;

// The source of each build, kept so a test can push into an old one.
struct FeedLog {
  std::vector<StreamController<int>> feeds;
  std::vector<std::shared_ptr<const bool>> superseded;
  int disposals = 0;
};
FeedLog* feedLog = nullptr;

const StateProvider<int> feedOffsetProvider("feedOffsetProvider", [](Ref) { return 0; });

struct Basket {
  int revision = 0;
  IdentityList<int> items;
  bool operator==(const Basket& o) const { return revision == o.revision && items.sameItems(o.items); }
};
const StateProvider<Basket> basketProvider("basketProvider", [](Ref) { return Basket{}; });

class Feed : public StreamNotifier<int> {
 public:
  Stream<int> build() override {
    offset = ref().watch(feedOffsetProvider);
    feedLog->superseded.push_back(superseded());
    ref().onDispose([] { ++feedLog->disposals; });
    feedLog->feeds.emplace_back(StreamKind::single);
    return feedLog->feeds.back().stream();
  }
  void startLoading() { setLoadingKeepingData(); }
  int offset = 0;
};
const StreamNotifierProvider<Feed> feedProvider("feedProvider");

class BasketWatcher : public StreamNotifier<int> {
 public:
  Stream<int> build() override {
    ++builds;
    const auto items = ref().watch(basketProvider.select([](const Basket& b) { return b.items; }));
    StreamController<int> c(StreamKind::latestValue);
    c.add(static_cast<int>(items.size()));
    return c.stream();
  }
  int builds = 0;
};
const StreamNotifierProvider<BasketWatcher> basketWatcherProvider("basketWatcherProvider");

class StreamNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { feedLog = &log; }
  void TearDown() override { feedLog = nullptr; }
  FeedLog log;
  ProviderContainer c;
};

TEST_F(StreamNotifierTest, EachBuildLoadsWithThePreviousDataAndDropsTheOldStream) {
  std::vector<AsyncValue<int>> seen;
  auto sub = c.listen(
      feedProvider, [&](const auto&, const AsyncValue<int>& v) { seen.push_back(v); }, true);
  ASSERT_EQ(log.feeds.size(), 1u);
  EXPECT_TRUE(c.read(feedProvider).isLoading());
  EXPECT_FALSE(c.read(feedProvider).hasValue());

  log.feeds[0].add(7);
  EXPECT_EQ(*c.read(feedProvider).valueOrNull(), 7);
  EXPECT_FALSE(c.read(feedProvider).isLoading());

  // A watched provider changes: a new build, loading, the 7 still shown.
  feedOffsetProvider.set(c, 1);
  settle();
  ASSERT_EQ(log.feeds.size(), 2u);
  EXPECT_TRUE(*log.superseded[0]);
  EXPECT_FALSE(*log.superseded[1]);
  EXPECT_EQ(log.disposals, 1);
  const auto reloading = c.read(feedProvider);
  EXPECT_TRUE(reloading.isLoading());
  ASSERT_TRUE(reloading.hasValue());
  EXPECT_EQ(*reloading.valueOrNull(), 7);

  // The first build's stream no longer reaches the state.
  log.feeds[0].add(99);
  EXPECT_TRUE(c.read(feedProvider).isLoading());
  log.feeds[1].add(8);
  EXPECT_EQ(*c.read(feedProvider).valueOrNull(), 8);

  // A loading state set by a member keeps the data; an error ends in the
  // error state with the last data kept.
  c.read(feedProvider.notifier())->startLoading();
  EXPECT_TRUE(c.read(feedProvider).isReloading());
  log.feeds[1].addError(std::runtime_error("table gone"));
  const auto failed = c.read(feedProvider);
  EXPECT_TRUE(failed.hasError());
  EXPECT_EQ(failed.errorOrNull()->message, "table gone");
  EXPECT_EQ(*failed.valueOrNull(), 8);

  // The last listener leaves: the build ends and its flag is set.
  sub.cancel();
  settle();
  EXPECT_TRUE(*log.superseded[1]);
  EXPECT_EQ(log.disposals, 2);
  EXPECT_FALSE(c.exists(feedProvider));
}

TEST_F(StreamNotifierTest, AFieldWatchedByIdentityRebuildsOnlyForANewList) {
  auto sub = c.listen(basketWatcherProvider, [](const auto&, const auto&) {});
  auto watcher = c.read(basketWatcherProvider.notifier());
  EXPECT_EQ(watcher->builds, 1);
  Basket b = c.read(basketProvider);

  // Another field changes, and an equal list is copied: no rebuild.
  b.revision = 1;
  basketProvider.set(c, b);
  settle();
  EXPECT_EQ(watcher->builds, 1);

  // An equal but new list (both empty) is a change of identity.
  b.items = IdentityList<int>();
  b.revision = 2;
  basketProvider.set(c, b);
  settle();
  EXPECT_EQ(watcher->builds, 2);

  b.items = b.items.appended({1, 2, 3});
  basketProvider.set(c, b);
  settle();
  EXPECT_EQ(watcher->builds, 3);
  EXPECT_EQ(*c.read(basketWatcherProvider).valueOrNull(), 3);

  const IdentityList<int> copy = b.items;
  EXPECT_TRUE(copy == b.items);
  EXPECT_FALSE(IdentityList<int>({1, 2, 3}) == b.items);
  EXPECT_TRUE(IdentityList<int>({1, 2, 3}).sameItems(b.items));
}

}  // namespace
}  // namespace zorva
