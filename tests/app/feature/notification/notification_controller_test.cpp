/*
 * Exercises the list controller and the pagination controller together against the test backend.
 * The list holds the first page of up to 50 records followed by the further pages of 25, so sizes
 * of 50, 75 and 80 tell which pages have arrived. A test signs in, sets up the backend with
 * control() and then calls open(), whose subscription keeps the list in use. Requests are told
 * apart by their query text, which separates a new fetch of page 1 from a further page.
 */
#include "feature/notification/presentation/controller/notification_controller.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "support/notification_test.h"

namespace zorva::test {
namespace {

const std::string kList = "/api/v1/private/notifications";

class NotificationControllerTest : public NotificationTest {
 protected:
  // Keeps the list controller alive as a view would.
  void open() {
    watch = container->listen(notificationControllerProvider, [](const auto&, const auto&) {});
    // A fatal failure here leaves only open(), not the calling test, which runs on with a list
    // that is still loading.
    ASSERT_TRUE(pumpUntil([&] { return !list().isLoading(); }));
  }
  AsyncValue<std::vector<NotificationModel>> list() {
    return container->read(notificationControllerProvider);
  }
  std::shared_ptr<NotificationController> controller() {
    return container->read(notificationControllerProvider.notifier());
  }
  std::shared_ptr<NotificationPaginationController> pages() {
    return container->read(notificationPaginationControllerProvider.notifier());
  }
  NotificationPaginationState paging() { return container->read(notificationPaginationControllerProvider); }
  // Gives 0 for an empty list and also when there is no value yet.
  std::size_t listSize() {
    const auto value = list();
    return value.valueOrNull() ? value.valueOrNull()->size() : 0;
  }
  int firstPageRequests() {
    const auto q = queriesOf("GET", kList);
    return static_cast<int>(std::count(q.begin(), q.end(), "page=1&size=50"));
  }

