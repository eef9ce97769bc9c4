/*
 * Checks how ticket data changes form at its edges, with no backend, database or widget behind it.
 * Wire JSON goes through a DTO's fromJson and on into a model with fromDto; requests are written
 * out with toJson; lists in a model go into a database column and back. Most tests start from one
 * valid record or a table of cases and change a single thing, so a failure points at that change.
 * The later tests cover status, category labels, notification payloads and the diagnostic summary
 * placed in a message.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/localization/locale_settings.h"
#include "core/notification/notification_payload.h"
#include "feature/ticket/data/dtos/image_create_response.h"
#include "feature/ticket/data/dtos/ticket_dto.h"
#include "feature/ticket/data/dtos/ticket_requests.h"
#include "feature/ticket/data/model/ticket_log_attachment_upload_model.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "gen/translations.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// The date is passed as raw JSON, so one helper builds both readable and unreadable messages. The
// other three keys are valid, which leaves createdAt as the sole cause of a failure.
json messageWithDate(const json& createdAt) {
  return {{"content", "hi"}, {"createdAt", createdAt}, {"id", 5}, {"senderType", "USER"}};
}

TEST(TicketDateReaderTest, ReadsTheBackendDateFormsAndRefusesTheRest) {
  const qint64 ms = 1'714'557'600'123;  // 2024-05-01T10:00:00.123Z
  // Epoch forms come back in local time while ISO texts come back in UTC, so the table needs two
  // expected values for the same instant.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
  struct Case {
    const char* name;
    json value;
    std::optional<QDateTime> expected;  // none: the record fails
  };
  // The offset case is the same instant too: 18:00 at +08:00 is 10:00 UTC, and the result must
  // carry the UTC spec, not the offset. The number ms is accepted inside $date but refused when it
  // stands bare.
  const std::vector<Case> cases{
      {"$numberLong text", {{"$date", {{"$numberLong", std::to_string(ms)}}}}, local},
      {"$numberLong number", {{"$date", {{"$numberLong", ms}}}}, local},
      {"$date number", {{"$date", ms}}, local},
      {"$date ISO with Z", {{"$date", "2024-05-01T10:00:00.123Z"}},
       QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)},
      {"ISO text", "2024-05-01T10:00:00.123Z", QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)},
      {"ISO with offset", "2024-05-01T18:00:00.123+08:00", QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)},
      {"bare epoch number", ms, std::nullopt},
      {"empty object", json::object(), std::nullopt},
      {"$date empty object", {{"$date", json::object()}}, std::nullopt},
      {"$numberLong not decimal", {{"$date", {{"$numberLong", "12x"}}}}, std::nullopt},
      {"unparsable text", "yesterday", std::nullopt},
      {"null", nullptr, std::nullopt},
      {"boolean", true, std::nullopt},
  };
  for (const auto& c : cases) {
    // A date that cannot be read must throw, not yield an invalid QDateTime that would travel on
    // into the model.
    if (!c.expected) {
      EXPECT_THROW(TicketMessageDto::fromJson(messageWithDate(c.value)), std::invalid_argument) << c.name;
      continue;
    }
    const auto m = TicketMessageDto::fromJson(messageWithDate(c.value));
    EXPECT_EQ(m.createdAt.toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.name;
    // Comparing QDateTime values looks at the instant alone, so a local and a UTC result would
    // pass as equal. The spec is therefore checked separately.
    EXPECT_EQ(m.createdAt.timeSpec(), c.expected->timeSpec()) << c.name;
  }
  // An erased key is a different input from the null value in the table; both must fail.
  json missing = messageWithDate("2024-05-01T10:00:00Z");
  missing.erase("createdAt");
  EXPECT_THROW(TicketMessageDto::fromJson(missing), std::invalid_argument);
}

TEST(TicketRecordsTest, AWrongWireValueTypeOrMissingKeyFailsTheWholeRecord) {
  // The valid base record mixes both date forms, ISO for createdAt and $date for updatedAt. Its
  // fractional id is deliberate: 3.9 is cut to 3, not rounded to 4 and not refused.
  const json good = {{"closed", false},
                     {"createdAt", "2024-05-01T09:00:00Z"},
                     {"id", 3.9},
                     {"issueType", "OTHERS"},
                     {"messages", {messageWithDate("2024-05-01T10:00:00Z")}},
                     {"updatedAt", {{"$date", 1714557600000}}},
                     {"userId", 42}};
  const auto t = TicketDto::fromJson(good);
  EXPECT_EQ(t.id, 3);
  EXPECT_EQ(t.issueType, IssueType::others);
  // An absent optional key stays absent in both directions: it reads as no value and is left out
  // when written, not written as null.
  EXPECT_FALSE(t.createdFromApp.has_value());
  EXPECT_FALSE(t.toJson().contains("createdFromApp"));

  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
  };
  // Nothing is coerced or replaced by a default here. OTHER differs from the valid OTHERS by one
  // letter and still fails, and the text "false" is not taken as a boolean. A fault inside one
  // message or attachment fails the ticket around it.
  const std::vector<Case> cases{
      {"singular issue type", [](json& j) { j["issueType"] = "OTHER"; }},
      {"unknown sender", [](json& j) { j["messages"][0]["senderType"] = "BOT"; }},
      {"closed as text", [](json& j) { j["closed"] = "false"; }},
      {"messages missing", [](json& j) { j.erase("messages"); }},
      {"messages not a list", [](json& j) { j["messages"] = json::object(); }},
      {"image not a text", [](json& j) { j["messages"][0]["images"] = {1}; }},
      {"attachment without sha", [](json& j) {
         // The outer braces make a list and the next ones its single object. The fields given are
         // well formed, so the one left out is what fails.
         j["messages"][0]["logAttachments"] = {{{"id", 1}, {"fileName", "a.zip"}, {"contentType", "application/zip"},
                                                {"sizeBytes", 3}, {"downloadUrl", "https://x"},
                                                {"createdAt", "2024-05-01T10:00:00Z"}}};
       }},
      {"createdFromApp as number", [](json& j) { j["createdFromApp"] = 1; }},
      {"userId missing", [](json& j) { j.erase("userId"); }},
  };
  for (const auto& c : cases) {
    // Each case spoils its own copy, so faults do not add up from one case to the next.
    json bad = good;
    c.spoil(bad);
    EXPECT_THROW(TicketDto::fromJson(bad), std::invalid_argument) << c.name;
  }
  // A null image list is no list.
  json nullImages = good;
  // Null is treated like a missing key, unlike a list holding a number, which throws in the table
  // above.
  nullImages["messages"][0]["images"] = nullptr;
  EXPECT_FALSE(TicketDto::fromJson(nullImages).messages[0].images.has_value());

  const json image = {{"createdAt", "2024-06-01T00:00:00Z"}, {"id", 9}, {"imageType", "TICKET"}, {"imageUrl", "u"}};
  const auto images = ImageCreateResponse::fromJson({{"images", {image}}});
  EXPECT_FALSE(images.images[0].userId.has_value());
  EXPECT_FALSE(images.images[0].toJson().contains("userId"));
  json imageWithEpoch = image;
  // Image dates take fewer forms than ticket dates: this $date object is what updatedAt accepts
  // above, yet here it is refused.
  imageWithEpoch["createdAt"] = {{"$date", 1714557600000}};
  EXPECT_THROW(ImageAssetDto::fromJson(imageWithEpoch), std::invalid_argument);
  json avatarTypo = image;
  avatarTypo["imageType"] = "AVATARS";
  EXPECT_THROW(ImageAssetDto::fromJson(avatarTypo), std::invalid_argument);
}

TEST(TicketRecordsTest, RequestBodiesWriteExactlyTheirKeys) {
  // The fourth field holds paths on this machine. It must stay out of the body, so the expected
  // text has content alone.
  UserReplyRequest onlyText{"hello", std::nullopt, std::nullopt, QStringList{"C:/a.png"}};
  EXPECT_EQ(onlyText.toJson().dump(), R"({"content":"hello"})");
  // Empty and absent differ: an empty id list is written as [], an absent one leaves its key out.
  UserReplyRequest withIds{"", std::vector<std::int64_t>{}, std::vector<std::int64_t>{7}, std::nullopt};
  EXPECT_EQ(withIds.toJson().dump(), R"({"content":"","imageAssetIds":[],"logAttachmentIds":[7]})");
  // For a new ticket imageAssetIds is written even when empty, whereas logAttachmentIds appears
  // once it holds a value, be it an empty list.
  CreateTicketRequest create{"text", {}, IssueType::signupAndLogin, std::nullopt};
  EXPECT_EQ(create.toJson().dump(), R"({"content":"text","imageAssetIds":[],"issueType":"SIGNUP_AND_LOGIN"})");
  create.logAttachmentIds = std::vector<std::int64_t>{};
  EXPECT_EQ(create.toJson().dump(),
            R"({"content":"text","imageAssetIds":[],"issueType":"SIGNUP_AND_LOGIN","logAttachmentIds":[]})");
  // The quotes belong to the eTag value and must survive, escaped, into the body. The expected
  // text also fixes key order: partNumber stands before eTag, which alphabetical sorting would
  // reverse.
  CompleteTicketLogAttachmentRequest complete{{{1, "\"a\""}, {2, "\"b\""}}};
  EXPECT_EQ(complete.toJson().dump(),
            R"({"completedParts":[{"partNumber":1,"eTag":"\"a\""},{"partNumber":2,"eTag":"\"b\""}]})");
}

TEST(TicketRecordsTest, LogAttachmentRecordsAndTheirColumnForm) {
  const json status = {{"attachmentId", 7},
                       {"status", "PENDING"},
                       {"objectStatus", "COMPLETING"},
                       {"expiresAt", "2030-01-01T00:00:00Z"},
                       {"partSizeBytes", 5},
                       {"partCount", 3},
                       {"uploadCompleted", false},
                       {"completionRetryable", true}};
  const auto s = TicketLogAttachmentUploadStatusDto::fromJson(status);
  // The sample leaves out retryAfterSeconds, so it must read as no value and stay out of the
  // written record.
  EXPECT_FALSE(s.retryAfterSeconds.has_value());
  EXPECT_FALSE(s.toJson().contains("retryAfterSeconds"));
  json unknown = status;
  unknown["status"] = "DONE";
  EXPECT_THROW(TicketLogAttachmentUploadStatusDto::fromJson(unknown), std::invalid_argument);

  const json part = {{"partNumber", 1}, {"uploadUrl", "https://s3/x"}, {"sizeBytes", 5},
                     {"expiresAt", "2030-01-01T00:00:00Z"}};
  // A part without headers gives the model an empty collection, so callers can loop over it with
  // no check for absence.
  EXPECT_TRUE(TicketLogAttachmentPartUrlModel::fromDto(TicketLogAttachmentPartUrlDto::fromJson(part)).headers.empty());
  json numericHeader = part;
  // Header values must be texts; the number 5 is not turned into "5".
  numericHeader["headers"] = {{"Content-Length", 5}};
  EXPECT_THROW(TicketLogAttachmentPartUrlDto::fromJson(numericHeader), std::invalid_argument);

  using M = TicketLogAttachmentModel;
  // An absent list and an empty list stay distinct in the column: the first is stored as no value,
  // the second as [].
  EXPECT_FALSE(M::listToDatabaseJson(std::nullopt).has_value());
  EXPECT_EQ(M::listToDatabaseJson(std::vector<M>{}), QString("[]"));
  EXPECT_FALSE(M::listFromDatabaseJson(std::nullopt).has_value());
  EXPECT_TRUE(M::listFromDatabaseJson(QString("[]"))->empty());
  // Pins the message as well as the type, since both faults below throw invalid_argument.
  // ADD_FAILURE covers the case where nothing is thrown.
  const auto expectFailure = [](const QString& text, const char* message) {
    try {
      M::listFromDatabaseJson(text);
      ADD_FAILURE() << text.toStdString();
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  };
  // The outer value is checked before its elements: an object fails as not being a list, while [1]
  // passes that step and fails on its element.
  expectFailure(R"({"id":1})", "Ticket log attachments must be a JSON list");
  expectFailure("[1]", "Ticket log attachment must be a JSON object");
  const M one{3, "a.zip", "application/zip", 12, QString(64, 'a'), "https://files/3",
              QDateTime::fromMSecsSinceEpoch(1714557600000, Qt::UTC)};
  // Writing and reading back must give an equal record, including the UTC creation time.
  EXPECT_EQ(M::listFromDatabaseJson(M::listToDatabaseJson(std::vector<M>{one})), std::vector<M>{one});
}

TEST(TicketRecordsTest, ImagePathsSurviveTheColumnEvenWithCommas) {
  using M = TicketMessageModel;
  struct Case {
    const char* name;
    std::optional<QStringList> images;
    std::optional<std::string> stored;
    std::optional<QStringList> readBack;
  };
  // Paths are joined with commas when that can be split again. A comma inside a path would split
  // it in two, and a leading bracket would look like the start of a JSON list, so those two cases
  // are stored as JSON.
  const std::vector<Case> cases{
      {"absent", std::nullopt, std::nullopt, std::nullopt},
      {"empty list", QStringList{}, "", QStringList{""}},
      {"two paths", QStringList{"C:/a.png", "C:/b.png"}, "C:/a.png,C:/b.png", QStringList{"C:/a.png", "C:/b.png"}},
      {"a comma in a path", QStringList{"C:/Users/Li, Wei/a.png", "C:/b.png"},
       R"(["C:/Users/Li, Wei/a.png","C:/b.png"])", QStringList{"C:/Users/Li, Wei/a.png", "C:/b.png"}},
      {"a bracket first", QStringList{"[1].png"}, R"(["[1].png"])", QStringList{"[1].png"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(M::imagesToColumn(c.images), c.stored) << c.name;
    EXPECT_EQ(M::imagesFromColumn(M::imagesToColumn(c.images)), c.readBack) << c.name;
  }
  // A joined text written by a build that did not know the JSON form still reads.
  EXPECT_EQ(M::imagesFromColumn(std::string("a,b")), (QStringList{"a", "b"}));
}

TEST(TicketRecordsTest, ModelsFromDtosStatusAndCategoryLabels) {
  const auto dto = TicketMessageDto::fromJson(messageWithDate("2024-05-01T10:00:00Z"));
  const auto m = TicketMessageModel::fromDto(dto);
  // The wire message carries no ticket id, so fromDto leaves 0 and the id has to be filled in by
  // whoever knows the ticket.
  EXPECT_EQ(m.ticketId, 0);
  EXPECT_FALSE(m.localStatus.has_value());

  TicketModel t;
  // Status is derived on each call, not stored: no messages gives processing, otherwise the sender
  // of the last message decides.
  EXPECT_EQ(t.status(), TicketConversationStatus::processing);
  t.messages.push_back(m);
  EXPECT_EQ(t.status(), TicketConversationStatus::waitingReply);
  t.messages.back().senderType = SenderType::support;
  EXPECT_EQ(t.status(), TicketConversationStatus::replied);
  t.messages.back().senderType = SenderType::user;
  // Closed outranks the messages: the last sender is the user again, which gave waitingReply
  // above, yet the result is resolved.
  t.closed = true;
  EXPECT_EQ(t.status(), TicketConversationStatus::resolved);

  const Translations& en = LocaleSettings::instance().currentRoot();
  const auto map = IssueTypeTexts::buildTypeMap(en);
  // Two types are left out of the map of choices, but the praise label still resolves below, so
  // tickets that already have that type can be read.
  ASSERT_EQ(map.size(), 9u);
  for (const auto& [label, type] : map) {
    EXPECT_NE(type, IssueType::praise);
    EXPECT_NE(type, IssueType::businessCooperation);
    EXPECT_EQ(IssueTypeTexts::fromLocalizedText(label, en), type);
  }
  EXPECT_EQ(IssueTypeTexts::fromLocalizedText(IssueTypeTexts::getLocalizedText(IssueType::praise, en), en),
            IssueType::praise);
  // Labels fall back to others, while the wire reader throws on an unknown issue type.
  EXPECT_EQ(IssueTypeTexts::fromLocalizedText("no such label", en), IssueType::others);
}

TEST(NotificationPayloadTest, WritesSourceAlwaysAndOtherKeysWhenSet) {
  NotificationPayload p;
  p.source = NotificationSource::ticket;
  p.ticketId = "42";
  EXPECT_EQ(p.toJsonString(), R"({"source":"ticket","ticketId":"42"})");
  NotificationPayload checkIn;
  checkIn.source = NotificationSource::checkIn;
  EXPECT_EQ(checkIn.toJsonString(), R"({"source":"check_in"})");
}

TEST(TicketDiagnosticMessageTest, ReferenceUsesTheLocalDateAndPadsTheId) {
  // 23:30 UTC on 31 December is 07:30 on 1 January at +08:00, so the reference date depends on the
  // zone passed in.
  const QDateTime lateUtc(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC);
  EXPECT_EQ(TicketDiagnosticMessage::referenceFor(7, lateUtc, QTimeZone(8 * 3600)), "ZORV-20250101-0007");
  EXPECT_EQ(TicketDiagnosticMessage::referenceFor(7, lateUtc, QTimeZone("Asia/Shanghai")), "ZORV-20250101-0007");
  // The id is padded to at least four digits, 42 becoming 0042; the longer 123456 is kept whole.
  EXPECT_EQ(TicketDiagnosticMessage::referenceFor(42, lateUtc, QTimeZone(0)), "ZORV-20241231-0042");
  EXPECT_EQ(TicketDiagnosticMessage::referenceFor(123456, lateUtc, QTimeZone(0)), "ZORV-20241231-123456");
}

TEST(TicketDiagnosticMessageTest, SummaryRoundTripsInBothLayouts) {
  const TicketDiagnosticMessage full{"ZORV-20250101-0007", "1.0.6 dev", "Test PC · Windows 10.0", "2025-01-01 07:30"};
  const QString text = full.toMessage("App version", "Device and system", "Generated at:", "Reference:",
                                      "[Diagnostic information]");
  // With the version the summary has 10 lines and without it 8, so an absent version takes its
  // label line away too.
  EXPECT_EQ(text.split('\n').size(), 10);
  EXPECT_FALSE(text.endsWith('\n'));
  // tryParse gets no labels and must find the summary behind the user's own text, whatever
  // language the labels were written in.
  EXPECT_EQ(TicketDiagnosticMessage::tryParse("My VPN drops.\n\n" + text), full);

  TicketDiagnosticMessage older = full;
  older.appVersion.reset();
  const QString zh = older.toMessage("App 版本", "设备与系统", "生成时间：", "编号：", "[诊断信息]");
  EXPECT_EQ(zh.split('\n').size(), 8);
  // Removing the summary also drops the blank lines around it, but the user's leading and inner
  // spaces stay.
  const QString withUser = "  keeps  indentation\n\n" + zh + "\n\n   \n";
  EXPECT_EQ(TicketDiagnosticMessage::tryParse(withUser), older);
  EXPECT_EQ(TicketDiagnosticMessage::withoutSummary(withUser), "  keeps  indentation");
  EXPECT_EQ(TicketDiagnosticMessage::withoutSummary("one line\n\n" + zh), "one line");

  // The ZORV- prefix is part of how a summary is recognised. Without it nothing is parsed, and
  // withoutSummary returns the text unchanged instead of cutting what the user wrote.
  QString wrongReference = text;
  wrongReference.replace("ZORV-", "REF-");
  EXPECT_FALSE(TicketDiagnosticMessage::tryParse(wrongReference).has_value());
  EXPECT_EQ(TicketDiagnosticMessage::withoutSummary(wrongReference), wrongReference);
  EXPECT_FALSE(TicketDiagnosticMessage::tryParse("just a question").has_value());
}

}  // namespace
}  // namespace zorva::test
