/*
 * Turns the JSON of the sign-in and user summary answers into typed values, and writes some of
 * them back out as JSON or as one-line text. UserLoginResponseDto::fromJson is the outermost
 * entry: it reads its own fields and hands the nested objects to ListDevicesDto, SubscriptionDto
 * and UserDto. Each toJson method uses the same camelCase keys as the fromJson of its type, so a
 * key changed in one must be changed in the other.
 */
#include "feature/user/data/user_dtos.h"

namespace zorva {

using namespace json;

namespace {

// A plain function, so it can be called directly for a required date and also be handed to
// putOptional as the converter for a present one.
std::string date(const QDateTime& t) { return str(isoString(t)); }
std::string text(const QString& s) { return str(s); }
// Enums go into JSON under wireName, while toString uses enumText, so the two outputs need not
// spell a value alike. When this is passed to putOptional the enum type is written out, as in
// wire<BanReason>, because there is no argument to deduce it from.
template <typename E>
std::string wire(E e) {
  return str(wireName(e));
}
// An absent value prints as the word null, which looks the same as a string with that content, so
// the result is for reading and not for parsing.
QString opt(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }
QString opt(const std::optional<QDateTime>& t) { return t ? isoString(*t) : QStringLiteral("null"); }
template <typename E>
QString optE(const std::optional<E>& e) {
  return e ? enumText(*e) : QStringLiteral("null");
}
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString n(std::int64_t v) { return QString::number(v); }

}  // namespace

// The require readers fill exactly the fields that UserFields declares as plain values, and the
// opt readers those it declares as std::optional. Keep the two in step: a field that may be absent
// needs the optional type there as well as the opt reader here.
UserDto UserDto::fromJson(const Json& j) {
  requireObject(j, "user");
  UserDto u;
  u.avatarPath = optLink(j, "avatarPath");
  u.banAdminName = optLineText(j, "banAdminName");
  u.banReason = optEnum<BanReason>(j, "banReason");
  u.createdAt = requireDateTime(j, "createdAt");
  u.currMembershipLineType = optEnum<LineType>(j, "currMembershipLineType");
  u.dubLink = optLink(j, "dubLink");
  u.emailAddress = requireLineText(j, "emailAddress");
  u.emailVerifiedAt = optDateTime(j, "emailVerifiedAt");
  u.hasReceivedSignupGift = requireBool(j, "hasReceivedSignupGift");
  u.id = requireTruncatedInt(j, "id");
  u.language = requireEnum<Language>(j, "language");
  u.paymentCapability = requireEnum<PaymentCapability>(j, "paymentCapability");
  u.premiumExpiresAt = optDateTime(j, "premiumExpiresAt");
  u.premiumRemainingSec = requireTruncatedInt(j, "premiumRemainingSec");
  u.premiumStatus = requireEnum<MembershipStatus>(j, "premiumStatus");
  u.premiumSubscriptionEndsAt = optDateTime(j, "premiumSubscriptionEndsAt");
  u.proExpiresAt = optDateTime(j, "proExpiresAt");
  u.proRemainingSec = requireTruncatedInt(j, "proRemainingSec");
  u.proStatus = requireEnum<MembershipStatus>(j, "proStatus");
  u.proSubscriptionEndsAt = optDateTime(j, "proSubscriptionEndsAt");
  u.refundCount = requireTruncatedInt(j, "refundCount");
  u.selfReferCode = requireId(j, "selfReferCode");
  u.standardExpiresAt = optDateTime(j, "standardExpiresAt");
  u.standardRemainingSec = requireTruncatedInt(j, "standardRemainingSec");
  u.standardStatus = requireEnum<MembershipStatus>(j, "standardStatus");
  u.status = requireEnum<Status>(j, "status");
  u.trafficBannedAt = optDateTime(j, "trafficBannedAt");
  u.username = requireLineText(j, "username");
  return u;
}

// Plain fields are assigned unconditionally, so their keys are present even for values such as 0
// or false. Optional ones go through putOptional with the converter for a present value.
OrderedJson UserDto::toJson() const {
  OrderedJson o = OrderedJson::object();
  putOptional(o, "avatarPath", avatarPath, text);
  putOptional(o, "banAdminName", banAdminName, text);
  putOptional(o, "banReason", banReason, wire<BanReason>);
  o["createdAt"] = date(createdAt);
  putOptional(o, "currMembershipLineType", currMembershipLineType, wire<LineType>);
  putOptional(o, "dubLink", dubLink, text);
  o["emailAddress"] = text(emailAddress);
  putOptional(o, "emailVerifiedAt", emailVerifiedAt, date);
  o["hasReceivedSignupGift"] = hasReceivedSignupGift;
  o["id"] = id;
  o["language"] = wire(language);
  o["paymentCapability"] = wire(paymentCapability);
  putOptional(o, "premiumExpiresAt", premiumExpiresAt, date);
  o["premiumRemainingSec"] = premiumRemainingSec;
  o["premiumStatus"] = wire(premiumStatus);
  putOptional(o, "premiumSubscriptionEndsAt", premiumSubscriptionEndsAt, date);
  putOptional(o, "proExpiresAt", proExpiresAt, date);
  o["proRemainingSec"] = proRemainingSec;
  o["proStatus"] = wire(proStatus);
  putOptional(o, "proSubscriptionEndsAt", proSubscriptionEndsAt, date);
  o["refundCount"] = refundCount;
  o["selfReferCode"] = text(selfReferCode);
  putOptional(o, "standardExpiresAt", standardExpiresAt, date);
  o["standardRemainingSec"] = standardRemainingSec;
  o["standardStatus"] = wire(standardStatus);
  o["status"] = wire(status);
  putOptional(o, "trafficBannedAt", trafficBannedAt, date);
  o["username"] = text(username);
  return o;
}

// Prints the fields in the same alphabetical order as fromJson reads them. The text includes the
// email address and the username, so it carries personal data wherever it is printed.
QString UserDto::toString() const {
  return "UserDto(avatarPath: " + opt(avatarPath) + ", banAdminName: " + opt(banAdminName) +
         ", banReason: " + optE(banReason) + ", createdAt: " + isoString(createdAt) +
         ", currMembershipLineType: " + optE(currMembershipLineType) + ", dubLink: " + opt(dubLink) +
         ", emailAddress: " + emailAddress + ", emailVerifiedAt: " + opt(emailVerifiedAt) +
         ", hasReceivedSignupGift: " + b(hasReceivedSignupGift) + ", id: " + n(id) +
         ", language: " + enumText(language) + ", paymentCapability: " + enumText(paymentCapability) +
         ", premiumExpiresAt: " + opt(premiumExpiresAt) + ", premiumRemainingSec: " + n(premiumRemainingSec) +
         ", premiumStatus: " + enumText(premiumStatus) +
         ", premiumSubscriptionEndsAt: " + opt(premiumSubscriptionEndsAt) +
         ", proExpiresAt: " + opt(proExpiresAt) + ", proRemainingSec: " + n(proRemainingSec) +
         ", proStatus: " + enumText(proStatus) + ", proSubscriptionEndsAt: " + opt(proSubscriptionEndsAt) +
         ", refundCount: " + n(refundCount) + ", selfReferCode: " + selfReferCode +
         ", standardExpiresAt: " + opt(standardExpiresAt) +
         ", standardRemainingSec: " + n(standardRemainingSec) +
         ", standardStatus: " + enumText(standardStatus) + ", status: " + enumText(status) +
         ", trafficBannedAt: " + opt(trafficBannedAt) + ", username: " + username + ")";
}

// Only providerSubscriptionId may be absent. The dates are read as required, so they have to be in
// the object even when isActive is false.
SubscriptionDto SubscriptionDto::fromJson(const Json& j) {
  requireObject(j, "subscription");
  SubscriptionDto s;
  s.cancelAtPeriodEnd = requireBool(j, "cancelAtPeriodEnd");
  s.createdAt = requireDateTime(j, "createdAt");
  s.currentPeriodEndsAt = requireDateTime(j, "currentPeriodEndsAt");
  s.currentPeriodStartsAt = requireDateTime(j, "currentPeriodStartsAt");
  s.id = requireTruncatedInt(j, "id");
  s.isActive = requireBool(j, "isActive");
  s.membershipTypeName = requireEnum<MembershipTypeName>(j, "membershipTypeName");
  s.originalStartedAt = requireDateTime(j, "originalStartedAt");
  s.paymentProvider = requireEnum<PaymentProvider>(j, "paymentProvider");
  s.providerSubscriptionId = optId(j, "providerSubscriptionId");
  s.status = requireEnum<SubscriptionStatus>(j, "status");
  s.userId = requireTruncatedInt(j, "userId");
  return s;
}

OrderedJson SubscriptionDto::toJson() const {
  OrderedJson o = OrderedJson::object();
  o["cancelAtPeriodEnd"] = cancelAtPeriodEnd;
  o["createdAt"] = date(createdAt);
  o["currentPeriodEndsAt"] = date(currentPeriodEndsAt);
  o["currentPeriodStartsAt"] = date(currentPeriodStartsAt);
  o["id"] = id;
  o["isActive"] = isActive;
  o["membershipTypeName"] = wire(membershipTypeName);
  o["originalStartedAt"] = date(originalStartedAt);
  o["paymentProvider"] = wire(paymentProvider);
  putOptional(o, "providerSubscriptionId", providerSubscriptionId, text);
  o["status"] = wire(status);
  o["userId"] = userId;
  return o;
}

QString SubscriptionDto::toString() const {
  return "SubscriptionDto(cancelAtPeriodEnd: " + b(cancelAtPeriodEnd) +
         ", createdAt: " + isoString(createdAt) + ", currentPeriodEndsAt: " + isoString(currentPeriodEndsAt) +
         ", currentPeriodStartsAt: " + isoString(currentPeriodStartsAt) + ", id: " + n(id) +
         ", isActive: " + b(isActive) + ", membershipTypeName: " + enumText(membershipTypeName) +
         ", originalStartedAt: " + isoString(originalStartedAt) +
         ", paymentProvider: " + enumText(paymentProvider) +
         ", providerSubscriptionId: " + opt(providerSubscriptionId) + ", status: " + enumText(status) +
         ", userId: " + n(userId) + ")";
}

// Fills a local result and returns it only after all parts have been read, so an exception from a
// nested fromJson leaves the caller without a half-filled answer.
UserLoginResponseDto UserLoginResponseDto::fromJson(const Json& j) {
  requireObject(j, "answer");
  UserLoginResponseDto r;
  const auto& devices = required(j, "devices");
  // Checked before the loop, so that a value of another kind is reported under its key instead of
  // being walked like a list. An empty list passes and leaves r.devices empty.
  if (!devices.is_array()) fail("devices", "not a list");
  for (const auto& d : devices) r.devices.push_back(ListDevicesDto::fromJson(d));
  // Kept as raw text here; UserModel::fromDto decides which spellings count and throws for the
  // rest.
  r.currentDeviceStatus = requireString(j, "currentDeviceStatus");
  r.isNewUser = requireBool(j, "isNewUser");
  // This count uses the strict reader, unlike the integers of the nested user and subscription,
  // which use requireTruncatedInt.
  r.notificationUnreadCount = requireStrictInt(j, "notificationUnreadCount");
  // A null pointer leaves r.subscription empty. A subscription that is present but malformed does
  // not count as absent: its fromJson runs, and nothing here catches the error.
  if (const auto* s = optional(j, "subscription")) r.subscription = SubscriptionDto::fromJson(*s);
  r.user = UserDto::fromJson(required(j, "user"));
  return r;
}

// The devices are reduced to their number, so three entries print as "devices: 3 devices", while
// the user and a present subscription are expanded through their own toString.
QString UserLoginResponseDto::toString() const {
  return "UserLoginResponseDto(devices: " + n(static_cast<std::int64_t>(devices.size())) +
         " devices, currentDeviceStatus: " + currentDeviceStatus + ", isNewUser: " + b(isNewUser) +
         ", notificationUnreadCount: " + n(notificationUnreadCount) +
         ", subscription: " + (subscription ? subscription->toString() : QStringLiteral("null")) +
         ", user: " + user.toString() + ")";
}

// Each inner pair of braces is one key with its value, so the result is an object with two keys
// and not a list.
OrderedJson toJson(const RefreshTokenResponse& r) {
  return {{"accessToken", str(r.accessToken)}, {"refreshToken", str(r.refreshToken)}};
}

}  // namespace zorva
