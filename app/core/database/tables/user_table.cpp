/*
 * Pairs the columns of `users` with members of the row struct and of its change set, and keeps the
 * result in one shared descriptor. User and UsersCompanion turn themselves into text by passing
 * *this to it, and User produces its JSON the same way. None of these methods names a field, so a
 * member without an entry in the list compiles but stays unknown to the descriptor.
 */
#include "core/database/tables/user_table.h"

namespace zorva::db {

const TableDescriptor<User, UsersCompanion>& usersTable() {
  using R = User;
  using C = UsersCompanion;
  // The lambda runs on the first call only, and C++ lets one thread do it while others wait.
  // Building on demand also means that code running during static initialization can call
  // usersTable() without depending on the order of source files.
  static const TableDescriptor<R, UsersCompanion> table = [] {
    // An entry gives the snake_case name, the camelCase name, then the row member and the
    // change-set member, which must be the same field. The premium, pro and standard groups repeat
    // the same types, so a pointer copied from the wrong group would not stand out as a type
    // error. The time default sits on local_created_at and updated_at; there is no
    // local_updated_at here, and created_at has no default, unlike local_created_at.
    TableDescriptor<R, UsersCompanion> t(
        "users", "User", "UsersCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("avatar_path", "avatarPath", &R::avatarPath, &C::avatarPath),
            column("ban_admin_name", "banAdminName", &R::banAdminName, &C::banAdminName),
            column("ban_reason", "banReason", &R::banReason, &C::banReason),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("has_received_signup_gift", "hasReceivedSignupGift", &R::hasReceivedSignupGift,
                   &C::hasReceivedSignupGift),
            column("curr_membership_line_type", "currMembershipLineType", &R::currMembershipLineType,
                   &C::currMembershipLineType),
            column("email_address", "emailAddress", &R::emailAddress, &C::emailAddress),
            column("email_verified_at", "emailVerifiedAt", &R::emailVerifiedAt, &C::emailVerifiedAt),
            column("language", "language", &R::language, &C::language),
            column("payment_capability", "paymentCapability", &R::paymentCapability, &C::paymentCapability),
            column("premium_expires_at", "premiumExpiresAt", &R::premiumExpiresAt, &C::premiumExpiresAt),
            column("premium_remaining_sec", "premiumRemainingSec", &R::premiumRemainingSec,
                   &C::premiumRemainingSec),
            column("premium_status", "premiumStatus", &R::premiumStatus, &C::premiumStatus),
            column("premium_subscription_ends_at", "premiumSubscriptionEndsAt", &R::premiumSubscriptionEndsAt,
                   &C::premiumSubscriptionEndsAt),
            column("pro_expires_at", "proExpiresAt", &R::proExpiresAt, &C::proExpiresAt),
            column("pro_remaining_sec", "proRemainingSec", &R::proRemainingSec, &C::proRemainingSec),
            column("pro_status", "proStatus", &R::proStatus, &C::proStatus),
            column("pro_subscription_ends_at", "proSubscriptionEndsAt", &R::proSubscriptionEndsAt,
                   &C::proSubscriptionEndsAt),
            column("refund_count", "refundCount", &R::refundCount, &C::refundCount),
            column("self_refer_code", "selfReferCode", &R::selfReferCode, &C::selfReferCode),
            column("standard_expires_at", "standardExpiresAt", &R::standardExpiresAt, &C::standardExpiresAt),
            column("standard_remaining_sec", "standardRemainingSec", &R::standardRemainingSec,
                   &C::standardRemainingSec),
            column("standard_status", "standardStatus", &R::standardStatus, &C::standardStatus),
            column("status", "status", &R::status, &C::status),
            column("username", "username", &R::username, &C::username),
            column("is_subscription_active", "isSubscriptionActive", &R::isSubscriptionActive,
                   &C::isSubscriptionActive),
            column("active_subscription_type", "activeSubscriptionType", &R::activeSubscriptionType,
                   &C::activeSubscriptionType),
            column("current_device_status", "currentDeviceStatus", &R::currentDeviceStatus,
                   &C::currentDeviceStatus),
            column("notification_unread_count", "notificationUnreadCount", &R::notificationUnreadCount,
                   &C::notificationUnreadCount),
            column("dub_link", "dubLink", &R::dubLink, &C::dubLink),
            column("traffic_banned_at", "trafficBannedAt", &R::trafficBannedAt, &C::trafficBannedAt),
            column("local_created_at", "localCreatedAt", &R::localCreatedAt, &C::localCreatedAt,
                   defaultTo(kCurrentTimeDefault)),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt, defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

// The row and the change set share the descriptor; the type of *this decides which of the two
// member pointers applies.
std::string User::toString() const { return usersTable().toString(*this); }
nlohmann::ordered_json User::toJson() const { return usersTable().toJson(*this); }
std::string UsersCompanion::toString() const { return usersTable().toString(*this); }

}  // namespace zorva::db
