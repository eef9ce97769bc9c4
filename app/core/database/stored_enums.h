#pragma once

#include <array>
#include <string_view>

#include "core/model/enums.h"

// The enumerations that tables store by index. Their order is part of the
// file format: values keep their place and new ones are only appended.
// The shared ones are the foundation's own (model/enums.h); the rest are kept
// here, minimal, until the foundation's take their place.
namespace zorva::db {

template <typename E>
struct EnumTraits;  // typeName and names, in declaration order

#define ZORVA_DB_ENUM(Name, ...)                          \
  enum class Name { __VA_ARGS__ };                        \
  template <>                                             \
  struct EnumTraits<Name> {                               \
    static constexpr std::string_view typeName = #Name;   \
    static constexpr std::string_view all = #__VA_ARGS__; \
  };

// A shared enumeration of model/enums.h, stored by index; the value list
// repeats the declaration (a test checks that both agree).
#define ZORVA_DB_SHARED_ENUM(Name, ...)                   \
  using Name = ::zorva::Name;                             \
  template <>                                             \
  struct EnumTraits<Name> {                               \
    static constexpr std::string_view typeName = #Name;   \
    static constexpr std::string_view all = #__VA_ARGS__; \
  };

ZORVA_DB_ENUM(DeviceType, desktop, mobile, tablet, web, router, tv)
ZORVA_DB_ENUM(DeviceStatus, normal, quotaExceeded)
ZORVA_DB_ENUM(OsType, android, ios, osx, others, windows)
ZORVA_DB_ENUM(BanReason, accountDeleted, violation)
ZORVA_DB_ENUM(PaymentCapability, full, onetimeOnly, customerPortalOnly, blocked)
ZORVA_DB_ENUM(MembershipTypeName, signupD3, proM1, proM3, proY1, proY2, premiumM1, premiumM3, premiumY1,
              premiumY2, giftY1, lotteryD1, lotteryD3, lotteryD7, lotteryM1, praiseD7, referralM1, referralM2,
              otherStandardD7, otherStandardM1, otherStandardM3, otherStandardM6, otherStandardY1,
              otherStandardY2, otherProD7, otherProM1, otherProM3, otherProM6, otherProY1, otherProY2,
              otherPremiumD7, otherPremiumM1, otherPremiumM3, otherPremiumM6, otherPremiumY1, otherPremiumY2)
ZORVA_DB_ENUM(Currency, usd)
ZORVA_DB_ENUM(PaymentStatus, paid, refunded)
ZORVA_DB_ENUM(PaymentProvider, stripe)
ZORVA_DB_ENUM(CanceledReason, refunded, suspended)
ZORVA_DB_SHARED_ENUM(LineType, standard, pro, premium)
ZORVA_DB_ENUM(Source, signup, praise, paid, referral, support, gift, lottery)
ZORVA_DB_SHARED_ENUM(NodeStatusColor, green, grey, yellow)
ZORVA_DB_SHARED_ENUM(IssueType, downloadAndInstall, signupAndLogin, connection, deviceManagement, accountManagement,
              membership, subscriptionAndPayment, feedback, praise, businessCooperation, others)
ZORVA_DB_SHARED_ENUM(SenderType, user, support)
ZORVA_DB_SHARED_ENUM(TicketMessageLocalStatus, sending, sendFailed, sendSuccess)
ZORVA_DB_ENUM(Level, error, info, warn)
ZORVA_DB_ENUM(LogType, app, core, web, spring)

#undef ZORVA_DB_ENUM
#undef ZORVA_DB_SHARED_ENUM

template <typename E>
constexpr std::size_t enumCount() {
  std::size_t n = 1;
  for (char c : EnumTraits<E>::all) n += c == ',';
  return n;
}

// The value names of an enumeration, split from its declaration text.
template <typename E>
constexpr std::array<std::string_view, enumCount<E>()> enumNames() {
  constexpr std::string_view all = EnumTraits<E>::all;
  std::array<std::string_view, enumCount<E>()> names{};
  std::size_t i = 0, start = 0;
  for (std::size_t p = 0; p <= all.size(); ++p) {
    if (p == all.size() || all[p] == ',') {
      std::string_view part = all.substr(start, p - start);
      while (!part.empty() && (part.front() == ' ' || part.front() == '\n')) part.remove_prefix(1);
      while (!part.empty() && (part.back() == ' ' || part.back() == '\n')) part.remove_suffix(1);
      names[i++] = part;
      start = p + 1;
    }
  }
  return names;
}

template <typename E>
constexpr std::string_view enumName(E value) {
  return enumNames<E>()[static_cast<std::size_t>(value)];
}

}  // namespace zorva::db
