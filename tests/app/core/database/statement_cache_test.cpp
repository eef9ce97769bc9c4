#include "database_fixture.h"

namespace zorva::db::test {
namespace {

// Statements are prepared once per SQL text and reused; a reused statement
// must behave as a freshly prepared one.
using StatementCache = DatabaseTest;

PaginationMetadataCompanion row(const std::string& key, std::int64_t size) {
  PaginationMetadataCompanion c;
  c.dataType = key;
  c.hasNext = true;
  c.firstPageSize = size;
  c.updatedAt = QDateTime::fromSecsSinceEpoch(1'735'000'000);
  return c;
}

std::vector<std::string> keysOf(const std::vector<PaginationMetadataData>& rows) {
  std::vector<std::string> keys;
  for (const auto& r : rows) keys.push_back(r.dataType);
  return keys;
}

TEST_F(StatementCache, ReusedStatementStartsWithoutTheLastRunsValues) {
  auto& db = database();
  for (const char* key : {"a", "b", "c"}) db.insert(paginationMetadataTable(), row(key, 50));
  const std::string either = "\"data_type\" = ? OR \"data_type\" = ?";
  auto pick = [&](std::vector<SqlValue> params) {
    return keysOf(db.select(paginationMetadataTable(),
                            SelectOptions::filtered({either, std::move(params)}).orderedBy("\"data_type\"")));
  };
  EXPECT_EQ(pick({std::string("a"), std::string("b")}), (std::vector<std::string>{"a", "b"}));
  // The second placeholder is left unbound: NULL, not the earlier "b".
  EXPECT_EQ(pick({std::string("c")}), (std::vector<std::string>{"c"}));
}

TEST_F(StatementCache, FailedRunDoesNotSpoilTheNextRunOfTheSameText) {
  auto& db = database();
  db.insert(paginationMetadataTable(), row("a", 50));
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(db.insert(paginationMetadataTable(), row("a", 50)), SQLite::Exception) << attempt;
    db.insert(paginationMetadataTable(), row("b" + std::to_string(attempt), 50));
  }
  EXPECT_EQ(count("pagination_metadata"), 3);
  // A failure inside a transaction still rolls it back whole.
  EXPECT_THROW(db.transaction([&] {
    db.insert(paginationMetadataTable(), row("c", 50));
    db.insert(paginationMetadataTable(), row("a", 50));
  }),
               SQLite::Exception);
  EXPECT_EQ(count("pagination_metadata"), 3);
  EXPECT_FALSE(db.inTransaction());
}

TEST_F(StatementCache, ManyDistinctTextsStayCorrect) {
  auto& db = database();
  db.transaction([&] {
    for (int i = 0; i < 20; ++i) db.insert(paginationMetadataTable(), row("k" + std::to_string(100 + i), i));
  });
  // Each limit is its own text; more of them than the cache keeps.
  for (int round = 0; round < 2; ++round) {
    for (int limit = 1; limit <= 100; ++limit) {
      const auto rows = db.select(paginationMetadataTable(), SelectOptions().limitedTo(limit));
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::min(limit, 20))) << limit;
    }
  }
}

}  // namespace
}  // namespace zorva::db::test
