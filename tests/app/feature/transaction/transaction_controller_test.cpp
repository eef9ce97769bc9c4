/*
 * Checks how the transaction list is pieced together from a first page and further pages, against
 * a scripted backend. The first page of 50 reaches the controller through the local table; further
 * pages of 25 are held in the pagination state and appended behind those rows. Each test seeds the
 * backend before it opens the controller, then compares the shown ids, the pagination state and
 * the queries sent. The kept subscription holds the controller open while its results arrive.
 */
#include "feature/transaction/presentation/transaction_controller.h"
#include "../membership/support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

const char* const kOrderListPath = "/api/v1/private/transactions";

class TransactionControllerTest : public MembershipTest {
 protected:
  void open() { kept = keep(transactionControllerProvider); }
  AsyncValue<std::vector<TransactionModel>> orders() {
    return container->read(transactionControllerProvider);
  }
  bool showsData() {
    const auto o = orders();
    return !o.isLoading() && o.hasValue();
  }
  std::vector<std::int64_t> shownIds() {
    const auto o = orders();
    return o.hasValue() ? idsOf(*o.valueOrNull()) : std::vector<std::int64_t>{};
  }
  std::shared_ptr<TransactionPaginationController> pagination() {
    return container->read(transactionPaginationControllerProvider.notifier());
  }
  TransactionPaginationState pages() { return container->read(transactionPaginationControllerProvider); }
  std::shared_ptr<TransactionController> controller() {
    return container->read(transactionControllerProvider.notifier());
  }
  std::size_t firstPageRequests() {
    std::size_t n = 0;
    // Compares the whole query text, so a change in the order of the parameters would count the
    // request as a further page.
    for (const auto& q : queriesOf("GET", kOrderListPath)) n += q == "page=1&size=50" ? 1 : 0;
    return n;
  }
  std::vector<std::string> furtherPageRequests() {
    std::vector<std::string> out;
    for (const auto& q : queriesOf("GET", kOrderListPath)) {
      if (q != "page=1&size=50") out.push_back(q);
    }
    return out;
  }
  // Takes the pointer by value: the coroutine frame then owns a share of the controller while it
  // waits.
  static QCoro::Task<Unit> loadMoreOf(std::shared_ptr<TransactionPaginationController> p) {
    co_await p->loadMore();
    co_return Unit{};
  }
  void loadMore() {
    Running<Unit> load(loadMoreOf(pagination()));
    ASSERT_TRUE(load.waitDone());
  }
  void openWithSixtyOrders() {
    setMembership({{"seedTransactions", 60}});
    EXPECT_TRUE(pages().hasMore);
    open();
    ASSERT_TRUE(pumpUntil([&] { return showsData(); }));
    // A page of 50 out of 60 orders holds the highest ids, 11 to 60; ids 10 to 1 are left for
    // further pages.
    ASSERT_EQ(shownIds(), idRange(11, 60));
    ASSERT_TRUE(pumpUntil([&] { return pages().hasMore; }));
  }

  Subscription kept;
};

TEST_F(TransactionControllerTest, FurtherPagesMergeAfterTheTableAndNothingLoadsPastTheEnd) {
  // A fatal assertion in a helper returns from that helper alone; this wrapper makes it end the
  // test too.
  ASSERT_NO_FATAL_FAILURE(openWithSixtyOrders());
  EXPECT_EQ(firstPageRequests(), 1u);

  // A failed page is logged, shows nothing, and is asked for again.
  backend.script("GET", kOrderListPath, 500, {{"message", "down"}});
  loadMore();
  EXPECT_EQ(logs->count("Failed to load more transactions: "), 1);
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(pages().page, 2);

  Running<Unit> a(loadMoreOf(pagination()));
  loadMore();  // finds the page loading: sends nothing
  ASSERT_TRUE(a.waitDone());
  // The failure left the page at 2, so page 3 is asked for again. A third entry would mean that
  // the overlapping call was sent too.
  EXPECT_EQ(furtherPageRequests(), (std::vector<std::string>{"page=3&size=25", "page=3&size=25"}));
  ASSERT_TRUE(pumpUntil([&] { return shownIds().size() == 60; }));
  std::vector<std::int64_t> expected = idRange(11, 60);
  for (auto id : idRange(10, 1)) expected.push_back(id);
  EXPECT_EQ(shownIds(), expected);
  EXPECT_FALSE(pages().hasMore);

  for (int i = 0; i < 20; ++i) loadMore();
  settle();
  EXPECT_EQ(furtherPageRequests().size(), 2u);
  EXPECT_EQ(firstPageRequests(), 1u);
  EXPECT_FALSE(pages().hasMore);
}

TEST_F(TransactionControllerTest, ALatePageAfterAResetIsDroppedAndAFailedRefreshShowsTheRows) {
  ASSERT_NO_FATAL_FAILURE(openWithSixtyOrders());
  // The reply is empty and arrives after reset(). The checks below expect the starting state: page
  // 2, more to come, nothing appended.
  backend.script("GET", kOrderListPath, 200, pageJson(json::array(), false, 3, 25), 1, 300);
  Running<Unit> late(loadMoreOf(pagination()));
  pagination()->reset();
  ASSERT_TRUE(late.waitDone());
  settle();
  EXPECT_EQ(pages().page, 2);
  EXPECT_TRUE(pages().hasMore);
  EXPECT_TRUE(pages().additionalItems.empty());

  backend.script("GET", kOrderListPath, 500, {{"message", "down"}});
  const auto result = runTask(controller()->refresh());
  EXPECT_TRUE(result.isError());
  EXPECT_TRUE(showsData());
  EXPECT_EQ(shownIds(), idRange(11, 60));

  // A successful refresh: loading until the table emits, then the new rows.
  setMembership({{"seedTransactions", 70}});
  ASSERT_TRUE(runTask(controller()->refresh()).isSuccess());
  // The refresh can succeed before the table has emitted, so the rows are waited for. With 70
  // orders the first page is 21 to 70.
  ASSERT_TRUE(pumpUntil([&] { return showsData() && shownIds() == idRange(21, 70); }));
  const auto byId = runTask(controller()->getTransactionById(70));
  ASSERT_TRUE(byId.isSuccess());
  EXPECT_EQ(byId.value().id, 70);
}

}  // namespace
}  // namespace zorva::test
