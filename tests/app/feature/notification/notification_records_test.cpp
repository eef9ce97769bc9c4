/*
 * Checks how a notification travels from the server's JSON through the DTO and the model to a
 * database row, and from a stored row back to a model. The readers are strict: an unknown enum
 * value, a missing language or a value of the wrong kind throws instead of being replaced by a
 * default. The last test covers which route a model leads to, depending on its type and ticket id.
 * The records are built in memory, so no container or backend takes part.
 */
#include <gtest/gtest.h>

#include "feature/notification/data/model/notification_model.h"

namespace zorva {
namespace {

// The ids 7.0 and 17.0 and the "extra" key are there to be dealt with by the reader: the first
// must come out as integers, the second must be dropped. readAt is missing altogether. Each call
// parses anew, so a test may change its copy.
json::Json wireRecord() {
  return json::Json::parse(R"({
    "content": {"zhHans": "简", "en": "Hello", "zhHant": "繁", "ru": "Привет", "extra": "x"},
    "createdAt": "2025-06-01T11:59:00Z", "id": 7.0, "isRead": false,
    "notificationType": "TICKET_REPLIED", "priority": "HIGH",
    "ticketId": 17.0, "updatedAt": "2025-06-01T11:59:00Z", "userId": 42})");
}

TEST(NotificationRecordsTest, WireRecordBecomesAModelAndARowWithEveryColumnSet) {
  const auto dto = NotificationDto::fromJson(wireRecord());
  EXPECT_EQ(dto.id, 7);
  EXPECT_EQ(dto.ticketId, 17);
  EXPECT_FALSE(dto.readAt);
  const auto model = NotificationModel::fromDto(dto);
  const auto row = model.toCompanion();
  // The column holds compact JSON with just the four languages, in this order; "extra" did not get
  // through.
  EXPECT_EQ(row.content.value(), R"({"zhHans":"简","en":"Hello","zhHant":"繁","ru":"Привет"})");
  // Enums are stored as numbers, here 7 for TICKET_REPLIED and 2 for HIGH. Inserting a value ahead
  // of them in either enum would change what existing rows mean.
  EXPECT_EQ(row.notificationType.value(), 7);
  EXPECT_EQ(row.priority.value(), 2);
  // An empty optional inside the column's value: the column is written as null rather than left
  // out of the write.
  EXPECT_EQ(row.readAt.value(), std::nullopt);
  EXPECT_EQ(row.ticketId.value(), std::optional<std::int64_t>(17));
  // The writer leaves out readAt and keeps the key order of the record.
  EXPECT_EQ(
      dto.toJson().dump(),
      R"({"content":{"zhHans":"简","en":"Hello","zhHant":"繁","ru":"Привет"},"createdAt":"2025-06-01T11:59:00.000Z","id":7,"isRead":false,"notificationType":"TICKET_REPLIED","priority":"HIGH","ticketId":17,"updatedAt":"2025-06-01T11:59:00.000Z","userId":42})");
  // Equal fields, distinct content objects: equal models.
  EXPECT_EQ(NotificationModel::fromDto(NotificationDto::fromJson(wireRecord())), model);
}

TEST(NotificationRecordsTest, AnUnknownTypeOrAMissingTextFailsTheRecord) {
  // Two unknown enum texts, a text where a bool belongs and a null where a time belongs.
  const std::vector<std::pair<const char*, json::Json>> breaks{{"notificationType", "SOMETHING_NEW"},
                                                               {"priority", "LOWEST"},
                                                               {"isRead", "no"},
                                                               {"createdAt", nullptr}};
  for (const auto& [key, value] : breaks) {
    // Starts from a good record each round, so only one field is broken at a time and the throw
    // can be put down to it.
    auto j = wireRecord();
    j[key] = value;
    EXPECT_THROW(NotificationDto::fromJson(j), std::invalid_argument) << key;
  }
  auto j = wireRecord();
  // All four languages are required; losing one fails the whole record.
  j["content"].erase("ru");
  EXPECT_THROW(NotificationDto::fromJson(j), std::invalid_argument);
}

TEST(NotificationRecordsTest, StoredRowsReadBackByIndexAndRefuseBadContent) {
  db::Notification row;
  row.id = 1;
  row.userId = 42;
  row.content = R"({"zhHans":"a","en":"b","zhHant":"c","ru":"d"})";
  row.notificationType = 12;
  row.priority = 3;
  const auto model = NotificationModel::fromNotification(row);
  EXPECT_EQ(model.notificationType, NotificationType::paymentRefunded);
  EXPECT_EQ(model.priority, NotificationPriority::urgent);
  EXPECT_EQ(model.getNavigationRoute(), QString("/MembershipCenter"));
  EXPECT_EQ(model.content.textFor(AppLocale::en), "b");
  EXPECT_EQ(model.content.textFor(AppLocale::zhHant), "c");
  EXPECT_EQ(model.content.textFor(AppLocale::ru), "d");
  EXPECT_EQ(model.content.textFor(AppLocale::zhHans), "a");
  // In turn: JSON that is not an object, text that is not JSON, a missing language, and a number
  // in place of a text.
  for (const char* bad : {"[]", "not json", R"({"zhHans":"a","en":"b","zhHant":"c"})",
                          R"({"zhHans":1,"en":"b","zhHant":"c","ru":"d"})"}) {
    row.content = bad;
    EXPECT_ANY_THROW(NotificationModel::fromNotification(row)) << bad;
  }
  // The content is made good again, so that the throw below can come only from the type.
  row.content = R"({"zhHans":"a","en":"b","zhHant":"c","ru":"d"})";
  // 12 was accepted above and 13 is refused, which marks the upper edge of the type enum.
  // Appending a type there would make 13 valid, and this check would have to move.
  row.notificationType = 13;
  EXPECT_ANY_THROW(NotificationModel::fromNotification(row));
}

TEST(NotificationRecordsTest, NavigationRouteByType) {
  struct Case {
    NotificationType type;
    std::optional<std::int64_t> ticketId;
    std::optional<QString> route;
  };
  // Ticket types need the id to build a route: ticketReplied with 42 gives /ChatDetail/42 and
  // without an id gives none. An id alone is not enough, as the announcement with ticket 5 has no
  // route.
  const std::vector<Case> cases{
      {NotificationType::announcement, 5, std::nullopt},
      {NotificationType::promotion, std::nullopt, std::nullopt},
      {NotificationType::other, std::nullopt, std::nullopt},
      {NotificationType::paymentSuccess, std::nullopt, "/MembershipCenter"},
      {NotificationType::paymentFailed, std::nullopt, "/MembershipCenter"},
      {NotificationType::membershipExpired, std::nullopt, "/MembershipCenter"},
      {NotificationType::membershipExpiring, std::nullopt, "/MembershipCenter"},
      {NotificationType::subscriptionCanceled, std::nullopt, "/MembershipCenter"},
      {NotificationType::praiseMembershipReceived, std::nullopt, "/MembershipCenter"},
      {NotificationType::ticketReplied, 42, "/ChatDetail/42"},
      {NotificationType::ticketClosed, 7, "/ChatDetail/7"},
      {NotificationType::ticketReplied, std::nullopt, std::nullopt},
      {NotificationType::referralRewardReceived, std::nullopt, "/InviteRecord"},
  };
  for (const auto& c : cases) {
    NotificationModel m;
    m.notificationType = c.type;
    m.ticketId = c.ticketId;
    EXPECT_EQ(m.getNavigationRoute(), c.route) << enumName(c.type).toStdString();
  }
}

}  // namespace
}  // namespace zorva
