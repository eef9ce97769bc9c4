/*
 * Runs the notification repository against the test backend and database, and checks what is sent,
 * what is stored and what survives a failure. refresh() fetches page 1 and replaces the stored
 * rows; getNotifications() serves those rows and refreshes them first when they are too old;
 * loadPage() hands a page to the caller without storing it. Marking as read changes the local data
 * before the server answers: a single mark is undone on failure, marking all is not. Tests read
 * through the DAO, past the service, to see the rows as stored.
 */
#include "core/database/pagination_metadata_dao.h"
#include "feature/notification/data/dao/notification_dao.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "support/notification_test.h"

namespace zorva::test {
namespace {

const std::string kRepoList = "/api/v1/private/notifications";

class NotificationRepositoryTest : public NotificationTest {
 protected:
  NotificationDao dao() { return NotificationDao(*database); }
  // Keeps the order in which the DAO returns the rows, newest first, which the checks on the front
  // and back ids rely on.
  std::vector<std::int64_t> storedIds() {
    std::vector<std::int64_t> ids;
    for (const auto& n : dao().getNotificationModels()) ids.push_back(n.id);
    return ids;
  }
  NotificationModel storedRow(std::int64_t id, bool read) {
    NotificationModel m;
    m.id = id;
    m.userId = 42;
    m.content = {"简", "en", "繁", "ru"};
    m.notificationType = NotificationType::other;
    m.priority = NotificationPriority::normal;
    m.isRead = read;
    // A row is as many seconds old as its id, so a lower id is newer and row 999 is older than any
    // row with a smaller id.
    m.createdAt = clock.now().addSecs(-id);
    m.updatedAt = m.createdAt;
    return m;
  }
};

// Being signed out is not an error for the caller: the refresh succeeds without a request and
// leaves only a debug line.
TEST_F(NotificationRepositoryTest, SignedOutRefreshSendsNothingAndSucceeds) {
  const auto result = runTask(service()->refresh());
  EXPECT_TRUE(result.isSuccess()) << failureText(result).toStdString();
  EXPECT_TRUE(queriesOf("GET", kRepoList).empty());
  EXPECT_EQ(logs->count("Skipping refresh: user not authenticated", LogLevel::debug), 1);
}

TEST_F(NotificationRepositoryTest, TheFirstPageOfFiftyReplacesTheStoredRowsOrEmptiesThem) {
  signIn();
  // A row the server's first page does not contain. It must be gone afterwards, which shows that
  // the refresh replaces rows and does not merge them.
  dao().saveNotifications({storedRow(999, false)});  // once fetched with page 2
  control({{"count", 60}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(queriesOf("GET", kRepoList), std::vector<std::string>{"page=1&size=50"});
  const auto ids = storedIds();
  // The server has 60 records and 50 are kept, so the stored has-next flag must be true.
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids.front(), 1);  // newest first
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 999), 0);
  db::PaginationMetadataDao metadata(*database);
  EXPECT_TRUE(metadata.getHasNextNow("notifications"));
  // Stored as the compact four-language text; absent ticket id and read time are null.
  const auto rows = dao().getNotifications();
  EXPECT_EQ(rows.front().content,
            R"({"zhHans":"通知 1","en":"Notice 1","zhHant":"通知 1（繁）","ru":"Уведомление 1"})");
  EXPECT_FALSE(rows.front().readAt);
  EXPECT_FALSE(rows.front().ticketId);
  // Rows come newest first, so index 2 is the third notification, which does carry a ticket id.
  EXPECT_EQ(rows.at(2).ticketId, std::optional<std::int64_t>(43));

