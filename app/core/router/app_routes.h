/*
 * Declares one type per page, which the route table reads for its name and parser and which
 * callers fill in to navigate. Pages without parameters come from a macro; the others are written
 * out, with location() turning members into text and fromState() turning a matched state back into
 * members. The base templates listed for a type decide which navigation operations it offers, and
 * a few types list none. Members named extra hold objects that have no text form, so they are not
 * part of the location. A new route needs an entry in the table whose pattern agrees with kPath.
 */
#pragma once
// Every route of the application as a typed value: its path, name,
// parameters, location and operations. Code navigates with these, never with
// hand-written paths.
#include <QStringList>
#include <any>
#include <functional>
#include <optional>

#include "core/router/typed_route.h"

namespace zorva {

// ---- inside the shell

ZORVA_PLAIN_ROUTE(HomeRoute, "/Home", "Home", RouteGo<HomeRoute>)
ZORVA_PLAIN_ROUTE(DeviceManagementRoute, "/DeviceManagement", "DeviceManagement", RouteGo<DeviceManagementRoute>)
ZORVA_PLAIN_ROUTE(ProfileRoute, "/Profile", "Profile", RouteGo<ProfileRoute>)
ZORVA_PLAIN_ROUTE(SplitTunnelingRoute, "/Profile/split-tunneling", "SplitTunneling", RoutePush<SplitTunnelingRoute>)
ZORVA_PLAIN_ROUTE(DesktopProfileSettingsRoute, "/Profile/settings", "DesktopProfileSettings",
                  RouteGo<DesktopProfileSettingsRoute>)
ZORVA_PLAIN_ROUTE(DesktopHelperCenterRoute, "/Profile/help", "DesktopHelperCenter", RouteGo<DesktopHelperCenterRoute>)
ZORVA_PLAIN_ROUTE(DesktopProfileAboutRoute, "/Profile/about", "DesktopProfileAbout", RouteGo<DesktopProfileAboutRoute>)
ZORVA_PLAIN_ROUTE(DesktopContactCustomerServiceRoute, "/Profile/support", "DesktopContactCustomerService",
                  RouteGo<DesktopContactCustomerServiceRoute>, RoutePush<DesktopContactCustomerServiceRoute>)
ZORVA_PLAIN_ROUTE(DesktopMembershipCenterRoute, "/DesktopMembershipCenter", "DesktopMembershipCenter",
                  RouteGo<DesktopMembershipCenterRoute>)
ZORVA_PLAIN_ROUTE(DesktopInviteFriendsRoute, "/DesktopInviteFriends", "DesktopInviteFriends",
                  RouteGo<DesktopInviteFriendsRoute>)

struct DesktopFaqDetailRoute : RoutePush<DesktopFaqDetailRoute> {
  // The route table takes its route name from here. Being inline, the constant can be defined in
  // the header and still exist once in the program.
  static inline const QString kName = QStringLiteral("DesktopFaqDetail");
  // The pattern with its placeholder, not a usable address; location() puts the number in place of
  // :categoryId.
  static inline const QString kPath = QStringLiteral("/Profile/faq/:categoryId");
  // Holds the same number as CommonIssueDetailRoute::id, which shows the category in narrow
  // windows.
  std::int64_t categoryId = 0;
  QString location() const;
  static DesktopFaqDetailRoute fromState(const RouterState& s);
  // A defaulted comparison covers the bases as well as the members, so the operation templates
  // must be comparable too.
  bool operator==(const DesktopFaqDetailRoute&) const = default;
};

struct DesktopChatDetailRoute : RoutePush<DesktopChatDetailRoute> {
  static inline const QString kName = QStringLiteral("DesktopChatDetail");
  static inline const QString kPath = QStringLiteral("/Profile/support/:ticketId");
  // Carried over unchanged to ChatDetailRoute when the window is narrow.
  std::int64_t ticketId = 0;
  QString location() const;
  static DesktopChatDetailRoute fromState(const RouterState& s);
  bool operator==(const DesktopChatDetailRoute&) const = default;
};

// ---- top level

struct SignUpSuccessRoute : RouteGo<SignUpSuccessRoute>,
                            RoutePush<SignUpSuccessRoute>,
                            RouteReplace<SignUpSuccessRoute> {
  static inline const QString kName = QStringLiteral("SignUpSuccess");
  // Without placeholders this is a real path, and location() appends the query to it.
  static inline const QString kPath = QStringLiteral("/SignUpSuccess");
  // The initial value serves code that builds the route by hand. A location without the flag does
  // not fall back to it, because fromState requires the query item.
  bool isNewUser = false;
  QString location() const;
  static SignUpSuccessRoute fromState(const RouterState& s);
  bool operator==(const SignUpSuccessRoute&) const = default;
};

struct SignUpRoute : RoutePush<SignUpRoute>, RouteReplace<SignUpRoute> {
  static inline const QString kName = QStringLiteral("SignUp");
  static inline const QString kPath = QStringLiteral("/SignUp");
  // No value means that the location has no referral-code item at all.
  std::optional<QString> referralCode;
  QString location() const;
  static SignUpRoute fromState(const RouterState& s);
  bool operator==(const SignUpRoute&) const = default;
};

// For each macro line the path has to equal the pattern in the route table. The name is a separate
// argument and is not derived from either the type or the path.
ZORVA_PLAIN_ROUTE(OnboardingBottomSheetRoute, "/OnboardingBottomSheet", "OnboardingBottomSheet",
                  RoutePush<OnboardingBottomSheetRoute>)
ZORVA_PLAIN_ROUTE(AboutRoute, "/About", "About", RoutePush<AboutRoute>)
ZORVA_PLAIN_ROUTE(FeatureTestPageRoute, "/FeatureTestPage", "FeatureTestPage", RoutePush<FeatureTestPageRoute>)
// The developer token page, pushed by the feature-test page; same gate.
ZORVA_PLAIN_ROUTE(TokenTestRoute, "/TokenTest", "TokenTest", RoutePush<TokenTestRoute>)
// The developer package-download page, pushed by the feature-test page; same gate.
ZORVA_PLAIN_ROUTE(UpdateDownloadTestRoute, "/UpdateDownloadTest", "UpdateDownloadTest",
                  RoutePush<UpdateDownloadTestRoute>)

struct ChatDetailRoute : RoutePush<ChatDetailRoute> {
  static inline const QString kName = QStringLiteral("ChatDetail");
  static inline const QString kPath = QStringLiteral("/ChatDetail/:ticketId");
  // Wide windows are redirected to DesktopChatDetailRoute with this same number.
  std::int64_t ticketId = 0;
  QString location() const;
  static ChatDetailRoute fromState(const RouterState& s);
  bool operator==(const ChatDetailRoute&) const = default;
};

// Of this group, HelperCenterRoute and InviteFriendsRoute have a desktop counterpart that wide
// windows are sent to. The two legal texts keep one address at every width and change only their
// presentation.
ZORVA_PLAIN_ROUTE(PrivacyPolicyRoute, "/PrivacyPolicy", "PrivacyPolicy", RoutePush<PrivacyPolicyRoute>)
ZORVA_PLAIN_ROUTE(TermsOfServiceRoute, "/TermsOfService", "TermsOfService", RoutePush<TermsOfServiceRoute>)
ZORVA_PLAIN_ROUTE(HelperCenterRoute, "/HelperCenter", "HelperCenter", RoutePush<HelperCenterRoute>)
ZORVA_PLAIN_ROUTE(InviteRecordRoute, "/InviteRecord", "InviteRecord", RoutePush<InviteRecordRoute>)
ZORVA_PLAIN_ROUTE(LanguageSettingsRoute, "/LanguageSettings", "LanguageSettings", RoutePush<LanguageSettingsRoute>)
ZORVA_PLAIN_ROUTE(InviteFriendsRoute, "/InviteFriends", "InviteFriends", RoutePush<InviteFriendsRoute>)
ZORVA_PLAIN_ROUTE(SubscriptionRecordsRoute, "/SubscriptionRecords", "SubscriptionRecords")

struct SubscriptionRecordRoute : RoutePush<SubscriptionRecordRoute> {
  static inline const QString kName = QStringLiteral("SubscriptionRecord");
  static inline const QString kPath = QStringLiteral("/SubscriptionRecord/:transactionId");
  // Sent as decimal text in the path, so 15 gives /SubscriptionRecord/15.
  std::int64_t transactionId = 0;
  QString location() const;
  static SubscriptionRecordRoute fromState(const RouterState& s);
  bool operator==(const SubscriptionRecordRoute&) const = default;
};

ZORVA_PLAIN_ROUTE(UserCenterRoute, "/UserCenter", "UserCenter", RoutePush<UserCenterRoute>)
ZORVA_PLAIN_ROUTE(NotificationCenterRoute, "/NotificationCenter", "NotificationCenter",
                  RoutePush<NotificationCenterRoute>)

enum class CreateTicketReferenceType { fromReview, fromNewTicket };
// "from-review", "from-new-ticket"; an unknown text reads as absent.
QString createTicketReferenceTypeText(CreateTicketReferenceType t);
// The caller picks the fallback for an empty result; CreateTicketRoute::fromState uses
// fromNewTicket.
std::optional<CreateTicketReferenceType> createTicketReferenceTypeFromText(const QString& text);

// Both parameters are optional, so a bare /CreateTicket is a complete location: no initial type,
// opened as a new ticket.
struct CreateTicketRoute : RoutePush<CreateTicketRoute> {
  static inline const QString kName = QStringLiteral("CreateTicket");
  static inline const QString kPath = QStringLiteral("/CreateTicket");
  std::optional<QString> initialType;
  // If this default changes, the value skipped in location() and the fallback in fromState must
  // change with it, or a left-out type would be read back as another one.
  CreateTicketReferenceType referenceType = CreateTicketReferenceType::fromNewTicket;
  QString location() const;
  static CreateTicketRoute fromState(const RouterState& s);
  bool operator==(const CreateTicketRoute&) const = default;
};

// Mixes an optional and a required item: the code may be missing from the location, the new-user
// flag may not.
struct ReferCodeRoute : RouteGo<ReferCodeRoute> {
  static inline const QString kName = QStringLiteral("ReferCode");
  static inline const QString kPath = QStringLiteral("/ReferCode");
  std::optional<QString> referralCode;
  bool isNewUser = false;
  QString location() const;
  static ReferCodeRoute fromState(const RouterState& s);
  bool operator==(const ReferCodeRoute&) const = default;
};

// How each of these pages appears is set in the route table, not by its name: the purchase page is
// a full-screen page there, while the user name form is a sheet.
ZORVA_PLAIN_ROUTE(PurchaseBottomSheetRoute, "/PurchaseBottomSheet", "PurchaseBottomSheet",
                  RoutePush<PurchaseBottomSheetRoute>)
ZORVA_PLAIN_ROUTE(PrivilegeDetailsBottomSheetRoute, "/PrivilegeDetails", "PrivilegeDetailsBottomSheet",
                  RoutePush<PrivilegeDetailsBottomSheetRoute>)
ZORVA_PLAIN_ROUTE(AppearanceRoute, "/Appearance", "Appearance", RoutePush<AppearanceRoute>)
ZORVA_PLAIN_ROUTE(UserNameEditFormRoute, "/UserNameEditForm", "UserNameEditForm", RoutePush<UserNameEditFormRoute>)
ZORVA_PLAIN_ROUTE(LogoutBottomSheetRoute, "/LogoutBottomSheet", "LogoutBottomSheet",
                  RoutePush<LogoutBottomSheetRoute>)

struct CommonIssueDetailRoute : RoutePush<CommonIssueDetailRoute> {
  static inline const QString kName = QStringLiteral("CommonIssueDetail");
  static inline const QString kPath = QStringLiteral("/CommonIssueDetail/:id");
  // Equal to categoryId of DesktopFaqDetailRoute; only the parameter name differs, so the
  // redirects copy it by hand.
  std::int64_t id = 0;
  QString location() const;
  static CommonIssueDetailRoute fromState(const RouterState& s);
  bool operator==(const CommonIssueDetailRoute&) const = default;
};

// Offers replacing as well as pushing; its wide counterpart is DesktopContactCustomerServiceRoute.
ZORVA_PLAIN_ROUTE(ContactCustomerServiceRoute, "/ContactCustomerService", "ContactCustomerService",
                  RoutePush<ContactCustomerServiceRoute>, RouteReplace<ContactCustomerServiceRoute>)

struct LoadingBottomSheetRoute : RoutePush<LoadingBottomSheetRoute> {
  static inline const QString kName = QStringLiteral("LoadingBottomSheet");
  static inline const QString kPath = QStringLiteral("/LoadingBottomSheet/:title");
  // Held unencoded here; location() encodes it for the path.
  QString title;
  QString location() const;
  static LoadingBottomSheetRoute fromState(const RouterState& s);
  bool operator==(const LoadingBottomSheetRoute&) const = default;
};

struct AvatarEditRoute : RoutePush<AvatarEditRoute> {
  static inline const QString kName = QStringLiteral("AvatarEdit");
  static inline const QString kPath = QStringLiteral("/AvatarEdit/:avatarPath");
  // Also unencoded, and slashes are allowed, since location() packs the whole path into one
  // segment.
  QString avatarPath;
  QString location() const;
  static AvatarEditRoute fromState(const RouterState& s);
  bool operator==(const AvatarEditRoute&) const = default;
};

// Type, path and name can all differ: LuckyWheelGuideRoute lives at /LuckyWheelFirstModal and is
// named LuckyWheelFirstModalRoute. Look up the strings instead of guessing them from the type.
ZORVA_PLAIN_ROUTE(MembershipCenterRoute, "/MembershipCenter", "MembershipCenter", RoutePush<MembershipCenterRoute>)
ZORVA_PLAIN_ROUTE(ProfileSettingRoute, "/ProfileSetting", "ProfileSetting", RoutePush<ProfileSettingRoute>)
ZORVA_PLAIN_ROUTE(LuckyWheelRoute, "/LuckyWheel", "LuckyWheelRoute", RoutePush<LuckyWheelRoute>,
                  RouteReplace<LuckyWheelRoute>)
ZORVA_PLAIN_ROUTE(LuckyWheelGuideRoute, "/LuckyWheelFirstModal", "LuckyWheelFirstModalRoute",
                  RoutePush<LuckyWheelGuideRoute>)
ZORVA_PLAIN_ROUTE(LotteryRecordsRoute, "/LotteryRecords", "LotteryRecordsRoute", RoutePush<LotteryRecordsRoute>)
ZORVA_PLAIN_ROUTE(NotificationExampleRoute, "/NotificationExample", "NotificationExample",
                  RoutePush<NotificationExampleRoute>)

// The sheet's actions, handed over with the navigation.
struct UpdateBottomSheetCallbacks {
  // Any of the three may be left unset, and calling an empty std::function throws, so test each
  // before use.
  std::function<void()> onUpdate;
  std::function<void()> onRemindLater;
  std::function<void()> onIgnore;
};

// Has no comparison, as std::function members cannot be compared with each other, and lists no
// operation template.
struct UpdateBottomSheetRoute {
  static inline const QString kName = QStringLiteral("UpdateBottomSheet");
  static inline const QString kPath = QStringLiteral("/UpdateBottomSheet/:version/:isForceUpdate");
  QString version;
  // Part of the path, so the rule that a forced update cannot be dismissed holds even when no
  // callbacks were passed.
  bool isForceUpdate = false;
  // Empty when the page is reached by its location alone, because location() writes only version
  // and flag.
  std::optional<UpdateBottomSheetCallbacks> extra;
  QString location() const;
  static UpdateBottomSheetRoute fromState(const RouterState& s);
};

struct VpnPermissionRequestSheetRoute {
  static inline const QString kName = QStringLiteral("VpnPermissionRequestSheet");
  static inline const QString kPath = QStringLiteral("/VpnPermissionRequestSheet");
  // Stays an empty function when the state carries no callback of this exact type; check it before
  // calling.
  std::function<void()> extra;
  QString location() const { return kPath; }
  static VpnPermissionRequestSheetRoute fromState(const RouterState& s);
};

// Lists no operation template, so this type brings no navigation call of its own.
ZORVA_PLAIN_ROUTE(VpnPermissionDeniedSheetRoute, "/VpnPermissionDeniedSheet", "VpnPermissionDeniedSheet")
ZORVA_PLAIN_ROUTE(QuotaExceededPageRoute, "/QuotaExceededPage", "QuotaExceededPage", RoutePush<QuotaExceededPageRoute>)
ZORVA_PLAIN_ROUTE(DeviceManagementPageRoute, "/DeviceManagementPage", "DeviceManagementPage",
                  RoutePush<DeviceManagementPageRoute>)
ZORVA_PLAIN_ROUTE(ErrorDisplayTestRoute, "/ErrorDisplayTest", "ErrorDisplayTest", RoutePush<ErrorDisplayTestRoute>)

struct ImageSenderViewRoute : RoutePush<ImageSenderViewRoute> {
  static inline const QString kName = QStringLiteral("ImageSenderView");
  static inline const QString kPath = QStringLiteral("/ImageSenderView");
  // The order is the order of the repeated query items, and an empty list is valid.
  QStringList imagePaths;
  QString location() const;
  static ImageSenderViewRoute fromState(const RouterState& s);
  bool operator==(const ImageSenderViewRoute&) const = default;
};

ZORVA_PLAIN_ROUTE(AccountDeletionReasonRoute, "/AccountDeletionReason", "AccountDeletionReason",
                  RoutePush<AccountDeletionReasonRoute>)

// The flow data of the account-deletion pages is the account feature's
// record, handed over as is.
struct AccountDeletionConfirmRoute {
  static inline const QString kName = QStringLiteral("AccountDeletionConfirm");
  static inline const QString kPath = QStringLiteral("/AccountDeletionConfirm");
  // The type is not checked here, so the page must cast it itself and cope with an empty value.
  std::any extra;
  QString location() const { return kPath; }
  // Aggregate initialisation fills bases before members, so adding an operation template as a base
  // would break this short form.
  static AccountDeletionConfirmRoute fromState(const RouterState& s) { return {s.extra}; }
};

struct AccountDeletionVerificationRoute {
  static inline const QString kName = QStringLiteral("AccountDeletionVerification");
  static inline const QString kPath = QStringLiteral("/AccountDeletionVerification");
  // A copy of the state's value, like the one in the confirm route; neither route puts it into its
  // location.
  std::any extra;
  QString location() const { return kPath; }
  static AccountDeletionVerificationRoute fromState(const RouterState& s) { return {s.extra}; }
};

}  // namespace zorva
