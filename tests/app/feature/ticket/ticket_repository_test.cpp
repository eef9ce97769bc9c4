/*
 * Runs the ticket API, repository and service against the fake backend and a real SQLite file, and
 * checks three things: the requests that went out, the rows left in the cache, and the diagnostic
 * log lines. Tests usually seed the backend with setTickets, call refresh to fill the cache, then
 * script an answer for the next call. Replies put a local message in the cache before the request
 * is answered; success removes it and failure marks it. The last test needs no backend, as it
 * checks the local message ids alone.
 */
#include <algorithm>

#include "core/data/repository_errors.h"
#include "core/error/app_failures.h"
#include "core/error/http_failure.h"
#include "feature/ticket/data/ticket_repository_impl.h"
#include "feature/ticket/data/ticket_service.h"
#include "ticket_test.h"

namespace zorva::test {
namespace {

// The accessors read from the fixture's one container, so a DAO made here looks at the same
// database the service writes to.
class TicketRepositoryTest : public TicketBackendTest {
 protected:
  std::shared_ptr<TicketService> service() { return container->read(ticketServiceProvider); }
  std::shared_ptr<TicketApi> api() { return container->read(ticketApiProvider); }
  std::shared_ptr<db::AppDatabase> database() { return container->read(db::appDatabaseProvider); }

  // The cached ticket as the chat sees it.
  TicketModel cached(std::int64_t id) {
    TicketDao dao(*database());
    std::optional<TicketModel> got;
    // The first value has to arrive inside listen(), because nothing runs the event loop before
    // got is read. The subscription ends with the function, so this is a snapshot.
    auto sub = dao.watchTicketById(id).listen([&](const TicketModel& t) { got = t; });
    if (!got) throw std::runtime_error("ticket not cached");
    return *got;
  }
  std::vector<TicketModel> cachedList() {
    TicketDao dao(*database());
    std::vector<TicketModel> got;
    // Unlike cached(), this does not tell an empty cache from a stream that has sent nothing: both
    // give an empty list.
    auto sub = dao.watchTickets().listen([&](const std::vector<TicketModel>& t) { got = t; });
    return got;
  }
  // The bytes need not be a real image, since the content type is taken from the file extension.
  // The full path is returned, ready for a request.
  QString writeImage(const QString& name, const QByteArray& bytes = "PNGDATA") {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }
};

TEST_F(TicketRepositoryTest, RestClientSendsTheRequestsAsTheBackendExpects) {
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5, {ticketMessageJson(1)})})}});
  auto page = runTask(api()->listTicketsByUser());
  EXPECT_EQ(page.content().size(), 1u);
  const auto list = requestsTo("GET", "/api/v1/private/tickets");
  ASSERT_EQ(list.size(), 1u);
  // The list call sends no paging parameters, although its answer is read as a page.
  EXPECT_EQ(list[0]["query"], "");

  // An empty body is a reader failure, not an HTTP error.
  backend.script("GET", "/api/v1/private/tickets/5", 200, "", 1);
  EXPECT_THROW(runTask(api()->getTicketById(5)), std::invalid_argument);
  // 204 without a body passes for the calls without a result.
  runTask(api()->createTicket(CreateTicketRequest{"help", {}, IssueType::connection, std::nullopt}));
  runTask(api()->replyByUser(5, UserReplyRequest{"more", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(requestsTo("POST", "/api/v1/private/tickets/5/replies").size(), 1u);

  // Images: the type field first, then one "images" part per file in order, typed by extension.
  const auto files = runTask(readMultipartFileParts({writeImage("b.png"), writeImage("a.jpg"), writeImage("c.bin")}));
  EXPECT_EQ(files[0].contentType, "image/png");
  EXPECT_EQ(files[1].contentType, "image/jpeg");
  EXPECT_EQ(files[2].contentType, "application/octet-stream");
  const auto uploaded = runTask(api()->createImage("TICKET", files));
  EXPECT_EQ(uploaded.images.size(), 3u);
  const auto account = backend.control("GET", "/__control/account");
  EXPECT_EQ(account["lastUploadOrder"], nlohmann::json({"image_type", "images", "images", "images"}));
  std::vector<std::string> names;
  // The upload record also holds the image_type field, which has no place in the list of file
  // names.
  for (const auto& p : account["lastUpload"]) {
    if (p["name"] == "images") names.push_back(p["filename"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"b.png", "a.jpg", "c.bin"}));
  EXPECT_THROW(runTask(readMultipartFileParts({dir.filePath("missing.png")})), std::runtime_error);
}

TEST_F(TicketRepositoryTest, RefreshReplacesTheCacheAndAnUnknownIssueTypeLeavesItAsItWas) {
  // Ticket 6 is dated one day after ticket 5 and listed second, so the cache has to reorder them.
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5, {ticketMessageJson(1)}, "2024-05-01T09:00:00Z"),
                                                ticketJson(6, {}, "2024-05-02T09:00:00Z")})}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  auto list = cachedList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 6);  // newest first
  // The wire message has no ticket id; storing it under its ticket supplies the 5.
  EXPECT_EQ(list[1].messages.at(0).ticketId, 5);
  EXPECT_TRUE(runTask(service()->hasCachedData()).value());

  // The reader throws on this type, so the refresh must fail before it touches the cache. Ticket 7
  // does not appear and the two earlier tickets stay.
  auto broken = ticketJson(7);
  broken["issueType"] = "OTHER";
  setTickets({{"tickets", nlohmann::json::array({broken})}});
  const auto failed = runTask(service()->refresh());
  ASSERT_TRUE(failed.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&failed.failure()), nullptr) << failureText(failed).toStdString();
  EXPECT_EQ(cachedList().size(), 2u);

  // Two refreshes at once run one after the other, each with its own request.
  setTickets({{"tickets", nlohmann::json::array({ticketJson(8)})}});
  Running<Result<Unit>> first(service()->refresh());
  Running<Result<Unit>> second(service()->refresh());
  ASSERT_TRUE(first.waitDone() && second.waitDone());
  // Four requests: the first refresh, the failed one and these two. Had the second call joined the
  // first, there would be three.
  EXPECT_EQ(requestsTo("GET", "/api/v1/private/tickets").size(), 4u);
  // A refresh replaces the list, it does not add to it: tickets 5 and 6 are gone and 8 remains.
  EXPECT_EQ(cachedList().size(), 1u);
}

