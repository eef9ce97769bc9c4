/*
 * Converts the routes with parameters to locations and back. location() writes path and query
 * text, and fromState() reads the same keys from a parsed state, so the two must change together.
 * Required values go through the require calls, while optional ones stay empty when absent.
 * Callbacks cannot be written as text; they travel beside the location in the state's extra value
 * and are missing when nobody passed them.
 */
#include "core/router/app_routes.h"

namespace zorva {

namespace {

// Leaves out the question mark when there are no items, so a route with all defaults has the bare
// path as its location.
QString withQuery(const QString& path, const QueryItems& items) {
  const QString q = encodeQuery(items);
  return q.isEmpty() ? path : path + "?" + q;
}

// The fixed spelling for flags in both queries and path segments.
QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

QString DesktopFaqDetailRoute::location() const { return "/Profile/faq/" + QString::number(categoryId); }
DesktopFaqDetailRoute DesktopFaqDetailRoute::fromState(const RouterState& s) {
  DesktopFaqDetailRoute r;
  r.categoryId = s.requireIntPath("categoryId");
  return r;
}

QString DesktopChatDetailRoute::location() const { return "/Profile/support/" + QString::number(ticketId); }
DesktopChatDetailRoute DesktopChatDetailRoute::fromState(const RouterState& s) {
  DesktopChatDetailRoute r;
  r.ticketId = s.requireIntPath("ticketId");
  return r;
}

// Writes the flag even when it is false, because fromState requires it:
// /SignUpSuccess?is-new-user=false.
QString SignUpSuccessRoute::location() const { return withQuery(kPath, {{"is-new-user", boolText(isNewUser)}}); }
SignUpSuccessRoute SignUpSuccessRoute::fromState(const RouterState& s) {
  SignUpSuccessRoute r;
  r.isNewUser = s.requireBoolQuery("is-new-user");
  return r;
}

QString SignUpRoute::location() const {
  QueryItems q;
  // Tests presence, not content: an empty code that is set still adds an item.
  if (referralCode) q.append({"referral-code", *referralCode});
  return withQuery(kPath, q);
}
SignUpRoute SignUpRoute::fromState(const RouterState& s) {
  SignUpRoute r;
  r.referralCode = s.query("referral-code");
  return r;
}

QString ChatDetailRoute::location() const { return "/ChatDetail/" + QString::number(ticketId); }
ChatDetailRoute ChatDetailRoute::fromState(const RouterState& s) {
  ChatDetailRoute r;
  r.ticketId = s.requireIntPath("ticketId");
  return r;
}

QString SubscriptionRecordRoute::location() const { return "/SubscriptionRecord/" + QString::number(transactionId); }
SubscriptionRecordRoute SubscriptionRecordRoute::fromState(const RouterState& s) {
  SubscriptionRecordRoute r;
  r.transactionId = s.requireIntPath("transactionId");
  return r;
}

QString createTicketReferenceTypeText(CreateTicketReferenceType t) {
  return t == CreateTicketReferenceType::fromReview ? QStringLiteral("from-review")
                                                    : QStringLiteral("from-new-ticket");
}

std::optional<CreateTicketReferenceType> createTicketReferenceTypeFromText(const QString& text) {
  // The match is exact and case-sensitive, so "From-Review" yields no value.
  if (text == "from-review") return CreateTicketReferenceType::fromReview;
  if (text == "from-new-ticket") return CreateTicketReferenceType::fromNewTicket;
  return std::nullopt;
}

QString CreateTicketRoute::location() const {
  QueryItems q;
  if (initialType) q.append({"initial-type", *initialType});
  // The default type is left out of the location; fromState restores it from the member's initial
  // value.
  if (referenceType != CreateTicketReferenceType::fromNewTicket)
    q.append({"reference-type", createTicketReferenceTypeText(referenceType)});
  return withQuery(kPath, q);
}
CreateTicketRoute CreateTicketRoute::fromState(const RouterState& s) {
  CreateTicketRoute r;
  r.initialType = s.query("initial-type");
  // An absent and an unknown type both end as fromNewTicket, so an odd link still opens the page.
  if (auto t = s.query("reference-type"))
    r.referenceType = createTicketReferenceTypeFromText(*t).value_or(CreateTicketReferenceType::fromNewTicket);
  return r;
}

QString ReferCodeRoute::location() const {
  QueryItems q;
  if (referralCode) q.append({"referral-code", *referralCode});
  // Added without a condition, unlike the code above, since fromState cannot do without it.
  q.append({"is-new-user", boolText(isNewUser)});
  return withQuery(kPath, q);
}
ReferCodeRoute ReferCodeRoute::fromState(const RouterState& s) {
  ReferCodeRoute r;
  r.referralCode = s.query("referral-code");
  r.isNewUser = s.requireBoolQuery("is-new-user");
  return r;
}

QString CommonIssueDetailRoute::location() const { return "/CommonIssueDetail/" + QString::number(id); }
CommonIssueDetailRoute CommonIssueDetailRoute::fromState(const RouterState& s) {
  CommonIssueDetailRoute r;
  r.id = s.requireIntPath("id");
  return r;
}

// The title is free text inside one path segment. Unencoded, a title such as "1/2" would split
// into two segments and miss the pattern.
QString LoadingBottomSheetRoute::location() const { return "/LoadingBottomSheet/" + encodePathComponent(title); }
LoadingBottomSheetRoute LoadingBottomSheetRoute::fromState(const RouterState& s) {
  LoadingBottomSheetRoute r;
  r.title = s.requirePath("title");
  return r;
}

// A file path has slashes of its own, so it must be encoded to fit the single :avatarPath segment.
QString AvatarEditRoute::location() const { return "/AvatarEdit/" + encodePathComponent(avatarPath); }
AvatarEditRoute AvatarEditRoute::fromState(const RouterState& s) {
  AvatarEditRoute r;
  r.avatarPath = s.requirePath("avatarPath");
  return r;
}

QString UpdateBottomSheetRoute::location() const {
  return "/UpdateBottomSheet/" + encodePathComponent(version) + "/" + boolText(isForceUpdate);
}
UpdateBottomSheetRoute UpdateBottomSheetRoute::fromState(const RouterState& s) {
  UpdateBottomSheetRoute r;
  r.version = s.requirePath("version");
  r.isForceUpdate = parseRouteBool(s.requirePath("isForceUpdate"));
  // The pointer form of any_cast gives null for an empty or differently typed value instead of
  // throwing. The match is on the exact type: an optional wrapping the callbacks would not be
  // found.
  if (const auto* callbacks = std::any_cast<UpdateBottomSheetCallbacks>(&s.extra)) r.extra = *callbacks;
  return r;
}

VpnPermissionRequestSheetRoute VpnPermissionRequestSheetRoute::fromState(const RouterState& s) {
  VpnPermissionRequestSheetRoute r;
  // Only a std::function<void()> matches; a bare lambda stored in the any has its own type and
  // would be ignored.
  if (const auto* callback = std::any_cast<std::function<void()>>(&s.extra)) r.extra = *callback;
  return r;
}

QString ImageSenderViewRoute::location() const {
  QueryItems q;
  // Repeats one key per path, which queryAll collects again: two images give two image-paths
  // items, and none gives the bare path.
  for (const QString& p : imagePaths) q.append({"image-paths", p});
  return withQuery(kPath, q);
}
ImageSenderViewRoute ImageSenderViewRoute::fromState(const RouterState& s) {
  ImageSenderViewRoute r;
  r.imagePaths = s.queryAll("image-paths");
  return r;
}

}  // namespace zorva
