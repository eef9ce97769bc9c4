/*
 * Checks the route table and the typed routes as plain data, without a router or a window. A typed
 * route writes its fields into a location, matchLocation finds the table entry for it, and
 * fromState reads the fields back, so writing and reading have to agree on the encoding. A value
 * that cannot be read surfaces in validate, after the match has succeeded. The last test asks
 * something separate: which locations may be opened from outside.
 */
#include <gtest/gtest.h>

#include "core/router/app_route_table.h"
#include "core/router/app_routes.h"
#include "core/router/outside_locations.h"
#include "platform/router/route_matcher.h"

namespace zorva {
namespace {

TEST(RouteTable, TwelveShellRoutesAndFortyThreeTopLevelRoutesInOrder) {
  const RouteTable t = appRouteTable();
  ASSERT_TRUE(t.shell);
  int shellRoutes = 0;
  std::function<void(const RouteDefinition&)> count = [&](const RouteDefinition& d) {
    ++shellRoutes;
    for (const auto& c : d.children) count(c);
  };
  for (const auto& b : t.shell->branches) count(b);
  EXPECT_EQ(shellRoutes, 12);
  ASSERT_EQ(t.routes.size(), 45u);
  // Fixed positions pin the order: a route inserted ahead of them shifts the names and fails here.
  // The size check is fatal because these indexes must exist.
  EXPECT_EQ(t.routes.front().name, "SignUpSuccess");
  EXPECT_EQ(t.routes[5].name, "TokenTest");
  EXPECT_EQ(t.routes[6].name, "UpdateDownloadTest");
  EXPECT_EQ(t.routes[31].name, "LuckyWheelRoute");
  EXPECT_EQ(t.routes[21].name, "PrivilegeDetailsBottomSheet");
  EXPECT_EQ(t.routes.back().name, "AccountDeletionVerification");
  // The order matters to callers too: tabs are switched by index into this list, so /Profile is
  // branch 2.
  QStringList branchRoots;
  for (const auto& b : t.shell->branches) branchRoots << b.pattern;
  EXPECT_EQ(branchRoots, (QStringList{"/Home", "/DeviceManagement", "/Profile", "/DesktopMembershipCenter",
                                      "/DesktopInviteFriends"}));
}

TEST(RouteTable, LocationsOfTheListedExamples) {
  SignUpRoute withCode;
  withCode.referralCode = "AB12";
  SignUpSuccessRoute success;
  success.isNewUser = true;
  ChatDetailRoute chat;
  chat.ticketId = 42;
  DesktopFaqDetailRoute faq;
  faq.categoryId = 3;
  CreateTicketRoute review;
  review.referenceType = CreateTicketReferenceType::fromReview;
  ImageSenderViewRoute images;
  images.imagePaths = {"/tmp/a b.png", "/tmp/c.png"};
  SignUpRoute spaced;
  spaced.referralCode = "A B+C";
  // An unset referral code and the default reference type stay out of the query, and a list
  // repeats its key once per entry. A plus inside a value must leave as %2B, since the reader
  // takes a bare + for a space.
  const std::pair<QString, QString> cases[] = {
      {SignUpRoute{}.location(), "/SignUp"},
      {withCode.location(), "/SignUp?referral-code=AB12"},
      {success.location(), "/SignUpSuccess?is-new-user=true"},
      {chat.location(), "/ChatDetail/42"},
      {faq.location(), "/Profile/faq/3"},
      {review.location(), "/CreateTicket?reference-type=from-review"},
      {CreateTicketRoute{}.location(), "/CreateTicket"},
      {images.location(), "/ImageSenderView?image-paths=%2Ftmp%2Fa%20b.png&image-paths=%2Ftmp%2Fc.png"},
      {spaced.location(), "/SignUp?referral-code=A%20B%2BC"},
      {ImageSenderViewRoute{}.location(), "/ImageSenderView"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(RouteTable, ValuesSurviveTheLocation) {
  const RouteTable t = appRouteTable();
  AvatarEditRoute avatar;
  avatar.avatarPath = "/home/u/.cache/zorva/avatar 1.png";
  const QString location = avatar.location();
  // The slashes of the value become %2F, which keeps the whole file path inside one path segment.
  EXPECT_EQ(location, "/AvatarEdit/%2Fhome%2Fu%2F.cache%2Fzorva%2Favatar%201.png");
  const RouterState s = matchLocation(t, location);
  ASSERT_EQ(s.name(), "AvatarEdit");
  EXPECT_EQ(AvatarEditRoute::fromState(s).avatarPath, avatar.avatarPath);

  // Query spaces read as %20 and as "+".
  for (const QString& l : {QString("/SignUp?referral-code=A%20B"), QString("/SignUp?referral-code=A+B")})
    EXPECT_EQ(SignUpRoute::fromState(matchLocation(t, l)).referralCode, "A B");

  // An unknown enum word falls back to fromNewTicket, unlike an unreadable number or bool, which
  // throws in the next test.
  const auto other = CreateTicketRoute::fromState(matchLocation(t, "/CreateTicket?reference-type=other-value"));
  EXPECT_EQ(other.referenceType, CreateTicketReferenceType::fromNewTicket);
  EXPECT_TRUE(ImageSenderViewRoute::fromState(matchLocation(t, "/ImageSenderView")).imagePaths.isEmpty());
  const auto update = UpdateBottomSheetRoute::fromState(matchLocation(t, "/UpdateBottomSheet/2.0.0/true"));
  EXPECT_EQ(update.version, "2.0.0");
  EXPECT_TRUE(update.isForceUpdate);
  EXPECT_FALSE(update.extra.has_value());
}

TEST(RouteTable, UnreadableParametersThrow) {
  const RouteTable t = appRouteTable();
  // A readable start is not enough: "4 2" and 0x10 are refused whole. is-new-user must be given,
  // and True with a capital fails.
  const QString bad[] = {"/ChatDetail/abc", "/ChatDetail/4 2", "/ChatDetail/0x10", "/SignUpSuccess",
                         "/SignUpSuccess?is-new-user=yes", "/SignUpSuccess?is-new-user=True"};
  for (const QString& l : bad) {
    const RouterState s = matchLocation(t, l);
    // Fatal, as matches.back() needs a non-empty list; the pattern fits and only the value is
    // wrong.
    ASSERT_TRUE(s.matched()) << l.toStdString();
    EXPECT_THROW(s.matches.back()->validate(s), RouteParameterError) << l.toStdString();
  }
}

TEST(OutsideLocations, OnlyTheAllowListOpens) {
  // The comparison is exact: other letter case, an added query or an extra segment is enough to
  // refuse a listed location. Routes that exist but are not listed, such as /Profile, are refused
  // too.
  const std::pair<QString, bool> cases[] = {
      {"/NotificationCenter", true},  {"/LuckyWheel", true},      {"/MembershipCenter", true},
      {"/InviteRecord", true},        {"/ChatDetail/42", true},   {"/ChatDetail/abc", false},
      {"/ChatDetail/", false},        {"/ChatDetail/42/x", false}, {"/ChatDetail/-1", false},
      {"/FeatureTestPage", false},    {"/AvatarEdit/%2Fetc%2Fpasswd", false},
      {"/NotificationCenter?x=1", false}, {"/notificationcenter", false}, {"", false},
      {"/UpdateBottomSheet/1.0.0/true", false}, {"/Profile", false},
  };
  for (const auto& [location, openable] : cases)
    EXPECT_EQ(isOpenableFromOutside(location), openable) << location.toStdString();
}

}  // namespace
}  // namespace zorva
