/*
 * Builds the route tree as plain data: small helpers make page options, typed definitions and
 * width rules, and appRouteTable assembles them into the shell branches and the top-level list.
 * Several pages exist twice, once inside the shell for wide windows and once at the top level for
 * narrow ones, and redirects lead from the unsuitable form to the other. Width rules are closures
 * that take the width on each call, so the table itself holds no window state. Patterns are
 * spelled here a second time, so each must stay in step with kPath and location() of its route
 * type.
 */
#include "core/router/app_route_table.h"

#include "core/router/app_routes.h"

namespace zorva {

namespace {

PageOptions kind(PageKind k) { return {k, false, false, std::nullopt}; }
PageOptions sheet(bool draggable, bool dismissible) { return {PageKind::sheet, draggable, dismissible, std::nullopt}; }
PageOptions dialog(bool dismissible) { return {PageKind::dialog, false, dismissible, std::nullopt}; }

// Ties a pattern to the route type R, which supplies the name and the parameter parser. The
// compiler cannot check that the pattern fits R: a parameter renamed here but not in R::fromState
// would no longer be found.
template <class R>
RouteDefinition route(QString pattern, PageOptions options, RouteRedirect redirect = {},
                      std::vector<RouteDefinition> children = {}) {
  RouteDefinition d;
  d.pattern = std::move(pattern);
  d.name = R::kName;
  d.options = options;
  d.redirect = std::move(redirect);
  // Parses the state only to see whether it can be parsed, and drops the result. As nothing is
  // returned, a bad parameter can show itself only as an exception from fromState.
  d.validate = [](const RouterState& s) { (void)R::fromState(s); };
  d.children = std::move(children);
  return d;
}

// The desktop location when the window is narrow: its compact counterpart.
RouteRedirect whenNarrow(std::function<QString(const RouterState&)> target) {
  return [target = std::move(target)](const RouteContext& c, const RouterState& s) -> std::optional<QString> {
    // An empty result means no redirect. At 960 the desktop page stays; at 959 the target is
    // returned.
    if (isDesktopWidth(c.windowWidth)) return std::nullopt;
    return target(s);
  };
}
// For targets without parameters: the location is worked out once, while the table is built.
// Targets that carry an id need the function form, which sees the current state.
RouteRedirect whenNarrow(QString target) {
  return whenNarrow([target](const RouterState&) { return target; });
}

// The mirror of whenNarrow. Both ask isDesktopWidth, so for one width exactly one of them
// redirects and a pair of pages pointing at each other cannot loop: at 1200, /About goes to
// /Profile/about, which then stays.
RouteRedirect whenWide(std::function<QString(const RouterState&)> target) {
  return [target = std::move(target)](const RouteContext& c, const RouterState& s) -> std::optional<QString> {
    if (!isDesktopWidth(c.windowWidth)) return std::nullopt;
    return target(s);
  };
}
RouteRedirect whenWide(QString target) {
  return whenWide([target](const RouterState&) { return target; });
}

// A dialog when wide, the given narrow form otherwise.
RoutePageOptions dialogWhenWide(PageOptions wide, PageOptions narrow) {
  // Both option sets are copied into the closure, so the result may outlive the arguments.
  return [wide, narrow](const RouteContext& c, const RouterState&) {
    return isDesktopWidth(c.windowWidth) ? wide : narrow;
  };
}

// A top-level page that lives in a shell branch: reached on its own, it
// shows over that branch.
RouteDefinition in(ShellBranch branch, RouteDefinition d) {
  d.shellBranch = branch;
  return d;
}

}  // namespace

// The label function is copied into the create-ticket closure, so whatever it captures must live
// as long as the returned table.
RouteTable appRouteTable(std::function<QString()> dismissLabel) {
  const PageOptions instant = kind(PageKind::instant);
  const PageOptions page = kind(PageKind::page);
  const PageOptions fullScreen = kind(PageKind::fullScreenPage);

  ShellRouteDefinition shell;
  // The position in this list is the branch index, so the order must match ShellBranch: home 0,
  // devices 1, profile 2, membership 3, invite 4. Child patterns have no leading slash and
  // continue the parent's: "settings" under "/Profile" is /Profile/settings.
  shell.branches = {
      route<HomeRoute>("/Home", instant),
      route<DeviceManagementRoute>("/DeviceManagement", instant),
      route<ProfileRoute>(
          "/Profile", instant, {},
          {
              route<SplitTunnelingRoute>("split-tunneling", instant, whenNarrow(ProfileRoute{}.location())),
              route<DesktopProfileSettingsRoute>("settings", instant, whenNarrow(ProfileSettingRoute{}.location())),
              route<DesktopFaqDetailRoute>("faq/:categoryId", instant, whenNarrow([](const RouterState& s) {
                                             // The same number under another name: /Profile/faq/42
                                             // in a narrow window becomes /CommonIssueDetail/42.
                                             CommonIssueDetailRoute r;
                                             r.id = DesktopFaqDetailRoute::fromState(s).categoryId;
                                             return r.location();
                                           })),
              route<DesktopHelperCenterRoute>("help", instant, whenNarrow(HelperCenterRoute{}.location())),
              route<DesktopProfileAboutRoute>("about", instant, whenNarrow(AboutRoute{}.location())),
              route<DesktopContactCustomerServiceRoute>(
                  "support", instant, whenNarrow(ContactCustomerServiceRoute{}.location()),
                  {route<DesktopChatDetailRoute>(":ticketId", instant, whenNarrow([](const RouterState& s) {
                                                   // Keeps the open ticket when the window is narrow:
                                                   // /Profile/support/7 becomes /ChatDetail/7.
                                                   ChatDetailRoute r;
                                                   r.ticketId = DesktopChatDetailRoute::fromState(s).ticketId;
                                                   return r.location();
                                                 }))}),
          }),
      route<DesktopMembershipCenterRoute>("/DesktopMembershipCenter", instant,
                                          whenNarrow(MembershipCenterRoute{}.location())),
      route<DesktopInviteFriendsRoute>("/DesktopInviteFriends", instant, whenNarrow(InviteFriendsRoute{}.location())),
  };

  RouteDefinition privacy = route<PrivacyPolicyRoute>("/PrivacyPolicy", page);
  // The wide form is a dialog and the narrow one a sheet; both can be dismissed, but the sheet
  // cannot be dragged. The resolver must be set before the definition is copied into the route
  // list below.
  privacy.pageOptions = dialogWhenWide(dialog(true), sheet(false, true));
  RouteDefinition terms = route<TermsOfServiceRoute>("/TermsOfService", page);
  terms.pageOptions = dialogWhenWide(dialog(true), sheet(false, true));
  RouteDefinition createTicket = route<CreateTicketRoute>("/CreateTicket", page);
  // Captures page and the label function by value, since both are locals that are gone when the
  // closure runs.
  createTicket.pageOptions = [page, dismissLabel](const RouteContext& c, const RouterState&) {
    if (!isDesktopWidth(c.windowWidth)) return page;
    // Not dismissible, unlike the legal texts above. The label is set on a fresh local copy each
    // time, with "Dismiss" used when no label function was given.
    PageOptions wide = dialog(false);
    wide.barrierLabel = dismissLabel ? dismissLabel() : QStringLiteral("Dismiss");
    return wide;
  };

  RouteTable t;
  t.shell = std::move(shell);
  // The list takes copies of privacy, terms and createTicket, so later changes to those variables
  // would not reach the table. The narrow membership and invite pages belong to the profile
  // branch, although their wide forms have branches of their own.
  t.routes = {
      route<SignUpSuccessRoute>("/SignUpSuccess", page),
      route<SignUpRoute>("/SignUp", page),
      route<OnboardingBottomSheetRoute>("/OnboardingBottomSheet", fullScreen),
      in(kProfileBranch, route<AboutRoute>("/About", page, whenWide(DesktopProfileAboutRoute{}.location()))),
      route<FeatureTestPageRoute>("/FeatureTestPage", page),
      route<TokenTestRoute>("/TokenTest", page),
      route<UpdateDownloadTestRoute>("/UpdateDownloadTest", page),
      in(kProfileBranch,
         route<ChatDetailRoute>("/ChatDetail/:ticketId", page, whenWide([](const RouterState& s) {
                                  // The way back for a widened window: /ChatDetail/7 becomes
                                  // /Profile/support/7.
                                  DesktopChatDetailRoute r;
                                  r.ticketId = ChatDetailRoute::fromState(s).ticketId;
                                  return r.location();
                                }))),
      privacy,
      terms,
      in(kProfileBranch,
         route<HelperCenterRoute>("/HelperCenter", page, whenWide(DesktopHelperCenterRoute{}.location()))),
      route<InviteRecordRoute>("/InviteRecord", page),
      in(kProfileBranch, route<LanguageSettingsRoute>("/LanguageSettings", page)),
      in(kProfileBranch,
         route<InviteFriendsRoute>("/InviteFriends", page, whenWide(DesktopInviteFriendsRoute{}.location()))),
      route<SubscriptionRecordsRoute>("/SubscriptionRecords", page),
      route<SubscriptionRecordRoute>("/SubscriptionRecord/:transactionId", page),
      in(kProfileBranch, route<UserCenterRoute>("/UserCenter", page)),
      route<NotificationCenterRoute>("/NotificationCenter", page),
      createTicket,
      route<ReferCodeRoute>("/ReferCode", page),
      route<PurchaseBottomSheetRoute>("/PurchaseBottomSheet", fullScreen),
      route<PrivilegeDetailsBottomSheetRoute>("/PrivilegeDetails", sheet(false, true)),
      in(kProfileBranch, route<AppearanceRoute>("/Appearance", page)),
      route<UserNameEditFormRoute>("/UserNameEditForm", sheet(false, true)),
      route<LogoutBottomSheetRoute>("/LogoutBottomSheet", sheet(true, false)),
      in(kProfileBranch,
         route<CommonIssueDetailRoute>("/CommonIssueDetail/:id", page, whenWide([](const RouterState& s) {
                                         // The inverse of the mapping in the profile branch: id 42
                                         // here is categoryId 42 there.
                                         DesktopFaqDetailRoute r;
                                         r.categoryId = CommonIssueDetailRoute::fromState(s).id;
                                         return r.location();
                                       }))),
      in(kProfileBranch,
         route<ContactCustomerServiceRoute>("/ContactCustomerService", page,
                                            whenWide(DesktopContactCustomerServiceRoute{}.location()))),
      route<LoadingBottomSheetRoute>("/LoadingBottomSheet/:title", sheet(false, false)),
      route<AvatarEditRoute>("/AvatarEdit/:avatarPath", page),
      in(kProfileBranch, route<MembershipCenterRoute>("/MembershipCenter", page,
                                                      whenWide(DesktopMembershipCenterRoute{}.location()))),
      in(kProfileBranch, route<ProfileSettingRoute>("/ProfileSetting", page,
                                                    whenWide(DesktopProfileSettingsRoute{}.location()))),
      route<LuckyWheelRoute>("/LuckyWheel", fullScreen),
      route<LuckyWheelGuideRoute>("/LuckyWheelFirstModal", fullScreen),
      route<LotteryRecordsRoute>("/LotteryRecords", page),
      route<NotificationExampleRoute>("/NotificationExample", page),
      [page] {
        // A function called on the spot, so that the definition can get its own resolver and still
        // keep its place in the list.
        RouteDefinition d = route<UpdateBottomSheetRoute>("/UpdateBottomSheet/:version/:isForceUpdate", page);
        d.pageOptions = [](const RouteContext&, const RouterState& s) {
          // The flag comes from the path and is inverted for both options: .../true gives a sheet
          // that can be neither dragged nor dismissed, .../false one that allows both.
          const bool force = UpdateBottomSheetRoute::fromState(s).isForceUpdate;
          return sheet(!force, !force);
        };
        return d;
      }(),
      route<VpnPermissionRequestSheetRoute>("/VpnPermissionRequestSheet", sheet(true, true)),
      route<VpnPermissionDeniedSheetRoute>("/VpnPermissionDeniedSheet", sheet(true, true)),
      route<QuotaExceededPageRoute>("/QuotaExceededPage", page),
      in(kDevicesBranch, route<DeviceManagementPageRoute>("/DeviceManagementPage", page,
                                                          whenWide(DeviceManagementRoute{}.location()))),
      route<ErrorDisplayTestRoute>("/ErrorDisplayTest", page),
      route<ImageSenderViewRoute>("/ImageSenderView", page),
      route<AccountDeletionReasonRoute>("/AccountDeletionReason", page),
      route<AccountDeletionConfirmRoute>("/AccountDeletionConfirm", page),
      route<AccountDeletionVerificationRoute>("/AccountDeletionVerification", page),
  };
  return t;
}

}  // namespace zorva
