/*
 * Converts the signed-in user between its server, database and JSON forms and answers questions
 * about membership and devices. A server answer comes in through fromDto, goes to the database
 * through toCompanion and comes back through fromUser. Some enum columns hold names and others a
 * database enum matched by number, so the writer and the reader must treat each column the same
 * way. A field added to UserFields passes through fromDto by itself but has to be added by hand to
 * the other conversions. The membership methods work from the model's fields alone and do not look
 * at the clock.
 */
#include "feature/user/data/user_model.h"

#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "gen/translations.h"

namespace zorva {
namespace {

// Converts between an app enum and its database twin through the underlying number, so both must
// give the same number to the same value. Nothing here checks that: a value inserted at the front
// of just one enum would silently shift the meaning of the rest.
template <typename To, typename From>
To sameIndex(From v) {
  return static_cast<To>(static_cast<int>(v));
}
// Overload resolution prefers this version for optionals because it is more specialised. Empty
// stays empty, and a present value goes through the version above.
template <typename To, typename From>
std::optional<To> sameIndex(const std::optional<From>& v) {
  if (!v) return std::nullopt;
  return sameIndex<To>(*v);
}

std::optional<std::string> toStd(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  return s->toStdString();
}
std::optional<QString> toQ(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}

// Turns a stored name back into its enum value. An unknown name throws with the column and the
// text in the message, for instance one starting with column status: "foo", so that the bad cell
// can be found.
template <typename E>
E byName(const std::string& name, const char* column) {
  if (auto e = enumByName<E>(QString::fromStdString(name))) return *e;
  throw std::invalid_argument(std::string("column ") + column + ": \"" + name + "\" is not a value of " +
                              enumMeta<E>().typeName().toStdString());
}
// An empty text counts as missing, so it gives nullopt just like an absent one. Any other unknown
// name still throws through byName.
template <typename E>
std::optional<E> optByName(const std::optional<std::string>& name, const char* column) {
  if (!name || name->empty()) return std::nullopt;
  return byName<E>(*name, column);
}
// The inverse of optByName. It writes enumName, the spelling that enumByName looks up, and not the
// wire name that toJson uses.
template <typename E>
std::optional<std::string> optName(const std::optional<E>& e) {
  if (!e) return std::nullopt;
  return enumName(*e).toStdString();
}

QString opt(const std::optional<QString>& s) { return s ? *s : QStringLiteral("null"); }
QString opt(const std::optional<QDateTime>& t) { return t ? json::isoString(*t) : QStringLiteral("null"); }
template <typename E>
QString optE(const std::optional<E>& e) {
  return e ? enumText(*e) : QStringLiteral("null");
}
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString n(std::int64_t v) { return QString::number(v); }

}  // namespace

UserModel UserModel::fromDto(const UserLoginResponseDto& dto) {
  const UserDto& u = dto.user;
  UserModel m;
  // Assigning through a UserFields reference copies just the shared base part. The members that
  // UserModel adds are filled in below from the rest of the answer.
  static_cast<UserFields&>(m) = u;
  m.isSubscriptionActive = dto.subscription && dto.subscription->isActive;
  // Set even when the subscription is inactive, so a type being present does not mean that
  // isSubscriptionActive is true.
  if (dto.subscription) m.activeSubscriptionType = dto.subscription->membershipTypeName;
  // The backend has sent both the value names and the wire names.
  const QString& s = dto.currentDeviceStatus;
  // The comparison is case-sensitive: "normal" and "NORMAL" pass, while "Normal" falls through to
  // the throw. An unknown status is refused rather than mapped to a default.
  if (s == "normal" || s == "NORMAL") {
    m.currentDeviceStatus = DeviceStatus::normal;
  } else if (s == "quotaExceeded" || s == "QUOTA_EXCEEDED") {
    m.currentDeviceStatus = DeviceStatus::quotaExceeded;
  } else {
    throw std::invalid_argument(("\"" + s + "\" is not a device status").toStdString());
  }
  m.notificationUnreadCount = dto.notificationUnreadCount;
  return m;
}

// Reads what toCompanion writes, so the calls have to pair up: byName with enumName, optByName
// with optName, and sameIndex with sameIndex. The column names passed along serve only the error
// messages. The row's local timestamps are not part of the model.
UserModel UserModel::fromUser(const db::User& r) {
  UserModel m;
  m.avatarPath = toQ(r.avatarPath);
  m.banAdminName = toQ(r.banAdminName);
  m.banReason = sameIndex<BanReason>(r.banReason);
  m.createdAt = r.createdAt;
  m.hasReceivedSignupGift = r.hasReceivedSignupGift;
  m.currMembershipLineType = optByName<LineType>(r.currMembershipLineType, "curr_membership_line_type");
  m.emailAddress = QString::fromStdString(r.emailAddress);
  m.emailVerifiedAt = r.emailVerifiedAt;
  m.id = r.id;
  m.language = byName<Language>(r.language, "language");
  m.paymentCapability = sameIndex<PaymentCapability>(r.paymentCapability);
  m.premiumExpiresAt = r.premiumExpiresAt;
  m.premiumRemainingSec = r.premiumRemainingSec;
  m.premiumStatus = byName<MembershipStatus>(r.premiumStatus, "premium_status");
  m.premiumSubscriptionEndsAt = r.premiumSubscriptionEndsAt;
  m.proExpiresAt = r.proExpiresAt;
  m.proRemainingSec = r.proRemainingSec;
  m.proStatus = byName<MembershipStatus>(r.proStatus, "pro_status");
  m.proSubscriptionEndsAt = r.proSubscriptionEndsAt;
  m.refundCount = r.refundCount;
  m.selfReferCode = QString::fromStdString(r.selfReferCode);
  m.standardExpiresAt = r.standardExpiresAt;
  m.standardRemainingSec = r.standardRemainingSec;
  m.standardStatus = byName<MembershipStatus>(r.standardStatus, "standard_status");
  m.status = byName<Status>(r.status, "status");
  m.trafficBannedAt = r.trafficBannedAt;
  m.username = QString::fromStdString(r.username);
  m.isSubscriptionActive = r.isSubscriptionActive;
  m.activeSubscriptionType =
      optByName<MembershipTypeName>(r.activeSubscriptionType, "active_subscription_type");
  m.currentDeviceStatus = sameIndex<DeviceStatus>(r.currentDeviceStatus);
  m.notificationUnreadCount = r.notificationUnreadCount;
  m.dubLink = toQ(r.dubLink);
  return m;
}

// The time is an argument, so both local timestamps get the same instant and the result depends
// only on the model and now.
db::UsersCompanion UserModel::toCompanion(const QDateTime& now) const {
  db::UsersCompanion c;
  c.id = id;
  c.avatarPath = toStd(avatarPath);
  c.banAdminName = toStd(banAdminName);
  // The database enum is a type of its own, so this goes by number, while the language, status and
  // membership level columns below store the enumName text.
  c.banReason = sameIndex<db::BanReason>(banReason);
  c.createdAt = createdAt;
  c.hasReceivedSignupGift = hasReceivedSignupGift;
  c.currMembershipLineType = optName(currMembershipLineType);
  c.emailAddress = emailAddress.toStdString();
  c.emailVerifiedAt = emailVerifiedAt;
  c.language = enumName(language).toStdString();
  c.paymentCapability = sameIndex<db::PaymentCapability>(paymentCapability);
  c.premiumExpiresAt = premiumExpiresAt;
  c.premiumRemainingSec = premiumRemainingSec;
  c.premiumStatus = enumName(premiumStatus).toStdString();
  c.premiumSubscriptionEndsAt = premiumSubscriptionEndsAt;
  c.proExpiresAt = proExpiresAt;
  c.proRemainingSec = proRemainingSec;
  c.proStatus = enumName(proStatus).toStdString();
  c.proSubscriptionEndsAt = proSubscriptionEndsAt;
  c.refundCount = refundCount;
  c.selfReferCode = selfReferCode.toStdString();
  c.standardExpiresAt = standardExpiresAt;
  c.standardRemainingSec = standardRemainingSec;
  c.standardStatus = enumName(standardStatus).toStdString();
  c.status = enumName(status).toStdString();
  c.username = username.toStdString();
  c.isSubscriptionActive = isSubscriptionActive;
  c.activeSubscriptionType = optName(activeSubscriptionType);
  c.currentDeviceStatus = sameIndex<db::DeviceStatus>(currentDeviceStatus);
  c.notificationUnreadCount = notificationUnreadCount;
  c.dubLink = toStd(dubLink);
  c.trafficBannedAt = trafficBannedAt;
  c.localCreatedAt = now;
  c.updatedAt = now;
  return c;
}

json::OrderedJson UserModel::toJson() const {
  using json::putOptional;
  using json::str;
  auto date = [](const QDateTime& t) { return str(json::isoString(t)); };
  auto text = [](const QString& s) { return str(s); };
  // A generic lambda, so one converter serves all the enum types, both in direct calls and inside
  // putOptional.
  auto wire = [](auto e) { return str(wireName(e)); };
  json::OrderedJson o = json::OrderedJson::object();
  putOptional(o, "avatar_path", avatarPath, text);
  putOptional(o, "ban_admin_name", banAdminName, text);
  putOptional(o, "ban_reason", banReason, wire);
  o["created_at"] = date(createdAt);
  o["has_received_signup_gift"] = hasReceivedSignupGift;
  putOptional(o, "curr_membership_line_type", currMembershipLineType, wire);
  o["email_address"] = text(emailAddress);
  putOptional(o, "email_verified_at", emailVerifiedAt, date);
  o["id"] = id;
  o["language"] = wire(language);
  o["payment_capability"] = wire(paymentCapability);
  putOptional(o, "premium_expires_at", premiumExpiresAt, date);
  o["premium_remaining_sec"] = premiumRemainingSec;
  o["premium_status"] = wire(premiumStatus);
  putOptional(o, "premium_subscription_ends_at", premiumSubscriptionEndsAt, date);
  putOptional(o, "pro_expires_at", proExpiresAt, date);
  o["pro_remaining_sec"] = proRemainingSec;
  o["pro_status"] = wire(proStatus);
  putOptional(o, "pro_subscription_ends_at", proSubscriptionEndsAt, date);
  o["refund_count"] = refundCount;
  o["self_refer_code"] = text(selfReferCode);
  putOptional(o, "standard_expires_at", standardExpiresAt, date);
  o["standard_remaining_sec"] = standardRemainingSec;
  o["standard_status"] = wire(standardStatus);
  o["status"] = wire(status);
  putOptional(o, "traffic_banned_at", trafficBannedAt, date);
  o["username"] = text(username);
  o["is_subscription_active"] = isSubscriptionActive;
  putOptional(o, "active_subscription_type", activeSubscriptionType, wire);
  o["current_device_status"] = wire(currentDeviceStatus);
  o["notification_unread_count"] = notificationUnreadCount;
  putOptional(o, "dub_link", dubLink, text);
  return o;
}

QString UserModel::toString() const {
  return "UserModel(avatarPath: " + opt(avatarPath) + ", banAdminName: " + opt(banAdminName) +
         ", banReason: " + optE(banReason) + ", createdAt: " + json::isoString(createdAt) +
         ", hasReceivedSignupGift: " + b(hasReceivedSignupGift) +
         ", currMembershipLineType: " + optE(currMembershipLineType) + ", emailAddress: " + emailAddress +
         ", emailVerifiedAt: " + opt(emailVerifiedAt) + ", id: " + n(id) +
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
         ", trafficBannedAt: " + opt(trafficBannedAt) + ", username: " + username +
         ", isSubscriptionActive: " + b(isSubscriptionActive) +
         ", activeSubscriptionType: " + optE(activeSubscriptionType) +
         ", currentDeviceStatus: " + enumText(currentDeviceStatus) +
         ", notificationUnreadCount: " + n(notificationUnreadCount) + ", dubLink: " + opt(dubLink) + ")";
}

// With pro ending on 1 March, premium on 1 May and standard unset, latest goes from empty to 1
// March and then to 1 May. With all three unset the result is empty. The date may lie in the past,
// since nothing compares it with the present.
std::optional<QDateTime> UserModel::currMembershipExpiresAt() const {
  std::optional<QDateTime> latest;
  for (const auto& d : {proExpiresAt, premiumExpiresAt, standardExpiresAt}) {
    // The test for an empty latest has to come before the comparison: it lets the first date in
    // and keeps *latest from being read while there is none.
    if (d && (!latest || *d > *latest)) latest = d;
  }
  return latest;
}

// Needs both facts: an active premium level without an active subscription gives false. The
// subscription's type is not consulted.
bool UserModel::isPremiumSubscription() const {
  return isSubscriptionActive && premiumStatus == MembershipStatus::active;
}

bool UserModel::isProSubscription() const {
  return isSubscriptionActive && proStatus == MembershipStatus::active;
}

// Builds two independent parts. The line follows currMembershipLineType and the expiry dates, the
// hint only the pro and premium statuses, so a user without a line type can still get a hint.
std::pair<QString, std::optional<QString>> UserModel::getMembershipStatusText(const Translations& t) const {
  const auto& texts = t.pages().profile().membership();
  QString line;
  if (!currMembershipLineType) {
    line = texts.notActivated();
  } else {
    std::optional<QDateTime> expiry;
    switch (*currMembershipLineType) {
      case LineType::premium:
        expiry = premiumExpiresAt;
        break;
      case LineType::pro:
        expiry = proExpiresAt;
        break;
      case LineType::standard:
        expiry = standardExpiresAt;
        break;
    }
    // The date of the stated level wins even if another level ends later; the latest of the three
    // steps in only when that date is missing. For a standard line without its own date and a pro
    // date of 1 March, the text shows 1 March.
    if (!expiry) expiry = currMembershipExpiresAt();
    // A level in force without any date: say so plainly rather than show an empty date.
    line = expiry ? texts.expired(DateTimeFormatter::format(*expiry, t.meta().locale)) : texts.notActivated();
  }
  std::optional<QString> hint;
  // Pro is tested first: active pro gives the Premium hint, neither level active gives the Pro
  // hint, and active premium without active pro leaves the hint empty.
  if (proStatus == MembershipStatus::active) {
    hint = texts.upgradeDesc("Premium");
  } else if (premiumStatus != MembershipStatus::active) {
    hint = texts.upgradeDesc("Pro");
  }
  return {line, hint};
}

// The levels are tested from the highest down and do not add up, so premium and pro together give
// 4, not 6. Standard alone gives 0 here but 2 in maxMobileDeviceCount.
int UserModel::maxDesktopDeviceCount() const {
  if (premiumStatus == MembershipStatus::active) return 4;
  if (proStatus == MembershipStatus::active) return 2;
  return 0;
}

int UserModel::maxMobileDeviceCount() const {
  if (premiumStatus == MembershipStatus::active) return 4;
  if (proStatus == MembershipStatus::active) return 2;
  if (standardStatus == MembershipStatus::active) return 2;
  return 0;
}

int UserModel::maxTotalDeviceCount() const { return premiumStatus == MembershipStatus::active ? 8 : 0; }

// Together with shouldShowQuotaExceededPage this splits the quota-exceeded state by whether a line
// type is set. The two are never true together, and both are false for a normal device.
bool UserModel::shouldBlockInteractions() const {
  return currentDeviceStatus == DeviceStatus::quotaExceeded && !currMembershipLineType;
}

bool UserModel::shouldShowQuotaExceededPage() const {
  return currentDeviceStatus == DeviceStatus::quotaExceeded && currMembershipLineType.has_value();
}

}  // namespace zorva
