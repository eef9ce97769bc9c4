#include <gtest/gtest.h>

#include "core/model/enums.h"
#include "core/model/error_code.h"

namespace zorva {
namespace {

TEST(EnumsTest, WireNamesFollowTheRuleWithTheListedExceptions) {
  struct Case {
    QString actual;
    QString expected;
  };
  const Case cases[] = {
      {wireName(PaymentCapability::onetimeOnly), "ONETIME_ONLY"},
      {wireName(MembershipTypeName::signupD3), "SIGNUP_D3"},
      {wireName(MembershipTypeName::otherPremiumY2), "OTHER_PREMIUM_Y2"},
      {wireName(NodeTag::myTvSuper), "MY_TV_SUPER"},
      {wireName(Language::zhHans), "ZH_HANS"},
      {wireName(DeviceType::tablet), "MOBILE"},
      {wireName(DeviceType::tv), "T_V"},
      {wireName(Protocol::unsupported), "UNKNOWN"},
      {wireName(NotificationSource::defaultSource), "default"},
      {wireName(NotificationSource::checkIn), "check_in"},
      {wireName(TicketMessageLocalStatus::sendFailed), "sendFailed"},
      {wireName(ShadowsocksEncryption::blake3Chacha20Poly1305), "2022-blake3-chacha20-poly1305"},
      {wireName(ErrorCode::invalid2FACode), "INVALID_2FA_CODE"},
      {wireName(ErrorCode::xui3ApiFailed), "XUI3_API_FAILED"},
      {wireName(ErrorCode::s3UploadFailed), "S3_UPLOAD_FAILED"},
      {enumText(LineType::premium), "LineType.premium"},
      {enumText(ErrorCode::fileSizeExceeded), "ErrorCode.fileSizeExceeded"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(EnumsTest, IndexesKeepDeclarationOrder) {
  EXPECT_EQ(enumIndex(MembershipTypeName::premiumY1), 7);
  EXPECT_EQ(enumIndex(MembershipTypeName::otherPremiumY2), 34);
  EXPECT_EQ(enumMeta<MembershipTypeName>().size(), 35);
  EXPECT_EQ(enumByIndex<MembershipTypeName>(7), MembershipTypeName::premiumY1);
  EXPECT_EQ(enumIndex(OsType::windows), 4);
  EXPECT_EQ(enumIndex(NotificationType::paymentRefunded), 12);
  EXPECT_EQ(enumIndex(HapticFeedbackType::heavyImpact), 2);
  EXPECT_EQ(enumIndex(ErrorCode::accountBalanceChangeInvalidAmount), 0);
  EXPECT_EQ(enumIndex(ErrorCode::xui3ApiFailed), 137);
  EXPECT_THROW(enumByIndex<MembershipTypeName>(35), std::out_of_range);
  EXPECT_THROW(enumByIndex<Level>(-1), std::out_of_range);
}

TEST(EnumsTest, DecodingWireTexts) {
  EXPECT_EQ(fromWire<DeviceType>("MOBILE"), DeviceType::mobile);
  EXPECT_EQ(fromWire<NotificationSource>("default"), NotificationSource::defaultSource);
  EXPECT_EQ(protocolFromWire("UNKNOWN"), Protocol::unsupported);
  EXPECT_EQ(protocolFromWire("trojan"), Protocol::unsupported);
  EXPECT_EQ(protocolFromWire("VLESS"), Protocol::vless);
  EXPECT_THROW(fromWire<LineType>("premium"), std::invalid_argument);
  EXPECT_EQ(enumByName<MembershipTypeName>("premiumY1"), MembershipTypeName::premiumY1);
  EXPECT_EQ(enumByName<MembershipTypeName>("PremiumY1"), std::nullopt);
}

TEST(EnumsTest, AllBackendCodesParseExactly) {
  const auto& meta = enumMeta<ErrorCode>();
  ASSERT_EQ(meta.size(), 138);
  QStringList wires = meta.wireNames();
  EXPECT_EQ(wires.removeDuplicates(), 0);
  for (const QString& wire : meta.wireNames()) {
    auto code = parseBackendErrorCode(QVariant(wire));
    ASSERT_TRUE(code.has_value()) << wire.toStdString();
    EXPECT_EQ(wireName(*code), wire);
  }
  EXPECT_EQ(parseBackendErrorCode(QVariant("file_size_exceeded")), std::nullopt);
  EXPECT_EQ(parseBackendErrorCode(QVariant(42)), std::nullopt);
  EXPECT_EQ(parseBackendErrorCode(QVariant()), std::nullopt);
}

}  // namespace
}  // namespace zorva

#include "core/model/node_tags.h"

namespace zorva {
namespace {

TEST(NodeTagsTest, StoredFormRoundTripsAndRejectsUnknownParts) {
  EXPECT_EQ(parseNodeTags("netflix,,YouTube"), (std::vector<NodeTag>{NodeTag::netflix, NodeTag::youtube}));
  EXPECT_EQ(joinNodeTags({NodeTag::chatGpt, NodeTag::relay}), "chatGpt,relay");
  EXPECT_EQ(joinNodeTags({}), "");
  EXPECT_TRUE(parseNodeTags("").empty());
  try {
    parseNodeTags("netflix,hbo max");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown tag: hbo max");
  }
}

}  // namespace
}  // namespace zorva
