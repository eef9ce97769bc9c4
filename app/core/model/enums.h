/*
 * Declares the enumerations shared across the application through two macros. The plain form takes
 * a name and its values; the EX form also takes a function that returns pairs of value name and
 * wire text. protocolFromWire adds a fallback for text that matches no value. Level and LogType
 * are also cast by position to the database's own enumerations, so those lists must change
 * together.
 */
#pragma once

// The application's shared enumerations. Declaration order is the stored
// index order: values are only ever appended.

#include "platform/enum/enum_meta.h"

namespace zorva {

// Inserting a value before violation would move it up by one, and an index stored earlier would
// then read as the new value.
ZORVA_ENUM(BanReason, accountDeleted, violation)
ZORVA_ENUM(CanceledReason, refunded, suspended)
ZORVA_ENUM(Currency, usd)
ZORVA_ENUM(DeviceStatus, normal, quotaExceeded)
inline std::vector<std::pair<QString, QString>> deviceTypeWireExceptions() {
  // Lists two of the six device types. A tablet goes out as MOBILE, so the wire text does not tell
  // that it is a tablet, and tv is written with an underscore.
  return {{"tablet", "MOBILE"}, {"tv", "T_V"}};
}
// The table function has to be declared above the macro that names it. The first string of a pair
// repeats the value's spelling as plain text, so renaming a value means changing both places.
ZORVA_ENUM_EX(DeviceType, deviceTypeWireExceptions, desktop, mobile, tablet, web, router, tv)
ZORVA_ENUM(IssueType, downloadAndInstall, signupAndLogin, connection, deviceManagement, accountManagement,
           membership, subscriptionAndPayment, feedback, praise, businessCooperation, others)
ZORVA_ENUM(Level, error, info, warn)
ZORVA_ENUM(LineType, standard, pro, premium)
ZORVA_ENUM(LogType, app, core, web, spring)
ZORVA_ENUM(MembershipTypeName, signupD3, proM1, proM3, proY1, proY2, premiumM1, premiumM3, premiumY1,
           premiumY2, giftY1, lotteryD1, lotteryD3, lotteryD7, lotteryM1, praiseD7, referralM1, referralM2,
           otherStandardD7, otherStandardM1, otherStandardM3, otherStandardM6, otherStandardY1,
           otherStandardY2, otherProD7, otherProM1, otherProM3, otherProM6, otherProY1, otherProY2,
           otherPremiumD7, otherPremiumM1, otherPremiumM3, otherPremiumM6, otherPremiumY1, otherPremiumY2)
ZORVA_ENUM(NodeStatusColor, green, grey, yellow)
ZORVA_ENUM(OsType, android, ios, osx, others, windows)
ZORVA_ENUM(PaymentCapability, full, onetimeOnly, customerPortalOnly, blocked)
ZORVA_ENUM(PaymentProvider, stripe)
ZORVA_ENUM(PaymentStatus, paid, refunded)
ZORVA_ENUM(SenderType, user, support)
ZORVA_ENUM(Source, signup, praise, paid, referral, support, gift, lottery)
inline std::vector<std::pair<QString, QString>> ticketMessageLocalStatusWire() {
  // Each of the three values maps to its own name, which keeps the camel-case spelling as the text
  // form.
  return {{"sending", "sending"}, {"sendFailed", "sendFailed"}, {"sendSuccess", "sendSuccess"}};
}
// A value added here needs its own pair above if its text is to equal its name like the others.
ZORVA_ENUM_EX(TicketMessageLocalStatus, ticketMessageLocalStatusWire, sending, sendFailed, sendSuccess)
ZORVA_ENUM(NotificationType, announcement, paymentSuccess, paymentFailed, membershipExpired,
           membershipExpiring, subscriptionCanceled, praiseMembershipReceived, ticketReplied, ticketClosed,
           referralRewardReceived, promotion, other, paymentRefunded)
ZORVA_ENUM(NotificationPriority, low, normal, high, urgent)

ZORVA_ENUM(NodeTag, amazonPrimeVideo, bilibili, chatGpt, disney, gemini, hbo, hulu, myTvSuper, netflix,
           newBing, youtube, relay, direct)
ZORVA_ENUM(Language, en, ru, zhHans, zhHant)
ZORVA_ENUM(MembershipStatus, none, active, pending)
ZORVA_ENUM(Status, activeFree, activePaid, emailUnverified, suspended)
inline std::vector<std::pair<QString, QString>> shadowsocksEncryptionCiphers() {
  // The wire texts start with a digit and contain hyphens, which a C++ identifier cannot, so each
  // cipher needs an explicit pair. The text has to match the other side character for character.
  return {{"blake3Aes128Gcm", "2022-blake3-aes128-gcm"},
          {"blake3Aes256Gcm", "2022-blake3-aes256-gcm"},
          {"blake3Chacha20Poly1305", "2022-blake3-chacha20-poly1305"}};
}
// All three ciphers have a pair, so none relies on the macro's default spelling.
ZORVA_ENUM_EX(ShadowsocksEncryption, shadowsocksEncryptionCiphers, blake3Aes128Gcm, blake3Aes256Gcm,
              blake3Chacha20Poly1305)
ZORVA_ENUM(HostType, server, node)
inline std::vector<std::pair<QString, QString>> protocolWireExceptions() {
  // Gives the fallback value a text of its own: unsupported is written as UNKNOWN.
  return {{"unsupported", "UNKNOWN"}};
}
// unsupported is an ordinary value of the type, so code that switches on Protocol has to handle it
// beside the three real protocols.
ZORVA_ENUM_EX(Protocol, protocolWireExceptions, shadowsocks, vless, wireguard, unsupported)
// Any protocol text the client does not know is an unsupported server.
inline Protocol protocolFromWire(const QString& wire) {
  // tryFromWire comes back empty when nothing matches, and value_or fills in unsupported. UNKNOWN
  // and an unlisted protocol name therefore end as the same value, and the received text is lost;
  // a caller that wants to show or log it must keep it.
  return tryFromWire<Protocol>(wire).value_or(Protocol::unsupported);
}
// NodeTag also ends in relay and direct, but in the opposite order, so converting between the two
// by position would swap them.
ZORVA_ENUM(RouteType, direct, relay)
ZORVA_ENUM(CarrierType, chinaEducation, chinaMobile, chinaTelecom, chinaUnicom)
ZORVA_ENUM(LotteryGiftType, coin, premiumY1, premiumY2, proY2, lotteryD3, lotteryD7, lotteryM1)
ZORVA_ENUM(ImageType, avatar, ticket)
ZORVA_ENUM(TicketLogAttachmentStatus, uploading, pending, attached, failed, expired)
ZORVA_ENUM(TicketLogObjectStatus, uploading, completing, available, failed, expired)
ZORVA_ENUM(DismissalType, hard, soft)
ZORVA_ENUM(SubscriptionStatus, active, canceled, incomplete, incompleteExpired, trialing, pastDue, unpaid,
           paused)
inline std::vector<std::pair<QString, QString>> notificationSourceWire() {
  // default is a C++ keyword and cannot name a value, hence defaultSource with the text default.
  // checkIn and appUpdate use lower case with underscores, and the other two keep their names.
  return {{"defaultSource", "default"},
          {"checkIn", "check_in"},
          {"ticket", "ticket"},
          {"notification", "notification"},
          {"appUpdate", "app_update"}};
}
// All five sources are spelled out above, so their texts hold even if the macro's default spelling
// changes.
ZORVA_ENUM_EX(NotificationSource, notificationSourceWire, defaultSource, checkIn, ticket, notification,
              appUpdate)
inline std::vector<std::pair<QString, QString>> byNameWire_PendingUpdateKind() {
  // Both kinds use their own names as text.
  return {{"optional", "optional"}, {"mandatory", "mandatory"}};
}
// The names optional and mandatory are also the texts, so a rename that touches the table changes
// what is written and how earlier text is read.
ZORVA_ENUM_EX(PendingUpdateKind, byNameWire_PendingUpdateKind, optional, mandatory)
inline std::vector<std::pair<QString, QString>> byNameWire_PendingUpdatePhase() {
  // All six phases map to their own names, so a text such as waitingForWifi keeps its capitals.
  return {{"waitingForWifi", "waitingForWifi"},
          {"paused", "paused"},
          {"downloading", "downloading"},
          {"failed", "failed"},
          {"ready", "ready"},
          {"awaitingInstallPermission", "awaitingInstallPermission"}};
}
// A phase added here needs a pair above to follow the same spelling.
ZORVA_ENUM_EX(PendingUpdatePhase, byNameWire_PendingUpdatePhase, waitingForWifi, paused, downloading, failed,
              ready, awaitingInstallPermission)
ZORVA_ENUM(MapTheme, mapDark, mapIsland, mapDynamicSummer, mapLeisurelySummer)
ZORVA_ENUM(MembershipTabEnum, all, premium, pro, standard)

ZORVA_ENUM(LogoutReason, manual, noRefreshToken, refreshTokenInvalid)
ZORVA_ENUM(HapticFeedbackType, lightImpact, mediumImpact, heavyImpact)
ZORVA_ENUM(ButtonType, fulfill, outline)
ZORVA_ENUM(ButtonSize, large, medium, mini)
ZORVA_ENUM(ObscureType, none, full, email, phone)
ZORVA_ENUM(LocalImageType, gif, jpg)
ZORVA_ENUM(ConnectionHeaderAction, connect, disconnect, loading, retry)
ZORVA_ENUM(MarkerLevel, country, city)
ZORVA_ENUM(DeviceActionSheetAction, editName, unbind)
ZORVA_ENUM(TransferCodeWebsiteTarget, landing, membership)
ZORVA_ENUM(ExpandedOption, subscription, single)
ZORVA_ENUM(CalendarDayStatus, seventhDayReward, thirtiethDayReward, checked, beforeRegister, missed, upcoming)
ZORVA_ENUM(WatchAdsNetwork, google, meta)
ZORVA_ENUM(TicketConversationStatus, processing, waitingReply, replied, resolved)
ZORVA_ENUM(TicketDiagnosticUploadStatus, idle, preparing, uploading, completing, completed, failed)
ZORVA_ENUM(TicketDiagnosticUploadStage, preparing, uploading, completing)
ZORVA_ENUM(DiagnosticUploadPresentationStatus, idle, uploading, completed, failed)
ZORVA_ENUM(DiagnosticUploadSubmitAction, submitWithoutDiagnostic, keepWaiting)
ZORVA_ENUM(TicketDiagnosticAction, viewTicketDetails, uploadDiagnosticInfo)
ZORVA_ENUM(UpdateSheetType, mandatory, optionalReady, optionalExternal)
ZORVA_ENUM(UpdateToast, upToDate, available, wifiWaiting, checkFailed, downloadFailed, openUpdatePageFailed)
ZORVA_ENUM(UpdateLaunchTarget, directApk, appStore, testFlight, websiteDownloads)

}  // namespace zorva