  Subscription watch;
};

// Of 80 records the first page takes 50, so hasMore has to be true once the list has loaded.
TEST_F(NotificationControllerTest, FirstOpenWithAnEmptyCacheWaitsForTheFetchAndTakesItsFlag) {
  signIn();
  control({{"count", 80}});
  open();
  EXPECT_EQ(listSize(), 50u);
  EXPECT_TRUE(paging().hasMore);
  EXPECT_EQ(firstPageRequests(), 1);
  EXPECT_TRUE(controller()->hasUnread());
}

TEST_F(NotificationControllerTest, FirstOpenWithACacheShowsTheStoredRowsAtOnceAndTheRefreshReplacesThem) {
  signIn();
  control({{"count", 3}});
  open();
  ASSERT_EQ(listSize(), 3u);
  // Closed and opened again while page 1 is held at the backend.
  watch.cancel();
  // Gives the controller that nobody watches any more time to go away, so that the next open()
  // starts a new one and page 1 is requested a second time.
  settle();
  control({{"count", 5}});
  backend.hold(kList);
  open();
  // Three rows, although the backend now has five: open() finished from the cache while the
  // request was still held.
  EXPECT_EQ(listSize(), 3u);
  ASSERT_TRUE(pumpUntil([&] { return firstPageRequests() == 2; }));
  EXPECT_EQ(listSize(), 3u);
  backend.hold(kList, false);
  EXPECT_TRUE(pumpUntil([&] { return listSize() == 5u; }));
  EXPECT_EQ(firstPageRequests(), 2);
}

// The first page of 50 covers pages 1 and 2 at a size of 25, so the first further page is page 3
// with records 51 to 75, and page 4 brings the last five, 76 to 80.
TEST_F(NotificationControllerTest, LoadMoreAsksPageThreeOnceAndNothingAfterTheEnd) {
  signIn();
  control({{"count", 80}, {"delayMs", 100}});
  open();
  // The controller is passed as a parameter, not captured. A coroutine copies its parameters into
  // its frame, while captures live in the temporary lambda, which is gone by the time the
  // coroutine resumes.
  auto a = Running<bool>([](std::shared_ptr<NotificationPaginationController> p) -> QCoro::Task<bool> {
    co_await p->loadMore();
    co_return true;
  }(pages()));
  auto b = Running<bool>([](std::shared_ptr<NotificationPaginationController> p) -> QCoro::Task<bool> {
    co_await p->loadMore();
    co_return true;
  }(pages()));
  // Both calls finish, yet page 3 was asked for once: the call that came during a load ends
  // without a request of its own.
  ASSERT_TRUE(a.waitDone() && b.waitDone());
  auto further = queriesOf("GET", kList);
  EXPECT_EQ(std::count(further.begin(), further.end(), "page=3&size=25"), 1);
  EXPECT_EQ(paging().page, 3);
  EXPECT_TRUE(paging().hasMore);
  ASSERT_TRUE(pumpUntil([&] { return listSize() == 75u; }));
  runTask(pages()->loadMore());
  EXPECT_EQ(paging().page, 4);
  EXPECT_FALSE(paging().hasMore);
  ASSERT_TRUE(pumpUntil([&] { return listSize() == 80u; }));
  const auto before = queriesOf("GET", kList).size();
  runTask(pages()->loadMore());
  // Waits 300 ms, well beyond the backend's delay of 100 ms, so that a stray request would have
  // shown up in the count.
  pumpUntil([] { return false; }, 300);
  EXPECT_EQ(queriesOf("GET", kList).size(), before);
  // Loading further pages never fetched page 1 again nor reset the flag.
  EXPECT_EQ(firstPageRequests(), 1);
  EXPECT_EQ(paging().page, 4);
}

TEST_F(NotificationControllerTest, APageArrivingAfterAResetIsDropped) {
  signIn();
  control({{"count", 80}});
  open();
  control({{"delayMs", 300}});
  auto loading = Running<bool>([](std::shared_ptr<NotificationPaginationController> p) -> QCoro::Task<bool> {
    co_await p->loadMore();
    co_return true;
  }(pages()));
  // The load must be under way before the reset, otherwise there would be no late page to drop.
  ASSERT_TRUE(pumpUntil([&] { return paging().isLoadingMore; }));
  pages()->reset();
  ASSERT_TRUE(loading.waitDone());
  // The late answer changed neither the page number nor the items: the state is still the default
  // one the reset left.
  EXPECT_EQ(paging(), NotificationPaginationState{});
  EXPECT_EQ(listSize(), 50u);
}

// Notification 60 lies on page 3, outside the first 50, so the mark has to reach the pagination
// controller's own items. In the joined list it sits at index 59.
TEST_F(NotificationControllerTest, AFurtherPageItemMarkedReadShowsAsReadInTheList) {
  signIn();
  control({{"count", 80}});
  open();
  runTask(pages()->loadMore());
  ASSERT_TRUE(pumpUntil([&] { return listSize() == 75u; }));
  storeUser(5);
  ASSERT_TRUE(runTask(controller()->markAsRead(60)).isSuccess());
  EXPECT_EQ(unreadCounter(), 4);
  const auto& items = paging().additionalItems;
  const auto it = std::find_if(items.begin(), items.end(), [](const auto& n) { return n.id == 60; });
  ASSERT_NE(it, items.end());
  EXPECT_TRUE(it->isRead);
  ASSERT_TRUE(pumpUntil([&] {
    const auto value = list();
    return value.valueOrNull() && value.valueOrNull()->at(59).isRead;
  }));
}

// The size goes from 75 to 50 when the refresh resets the further pages, and stays at 50, not 0,
// although the fetch fails.
TEST_F(NotificationControllerTest, PullToRefreshKeepsTheListWhileLoadingAndToastsAFailure) {
  signIn();
  control({{"count", 80}});
  open();
  runTask(pages()->loadMore());
  control({{"failGet", 500}});
  runTask(controller()->refresh());
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(logs->count("User refresh failed: ", LogLevel::error), 1);
  EXPECT_FALSE(list().isLoading());
  EXPECT_EQ(listSize(), 50u);  // the further pages went with the reset
  // The failure is switched off together with the new count, so that this refresh can succeed.
  control({{"failGet", 0}, {"count", 2}});
  runTask(controller()->refresh());
  ASSERT_TRUE(pumpUntil([&] { return listSize() == 2u; }));
  // Two records fit on the first page, so nothing is left to load.
  EXPECT_FALSE(paging().hasMore);
}

TEST_F(NotificationControllerTest, HasUnreadIsFalseForAnEmptyOrAllReadList) {
  signIn();
  control({{"count", 0}});
  open();
  EXPECT_FALSE(controller()->hasUnread());
  control({{"count", 2}, {"allRead", true}});
  runTask(controller()->refresh());
  ASSERT_TRUE(pumpUntil([&] { return listSize() == 2u; }));
  EXPECT_FALSE(controller()->hasUnread());
}

}  // namespace
}  // namespace zorva::test