TEST_F(TicketRepositoryTest, AReplyShowsALocalMessageThatGoesOnSuccessAndFailsOn500) {
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5, {ticketMessageJson(1)})})}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());

  // The local row exists while the reply is on its way.
  backend.script("POST", "/api/v1/private/tickets/5/replies", 204, "", 1, 400);
  // Running starts the reply without waiting for it, which lets the test look at the cache while
  // the request is open.
  Running<Result<Unit>> sending(service()->replyByUser(5, {"on its way", std::nullopt, std::nullopt, std::nullopt}));
  // Two messages: the one from the backend and the local one.
  ASSERT_TRUE(pumpUntil([&] { return cached(5).messages.size() == 2; }));
  const auto local = cached(5).messages.back();
  // The sign of the id tells the two kinds apart: local messages are negative, backend messages
  // positive. The check after the merge relies on this too.
  EXPECT_LT(local.id, 0);
  EXPECT_EQ(local.localStatus, TicketMessageLocalStatus::sending);
  EXPECT_EQ(local.content, "on its way");
  ASSERT_TRUE(sending.waitDone());
  EXPECT_TRUE(sending.state->value->isSuccess());
  // Deleted on success; the merge that follows brings the ticket as the backend has it.
  ASSERT_TRUE(pumpUntil([&] { return requestsTo("GET", "/api/v1/private/tickets/5").size() == 1; }));
  // The request count shows that the merge asked the backend, not that its answer was stored. This
  // condition cannot become true, so the call just runs the event loop for a while.
  pumpUntil([] { return false; }, 100);
  for (const auto& m : cached(5).messages) EXPECT_GT(m.id, 0);

  backend.script("POST", "/api/v1/private/tickets/5/replies", 500, {{"message", "boom"}});
  const auto failed = runTask(service()->replyByUser(5, {"will fail", std::nullopt, std::nullopt, std::nullopt}));
  ASSERT_TRUE(failed.isError());
  // The HTTP status must still be readable from the failure the service returns.
  EXPECT_EQ(httpStatusOfFailure(failed.failure()), 500);
  const auto after = cached(5).messages;
  ASSERT_FALSE(after.empty());
  // The failed text stays in the cache with its content, so the user's words are not lost.
  EXPECT_EQ(after.back().content, "will fail");
  EXPECT_EQ(after.back().localStatus, TicketMessageLocalStatus::sendFailed);

  // A reply that binds an attachment shows no local message and is never marked failed.
  const auto before = cached(5).messages.size();
  backend.script("POST", "/api/v1/private/tickets/5/replies", 500, {{"message", "boom"}});
  const auto bound = runTask(service()->replyByUser(5, {"summary", std::nullopt, std::vector<std::int64_t>{7}, std::nullopt}));
  EXPECT_TRUE(bound.isError());
  EXPECT_EQ(cached(5).messages.size(), before);
  // The lines are matched in full, so a change to the wording or to how the ids are listed breaks
  // this test.
  EXPECT_EQ(logs->count("[Diagnose] Binding attachment to ticket reply: ticketId=5, attachmentIds=[7]"), 1);
  EXPECT_EQ(logs->count("[Diagnose] Failed to bind attachment to ticket reply: ticketId=5, type=badResponse, "
                        "statusCode=500"),
            1);
}