  control({{"count", 0}});
  // An empty answer is a valid page, not a failure: it clears the rows, the has-next flag and the
  // cached-data state.
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_TRUE(storedIds().empty());
  EXPECT_FALSE(metadata.getHasNextNow("notifications"));
  EXPECT_FALSE(runTask(service()->hasCachedData()).value());
}

TEST_F(NotificationRepositoryTest, AnUnknownTypeOrAServerErrorKeepsTheCache) {
  signIn();
  control({{"count", 3}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  control({{"count", 5}, {"unknownType", true}});
  // The answer fails as a whole: none of its five records replaces the three stored ones.
  EXPECT_TRUE(runTask(service()->refresh()).isError());
  EXPECT_EQ(storedIds(), (std::vector<std::int64_t>{1, 2, 3}));
  // The unknown type is switched off, so this second error comes from the 500 alone.
  control({{"unknownType", false}, {"failGet", 500}});
  EXPECT_TRUE(runTask(service()->refresh()).isError());
  EXPECT_EQ(storedIds().size(), 3u);
}

// Work that outlived the container still holds the repository and refreshes:
// nobody is signed in any more, so nothing is sent and nothing of the
// container is reached.
TEST_F(NotificationRepositoryTest, ARefreshAfterTheContainerWentSendsNothing) {
  signIn();
  // Taken before the reset, so the repository stays in hand after the container is gone.
  auto repository = container->read(notificationRepositoryProvider);
  container.reset();
  settle();
  EXPECT_NO_THROW(runTask(repository->refresh()));
  EXPECT_TRUE(queriesOf("GET", kRepoList).empty());
  EXPECT_EQ(logs->count("Skipping refresh: user not authenticated", LogLevel::debug), 1);
}

TEST_F(NotificationRepositoryTest, TwoRefreshesTogetherSendTwoRequestsOneAfterTheOther) {
  signIn();
  control({{"count", 3}, {"delayMs", 300}});
  auto first = Running<Result<Unit>>(service()->refresh());
  auto second = Running<Result<Unit>>(service()->refresh());
  ASSERT_TRUE(pumpUntil([&] { return queriesOf("GET", kRepoList).size() == 1; }));
  // Half of the backend's 300 ms delay: the first request is still unanswered, so a second one
  // sent alongside it would already be counted.
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(queriesOf("GET", kRepoList).size(), 1u);  // the second waits for the lock
  ASSERT_TRUE(pumpUntil([&] { return first.done() && second.done(); }));
  // The second refresh is not merged into the first; once the lock is free it sends its own
  // request.
  EXPECT_EQ(queriesOf("GET", kRepoList).size(), 2u);
}

TEST_F(NotificationRepositoryTest, AStoredPageIsFreshForExactlySixHours) {
  signIn();
  // Without a first fetch this is an error and not an empty list. It sends nothing either, since
  // the one request counted further down belongs to refresh().
  auto noMetadata = runTask(service()->getNotifications());
  EXPECT_TRUE(noMetadata.isError());  // nothing fetched yet
  control({{"count", 3}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // Exactly six hours still counts as fresh and is served without a request; one second more,
  // below, triggers a new fetch.
  advance(std::chrono::hours(6));
  auto fresh = runTask(service()->getNotifications());
  ASSERT_TRUE(fresh.isSuccess());
  EXPECT_EQ(fresh.value().first.size(), 3u);
  EXPECT_EQ(queriesOf("GET", kRepoList).size(), 1u);
  advance(std::chrono::milliseconds(1000));
  control({{"count", 4}});
  auto stale = runTask(service()->getNotifications());
  ASSERT_TRUE(stale.isSuccess());
  EXPECT_EQ(queriesOf("GET", kRepoList).size(), 2u);
  EXPECT_EQ(stale.value().first.size(), 4u);
  // A failing stale refresh serves the cache.
  advance(std::chrono::hours(7));
  control({{"failGet", 500}});
  auto served = runTask(service()->getNotifications());
  ASSERT_TRUE(served.isSuccess());
  EXPECT_EQ(served.value().first.size(), 4u);
  EXPECT_EQ(logs->count("Failed to refresh, using cached data: ", LogLevel::warning), 1);
}

TEST_F(NotificationRepositoryTest, AFailedMarkUndoesOnlyWhatTheOptimisticStepChanged) {
  signIn();
  control({{"count", 3}, {"failPatch", 500}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  struct Case {
    std::int64_t unreadBefore;
    bool rowReadBefore;
  };
  // With the counter at 0 the undo must not lift it to 1, and a row that was read beforehand must
  // not become unread. Only the first case has both a counter and a row for the failed mark to
  // restore.
  for (const Case c : {Case{3, false}, Case{0, false}, Case{2, true}}) {
    storeUser(c.unreadBefore);
    if (c.rowReadBefore) dao().markAsRead(2);
    const auto result = runTask(service()->markNotificationAsRead(2));
    EXPECT_TRUE(result.isError());
    EXPECT_EQ(unreadCounter(), c.unreadBefore) << c.unreadBefore;
    // Index 1 is notification 2, as the rows come newest first.
    const auto row = dao().getNotificationModels().at(1);
    EXPECT_EQ(row.isRead, c.rowReadBefore) << c.unreadBefore;
    // The undo takes back only the read flag, so a row with a read time is not necessarily a read
    // row.
    EXPECT_TRUE(row.readAt) << "read_at keeps the optimistic time";
    // The rows outlive the loop round, so the row is made unread again for the next case.
    dao().markAsUnread(2);
  }
  // Accepted: the row stays read, the counter one lower; an unknown id
  // changes no row but still counts down and asks the server.
  control({{"failPatch", 0}});
  storeUser(3);
  ASSERT_TRUE(runTask(service()->markNotificationAsRead(1)).isSuccess());
  EXPECT_TRUE(dao().getNotificationModels().at(0).isRead);
  EXPECT_EQ(unreadCounter(), 2);
  EXPECT_TRUE(runTask(service()->markNotificationAsRead(77)).isError());  // 404 from the server
  // The count went down for the unknown id and came back up with the 404.
  EXPECT_EQ(unreadCounter(), 2);
  // An answer without a body is a failure, and is rolled back.
  control({{"emptyPatchBody", true}});
  EXPECT_TRUE(runTask(service()->markNotificationAsRead(3)).isError());
  EXPECT_FALSE(dao().getNotificationModels().at(2).isRead);
  EXPECT_EQ(unreadCounter(), 2);
}

// Unlike a single mark, this one is not rolled back: after the 500 all rows stay read and the
// counter stays at 0.
TEST_F(NotificationRepositoryTest, MarkAllIsLocalFirstAndStaysWhenTheServerFails) {
  signIn();
  control({{"count", 3}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  storeUser(3);
  control({{"failPatch", 500}});
  EXPECT_TRUE(runTask(service()->markAllNotificationsAsRead()).isError());
  for (const auto& n : dao().getNotificationModels()) EXPECT_TRUE(n.isRead);
  EXPECT_EQ(unreadCounter(), 0);
  EXPECT_EQ(logs->count("mark all read failed", LogLevel::error), 1);
  control({{"failPatch", 0}});
  EXPECT_TRUE(runTask(service()->markAllNotificationsAsRead()).isSuccess());
  // One request per call: the second call asks the server even though nothing is unread locally
  // any more.
  EXPECT_EQ(queriesOf("PATCH", kRepoList).size(), 2u);
}

TEST_F(NotificationRepositoryTest, MarkAllKeepsTheReadTimeOfRowsAlreadyRead) {
  signIn();
  control({{"count", 3}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  storeUser(2);
  const QDateTime firstRead = clock.now();
  // Row 2 is read one hour before the others, so its time can be told from the one that marking
  // all sets.
  ASSERT_TRUE(dao().markAsRead(2));
  advance(std::chrono::hours(1));
  const QDateTime allRead = clock.now();
  ASSERT_TRUE(runTask(service()->markAllNotificationsAsRead()).isSuccess());
  const auto rows = dao().getNotificationModels();
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& n : rows) {
    SCOPED_TRACE(n.id);
    EXPECT_TRUE(n.isRead);
    ASSERT_TRUE(n.readAt);
    // Row 2 must keep the first time and rows 1 and 3 take the later one, compared in whole
    // seconds.
    EXPECT_EQ(n.readAt->toSecsSinceEpoch(), (n.id == 2 ? firstRead : allRead).toSecsSinceEpoch());
  }
}

TEST_F(NotificationRepositoryTest, FurtherPagesAreNeverStored) {
  signIn();
  control({{"count", 60}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  const auto page3 = runTask(service()->loadPage(3));
  ASSERT_TRUE(page3.isSuccess());
  // Pages have 25 records here, so page 3 of 60 starts at 51 and holds the last ten, and the
  // second member, has-next, is false.
  EXPECT_EQ(page3.value().first.size(), 10u);
  EXPECT_EQ(page3.value().first.front().id, 51);
  EXPECT_FALSE(page3.value().second);
  const auto beyond = runTask(service()->loadPage(9));
  // A page past the end is a success with no records, so a caller need not treat it as an error.
  ASSERT_TRUE(beyond.isSuccess());
  EXPECT_TRUE(beyond.value().first.empty());
  EXPECT_EQ(storedIds().size(), 50u);
}

// A server that answers more records than asked: the first page stores
// and a further page hands on only the asked number.
TEST_F(NotificationRepositoryTest, APageKeepsAtMostTheAskedNumberOfRecords) {
  signIn();
  // The backend answers 5000 records whatever size was asked for, so the limit has to be kept on
  // this side.
  control({{"count", 5000}, {"answerSize", 5000}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  const auto ids = storedIds();
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 50);
  EXPECT_EQ(logs->count("Page 1 answered 5000 records for a page of 50; kept 50", LogLevel::warning), 1);
  const auto page2 = runTask(service()->loadPage(2));
  ASSERT_TRUE(page2.isSuccess());
  ASSERT_EQ(page2.value().first.size(), 25u);
  // Page 2 starts at 26, since 25 records come before it. It overlaps the stored first 50, and
  // those stay untouched.
  EXPECT_EQ(page2.value().first.front().id, 26);
  EXPECT_EQ(storedIds().size(), 50u);
}

}  // namespace
}  // namespace zorva::test
