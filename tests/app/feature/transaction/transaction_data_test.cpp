/*
 * Follows an order from its wire form to the local table and back out through the service. The
 * first test covers the record itself: which JSON is refused, which keys are written, and how it
 * becomes a row change set. The repository tests then run the service against a scripted backend,
 * where a refresh replaces the stored first page, further pages and single lookups leave the table
 * alone, and overlapping refreshes queue up. They compare the stored ids with the requests sent,
 * since either one alone could hide a needless fetch or write.
 */
#include "../membership/support/membership_test.h"
#include "feature/transaction/data/transaction_service.h"

namespace zorva::test {
namespace {

using nlohmann::json;

const char* const kOrdersPath = "/api/v1/private/transactions";

// A readable order with thirteen keys and none of the optional ones. Tests change one key at a
// time, so a refusal can be traced to that key; the key count also feeds the size check on the
// written form.
json orderJson(int id) {
  return {{"id", id},
          {"userId", 42},
          {"membershipTypeName", "PREMIUM_Y1"},
          {"membershipTypePriceCents", 5856},
          {"priceCents", 5856},
          {"currency", "USD"},
          {"paymentStatus", "PAID"},
          {"paymentProvider", "STRIPE"},
          {"subscription", true},
          {"isFirstPayment", false},
          {"refundedAmountCents", 0},
          {"createdAt", "2024-03-01T10:00:00Z"},
          {"updatedAt", "2024-03-01T10:05:00Z"}};
}

TEST(TransactionRecordsTest, StrictReadersAndOptionalKeysOnlyWhenPresent) {
  struct Case {
    const char* name;
    const char* key;
    json value;  // null removes the key
    bool readable;
  };
  // The first four orders must be readable, the rest must throw. Enum texts, flags, times and ids
  // are read strictly, while a fractional amount is accepted.
  const std::vector<Case> cases{
      {"cents as fraction", "priceCents", 5856.7, true},
      {"optional id null", "upgradedFromTransactionId", nullptr, true},
      {"canceled reason known", "canceledReason", "REFUNDED", true},
      {"paid time", "paidAt", "2024-03-01T10:01:00Z", true},
      {"unknown currency", "currency", "EUR", false},
      {"unknown reason", "canceledReason", "LOST", false},
      {"flag as number", "subscription", 1, false},
      {"missing updatedAt", "updatedAt", nullptr, false},
      {"bad paid time", "paidAt", "soon", false},
      {"provider id not a text", "providerTransactionId", 7, false},
  };
  for (const auto& c : cases) {
    json j = orderJson(9);
    // A null in the table means that the key is erased, so "missing updatedAt" reads an order with
    // twelve keys.
    if (c.value.is_null()) {
      j.erase(c.key);
    } else {
      j[c.key] = c.value;
    }
    if (c.readable) {
      EXPECT_NO_THROW(TransactionDto::fromJson(j)) << c.name;
    } else {
      EXPECT_THROW(TransactionDto::fromJson(j), std::invalid_argument) << c.name;
    }
  }
  json fractional = orderJson(9);
  fractional["priceCents"] = 5856.7;
  // The fraction is cut off, not rounded: 5856.7 gives 5856, where rounding would give 5857.
  EXPECT_EQ(TransactionDto::fromJson(fractional).priceCents, 5856);

  json full = orderJson(9);
  full["canceledReason"] = "SUSPENDED";
  full["membershipBalanceChangeId"] = 77;
  const auto dto = TransactionDto::fromJson(full);
  const auto written = dto.toJson();
  EXPECT_EQ(written["canceledReason"], "SUSPENDED");
  EXPECT_EQ(written["membershipBalanceChangeId"], 77);
  for (const char* absent :
       {"providerTransactionId", "providerSubscriptionId", "refundBalanceChangeId", "canceledAt", "paidAt",
        "upgradedFromTransactionId", "upgradedToTransactionId"}) {
    EXPECT_FALSE(written.contains(absent)) << absent;
  }
  // Thirteen base keys plus the two set above make 15, so no unset optional key was written under
  // another name or as null.
  EXPECT_EQ(written.size(), 15u);
  // Goes through text, not just the JSON object, so number and time formats must survive the trip
  // as well.
  EXPECT_EQ(TransactionDto::fromJson(json::parse(written.dump())), dto);

  // Model, row change set and row: field for field.
  const auto model = TransactionModel::fromTransactionDto(dto);
  const auto companion = model.toCompanion();
  EXPECT_EQ(companion.isSubscription, db::Value<bool>(true));
  EXPECT_EQ(companion.canceledReason,
            db::Value<std::optional<db::CanceledReason>>(db::CanceledReason::suspended));
  // Absent differs from a set value: the change set carries nothing for this column.
  EXPECT_EQ(companion.localUpdatedAt, db::Value<QDateTime>::absent());
}

class TransactionRepositoryTest : public MembershipTest {
 protected:
  std::shared_ptr<TransactionService> service() { return container->read(transactionServiceProvider); }
  // Reads the table past the service, so a test sees what was stored even when the service call
  // failed.
  std::vector<std::int64_t> storedIds() { return idsOf(TransactionDao(*database).getTransactionsModel()); }
};

TEST_F(TransactionRepositoryTest, FirstPageCacheAndItsFailures) {
  setMembership({{"seedTransactions", 60}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(storedIds(), idRange(11, 60));
  EXPECT_EQ(queriesOf("GET", kOrdersPath), std::vector<std::string>{"page=1&size=50"});

  // Fresh up to six hours; then refreshed and read again.
  advanceHours(6);
  ASSERT_TRUE(runTask(service()->getTransactions()).value().second);
  EXPECT_EQ(queriesOf("GET", kOrdersPath).size(), 1u);
  // Exactly six hours still counts as fresh and sent no request. One millisecond more makes the
  // cache stale, and the next read fetches.
  clock.advance(Milliseconds(1));
  setMembership({{"seedTransactions", 40}});
  auto page = runTask(service()->getTransactions());
  ASSERT_TRUE(page.isSuccess());
  // The 40 orders fit on one page, and the earlier rows 41 to 60 are gone: a refresh replaces the
  // stored page instead of merging into it.
  EXPECT_EQ(idsOf(page.value().first), idRange(1, 40));
  EXPECT_FALSE(page.value().second);
  EXPECT_EQ(queriesOf("GET", kOrdersPath).size(), 2u);

  // A stale cache whose refresh fails is an error, not the old rows.
  advanceHours(7);
  backend.script("GET", kOrdersPath, 500, {{"message", "down"}});
  EXPECT_TRUE(runTask(service()->getTransactions()).isError());
  EXPECT_EQ(storedIds(), idRange(1, 40));

  // One unknown wire value fails the whole page; the rows stay.
  setMembership({{"unknownEnum", true}});
  EXPECT_TRUE(failureText(runTask(service()->refresh())).startsWith("InfraFailure.unexpected"));
  EXPECT_EQ(storedIds(), idRange(1, 40));

  // The unknown value is switched off first, as it would fail this refresh too. An empty page is a
  // success and clears the table, unlike the failures above, which kept the rows.
  setMembership({{"unknownEnum", false}, {"transactions", json::array()}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_TRUE(storedIds().empty());
  EXPECT_FALSE(database->paginationMetadataDao().getHasNextNow("transactions"));

  // A further page: page and size as asked, nothing stored.
  setMembership({{"seedTransactions", 60}});
  page = runTask(service()->loadPage(3));
  ASSERT_TRUE(page.isSuccess());
  // Two pages of 25 cover the 50 highest ids, so page 3 of 60 orders starts at 10 and runs down to
  // 1.
  EXPECT_EQ(idsOf(page.value().first), idRange(10, 1));
  EXPECT_EQ(queriesOf("GET", kOrdersPath).back(), "page=3&size=25");
  EXPECT_TRUE(storedIds().empty());
}

TEST_F(TransactionRepositoryTest, ASingleOrderComesFromTheTableElseFromTheBackendUnstored) {
  setMembership({{"seedTransactions", 60}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  auto order = runTask(service()->getTransactionById(30));
  ASSERT_TRUE(order.isSuccess());
  EXPECT_EQ(order.value().id, 30);
  // Id 30 lies within the stored 11 to 60, so the lookup is answered without a request.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/transactions/30"), 0);

  // Id 5 is outside the stored page. Asking twice shows that the fetched order is not kept: the
  // second lookup sends its own request, and the table still holds 11 to 60.
  for (int i = 0; i < 2; ++i) {
    order = runTask(service()->getTransactionById(5));
    ASSERT_TRUE(order.isSuccess());
    EXPECT_EQ(order.value().providerTransactionId, "pi_5");
  }
  EXPECT_EQ(countRequests("GET", "/api/v1/private/transactions/5"), 2);
  EXPECT_EQ(storedIds(), idRange(11, 60));

  const auto missing = runTask(service()->getTransactionById(999));
  EXPECT_TRUE(missing.isError());
  // An unknown id must be told apart from a reply that could not be read, which is reported as
  // unexpected.
  EXPECT_FALSE(failureText(missing).startsWith("InfraFailure.unexpected"));
}

TEST_F(TransactionRepositoryTest, TwoRefreshesRunOneAfterTheOther) {
  backend.script("GET", kOrdersPath, 200, pageJson(json::array({orderJson(1)}), false), 1, 300);
  backend.script("GET", kOrdersPath, 200, pageJson(json::array({orderJson(2)}), false));
  Running<Result<Unit>> first(service()->refresh());
  Running<Result<Unit>> second(service()->refresh());
  // The condition never holds, so this simply waits out its limit while the first reply is still
  // held back. A second refresh running in parallel would have sent its request by now.
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(queriesOf("GET", kOrdersPath).size(), 1u);
  ASSERT_TRUE(first.waitDone());
  ASSERT_TRUE(second.waitDone());
  EXPECT_EQ(queriesOf("GET", kOrdersPath).size(), 2u);
  // The second refresh ran last and replaced the row of the first, so order 2 alone remains.
  EXPECT_EQ(storedIds(), std::vector<std::int64_t>{2});
}

}  // namespace
}  // namespace zorva::test