TEST_F(TicketRepositoryTest, AReplyWithImagesUploadsThemFirstAndAnUnreadableImageFailsTheLocalMessage) {
  setTickets({{"tickets", nlohmann::json::array({ticketJson(5)})}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  const QString image = writeImage("shot.png");
  // Images alone are enough for a reply; the text is empty.
  ASSERT_TRUE(runTask(service()->replyByUser(5, {"", std::nullopt, std::nullopt, QStringList{image}})).isSuccess());
  const auto reply = requestsTo("POST", "/api/v1/private/tickets/5/replies");
  ASSERT_EQ(reply.size(), 1u);
  const auto body = nlohmann::json::parse(reply[0]["body"].get<std::string>());
  // One file went in and one id comes out, which shows the upload finished before the reply body
  // was written. The local path stays on this machine.
  EXPECT_EQ(body["imageAssetIds"].size(), 1u);
  EXPECT_FALSE(body.contains("localImagePaths"));

  // This file was never written, so reading it fails before anything is uploaded.
  const auto failed =
      runTask(service()->replyByUser(5, {"", std::nullopt, std::nullopt, QStringList{dir.filePath("gone.png")}}));
  ASSERT_TRUE(failed.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&failed.failure()), nullptr);
  // Found by its picture: the merge after the first reply may land after it.
  const auto messages = cached(5).messages;
  const auto local = std::find_if(messages.begin(), messages.end(), [&](const auto& m) {
    return m.images && m.images->contains(dir.filePath("gone.png"));
  });
  ASSERT_NE(local, messages.end());
  EXPECT_EQ(local->localStatus, TicketMessageLocalStatus::sendFailed);
  // Still the one reply from before: the failed one did not reach the backend.
  EXPECT_EQ(requestsTo("POST", "/api/v1/private/tickets/5/replies").size(), 1u);
}

TEST_F(TicketRepositoryTest, AnImageAboveTheUploadLimitIsRefusedWithoutBeingSent) {
  const auto sized = [&](const QString& name, qint64 size) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.resize(size);  // sparse: no real bytes written
    return f.fileName();
  };
  // The limit is inclusive: a file of exactly kMaxUploadFileBytes is read, one byte more is
  // refused.
  const QString atLimit = sized("at.png", kMaxUploadFileBytes);
  const QString above = sized("above.png", kMaxUploadFileBytes + 1);
  EXPECT_EQ(runTask(readMultipartFileParts({atLimit}))[0].bytes.size(), kMaxUploadFileBytes);
  try {
    // One file over the limit fails the whole call. The good file comes first, so the message has
    // to name the one that is too large, by file name without its folder.
    runTask(readMultipartFileParts({atLimit, above}));
    ADD_FAILURE() << "an image above the limit was read";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the file to upload is larger than 10 MB: above.png");
  }

  setTickets({{"tickets", nlohmann::json::array({ticketJson(5)})}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  const auto failed =
      runTask(service()->replyByUser(5, {"", std::nullopt, std::nullopt, QStringList{above}}));
  ASSERT_TRUE(failed.isError());
  // Neither the image nor the reply was posted, so the size check comes before the first request.
  EXPECT_TRUE(requestsTo("POST", "/api/v1/private/images").empty());
  EXPECT_TRUE(requestsTo("POST", "/api/v1/private/tickets/5/replies").empty());
}

TEST_F(TicketRepositoryTest, ABare413OfTheImageUploadMeansTheImageIsTooLarge) {
  backend.script("POST", "/api/v1/private/images", 413, "");
  // The part is built in memory and skips the file reader, so the size limit here is the
  // backend's.
  const auto files = std::vector<MultipartFilePart>{{"a.png", "image/png", "x"}};
  const auto result = runTask(service()->createImage(files));
  ASSERT_TRUE(result.isError());
  const auto* bad = dynamic_cast<const BadResponseFailure*>(&result.failure());
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->errorCode, ErrorCode::imageSizeExceeded);
  // A backend code of its own wins.
  backend.script("POST", "/api/v1/private/images", 413, {{"errorCode", "FILE_SIZE_EXCEEDED"}});
  const auto coded = runTask(service()->createImage(files));
  // Asserted first because the next line dereferences the same cast; a null there would crash the
  // run instead of failing the test.
  ASSERT_NE(dynamic_cast<const BadResponseFailure*>(&coded.failure()), nullptr);
  EXPECT_EQ(dynamic_cast<const BadResponseFailure*>(&coded.failure())->errorCode, ErrorCode::fileSizeExceeded);
}

TEST_F(TicketRepositoryTest, CreatingATicketThatBindsAnAttachmentLogsEachStep) {
  ASSERT_TRUE(runTask(service()->createTicket({"it drops", {}, IssueType::connection, std::vector<std::int64_t>{7, 8}}))
                  .isSuccess());
  // The whole list is compared, so an extra line or a changed order fails as well.
  EXPECT_EQ(logs->diagnoseLines(), QStringList({
                                       "[Diagnose] Binding attachment to new ticket: attachmentIds=[7, 8]",
                                       "[Diagnose] Attachment bound to new ticket: attachmentIds=[7, 8]",
                                   }));
  // No ticket was seeded, so the cached one is the ticket just created, brought in by the refresh
  // that follows a creation.
  EXPECT_EQ(cachedList().size(), 1u);

  // The creation counts even when the refresh after it fails.
  backend.script("GET", "/api/v1/private/tickets", 500, {{"message", "boom"}}, 3);
  // Success depends on the creation request alone; the failed refresh shows up as a log line.
  EXPECT_TRUE(runTask(service()->createTicket({"again", {}, IssueType::others, std::vector<std::int64_t>{9}})).isSuccess());
  EXPECT_EQ(logs->count("[Diagnose] Ticket created but refresh failed: errorType=HttpFailure"), 1);
}

TEST(TicketLocalIdTest, LocalIdsStrictlyDecreaseWithinOneMillisecond) {
  // The id is the negated clock in milliseconds, lowered further when needed. The same millisecond
  // twice must still give b below a. For c the negated clock alone would lie above a, since the
  // clock is one second earlier, so the last id handed out has to count as well.
  const auto a = TicketRepositoryImpl::nextLocalMessageId(1'800'000'000'000);
  const auto b = TicketRepositoryImpl::nextLocalMessageId(1'800'000'000'000);
  const auto c = TicketRepositoryImpl::nextLocalMessageId(1'799'999'999'000);  // the clock stepped back
  // Not an exact match, because the last id is kept between calls and an earlier caller in the
  // process may have pushed it lower.
  EXPECT_LE(a, -1'800'000'000'000);
  EXPECT_LT(b, a);
  EXPECT_LT(c, b);
}

}  // namespace
}  // namespace zorva::test
