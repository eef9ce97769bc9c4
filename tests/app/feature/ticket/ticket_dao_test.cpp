/*
 * Runs the ticket store against a real SQLite file in a temporary directory and judges it by what
 * its watch streams emit. Tests write tickets and messages through the dao, or once by raw SQL,
 * then listen to a stream. Local messages get negative ids and server messages positive ones, so
 * the expected id lists show which kind survived a write. Everything is synchronous: a write has
 * reached its listeners by the time the dao call returns.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/database/app_database.h"
#include "feature/ticket/data/ticket_dao.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

// The first emission of a watch stream.
template <typename T>
T runOnce(Stream<T> stream) {
  // The value or error must arrive inside listen() itself. Nothing is pumped afterwards, so a
  // stream that emits later ends in the runtime_error below.
  std::optional<T> first;
  std::exception_ptr error;
  auto sub = stream.listen([&](const T& v) {
    if (!first) first = v;
  }, [&](std::exception_ptr e) { error = e; });
  // An error wins even if a value came before it.
  if (error) std::rethrow_exception(error);
  if (!first) throw std::runtime_error("the stream did not emit");
  return *first;
}

// The store over a real SQLite file, with a recorder of both watch streams.
class TicketDaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database = std::make_unique<db::AppDatabase>(dir.filePath("tickets.sqlite").toStdString(), clock);
    dao = std::make_unique<TicketDao>(*database);
  }

  // A status makes it a local message from the user; without one it is a support message with no
  // local status. ticketId is left unset.
  static TicketMessageModel message(std::int64_t id, std::optional<TicketMessageLocalStatus> status = std::nullopt,
                                    qint64 second = 1'714'557'600) {
    TicketMessageModel m;
    m.id = id;
    m.content = "m" + QString::number(id);
    m.senderType = status ? SenderType::user : SenderType::support;
    m.localStatus = status;
    m.createdAt = QDateTime::fromSecsSinceEpoch(second);
    return m;
  }
  static TicketModel ticket(std::int64_t id, std::vector<TicketMessageModel> messages = {}, qint64 second = 1'714'550'000) {
    TicketModel t;
    t.id = id;
    t.userId = 42;
    t.issueType = IssueType::connection;
    t.createdAt = QDateTime::fromSecsSinceEpoch(second);
    t.updatedAt = t.createdAt;
    t.messages = std::move(messages);
    return t;
  }
  static std::vector<std::int64_t> messageIds(const TicketModel& t) {
    std::vector<std::int64_t> ids;
    for (const auto& m : t.messages) ids.push_back(m.id);
    return ids;
  }

  // Members are destroyed from the bottom up: the dao goes before the database it uses, and the
  // database before its clock and the directory holding its file.
  QTemporaryDir dir;
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};
  std::unique_ptr<db::AppDatabase> database;
  std::unique_ptr<TicketDao> dao;
};

TEST_F(TicketDaoTest, AFullRefreshKeepsPendingLocalMessagesAndDropsEverythingElse) {
  dao->saveTickets({ticket(5, {message(1)}), ticket(6, {message(2)})});
  // Failed and sending messages count as pending. The sent one, -12, goes with the next refresh,
  // which is why ticket 6 then lists only message 2.
  dao->addMessageToTicket(5, message(-10, TicketMessageLocalStatus::sendFailed));
  dao->addMessageToTicket(5, message(-11, TicketMessageLocalStatus::sending));
  dao->addMessageToTicket(6, message(-12, TicketMessageLocalStatus::sendSuccess));

  // Ticket 5 is missing from the answer: its pending messages wait for it.
  dao->saveTickets({ticket(6, {message(2)})});
  auto listed = runOnce(dao->watchTickets());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(messageIds(listed[0]), std::vector<std::int64_t>{2});
  // An empty answer leaves no cached tickets, yet the pending rows of ticket 5 are still stored
  // and return with it below.
  dao->saveTickets({});
  EXPECT_FALSE(dao->hasCachedData());
  dao->saveTickets({ticket(5, {message(1)})});
  listed = runOnce(dao->watchTickets());
  ASSERT_EQ(listed.size(), 1u);
  auto ids = messageIds(listed[0]);
  // These messages share one creation time, so the test does not rely on their order.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int64_t>{-11, -10, 1}));
  EXPECT_TRUE(dao->hasCachedData());

  // A duplicate id rolls the whole refresh back.
  EXPECT_ANY_THROW(dao->saveTickets({ticket(7), ticket(7)}));
  // Ticket 5 is still listed, so the removal of the old rows was undone along with the first
  // insert of ticket 7.
  EXPECT_EQ(runOnce(dao->watchTickets())[0].id, 5);
}

TEST_F(TicketDaoTest, ASingleTicketMergeKeepsCachedMessagesAndDropsSentLocalOnes) {
  dao->saveTickets({ticket(5, {message(1, std::nullopt, 100), message(2, std::nullopt, 200)})});
  dao->addMessageToTicket(5, message(-20, TicketMessageLocalStatus::sendSuccess, 300));
  dao->addMessageToTicket(5, message(-21, TicketMessageLocalStatus::sending, 400));
  // The answer carries only message 2. Message 1 stays from the cache, -20 was sent and goes, and
  // -21 is still sending and stays. The result follows creation time, 100, 200, 400; by id, -21
  // would come first.
  auto fewer = ticket(5, {message(2, std::nullopt, 200)});
  fewer.closed = true;
  dao->saveTicket(fewer);
  const auto merged = runOnce(dao->watchTicketById(5));
  EXPECT_TRUE(merged.closed);
  EXPECT_EQ(messageIds(merged), (std::vector<std::int64_t>{1, 2, -21}));
  // Whole seconds are stored.
  auto fraction = message(3, std::nullopt, 500);
  // 500.75 s reads back as 500 s: the fraction is cut off, not rounded up to 501.
  fraction.createdAt = fraction.createdAt.addMSecs(750);
  dao->saveTicket(ticket(5, {fraction}));
  EXPECT_EQ(runOnce(dao->watchTicketById(5)).messages.back().createdAt.toMSecsSinceEpoch(), 500'000);
}

TEST_F(TicketDaoTest, StreamsWatchOnlyTicketsAndAMissingTicketIsAnErrorUntilItArrives) {
  std::vector<TicketModel> byId;
  int errors = 0;
  auto one = dao->watchTicketById(9).listen([&](const TicketModel& t) { byId.push_back(t); },
                                            [&](std::exception_ptr) { ++errors; });
  int listEmissions = 0;
  auto all = dao->watchTickets().listen([&](const std::vector<TicketModel>&) { ++listEmissions; });
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(byId.empty());
  dao->saveTicket(ticket(9, {message(1)}));
  ASSERT_EQ(byId.size(), 1u);
  // The ticket id was filled in from the ticket the message was saved under.
  EXPECT_EQ(byId[0].messages[0].ticketId, 9);
  // One emission came on listening, with no tickets yet, and one from the save.
  EXPECT_EQ(listEmissions, 2);

  // Deleting a message writes only ticket_messages: nothing emits.
  dao->deleteMessage(1);
  EXPECT_EQ(byId.size(), 1u);
  EXPECT_EQ(listEmissions, 2);
  // Marking an unknown message failed still touches the ticket.
  dao->updateMessageStatus(12345, 9);
  ASSERT_EQ(byId.size(), 2u);
  // The earlier deletion becomes visible only now, with the emission that the ticket write causes.
  EXPECT_TRUE(byId[1].messages.empty());
  EXPECT_EQ(listEmissions, 3);
}

TEST_F(TicketDaoTest, ABrokenAttachmentTextFailsTheReadOfItsTicket) {
  dao->saveTickets({ticket(5, {message(1)})});
  // The text is valid JSON but an object, where the model holds a list of attachments. Raw SQL
  // puts it there past the dao.
  database->execute("UPDATE \"ticket_messages\" SET \"log_attachments\" = ? WHERE \"id\" = ?",
                    {std::string("{\"id\":1}"), std::int64_t{1}});
  int errors = 0;
  auto sub = dao->watchTickets().listen([](const std::vector<TicketModel>&) {}, [&](std::exception_ptr) { ++errors; });
  EXPECT_EQ(errors, 1);
}

TEST_F(TicketDaoTest, RowsLeftSendingByAnEarlierRunBecomeFailedOnce) {
  dao->saveTickets({ticket(5)});
  dao->addMessageToTicket(5, message(-30, TicketMessageLocalStatus::sending));
  dao->addMessageToTicket(5, message(-31, TicketMessageLocalStatus::sendFailed));
  // Only -30 changes and is counted; -31 had failed already.
  EXPECT_EQ(dao->failInterruptedSends(), 1);
  auto statuses = runOnce(dao->watchTicketById(5)).messages;
  for (const auto& m : statuses) EXPECT_EQ(m.localStatus, TicketMessageLocalStatus::sendFailed) << m.id;
  // Later sends of this run are live: they are left alone.
  dao->addMessageToTicket(5, message(-32, TicketMessageLocalStatus::sending));
  EXPECT_EQ(dao->failInterruptedSends(), 0);
  // A second dao on the same database also leaves -32 alone, so the once-only rule does not depend
  // on the dao object.
  TicketDao other(*database);
  EXPECT_EQ(other.failInterruptedSends(), 0);
}

}  // namespace
}  // namespace zorva::test
