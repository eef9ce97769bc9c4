/*
 * Walks the sign-up controller and service through sending a code, verifying it and signing out,
 * and checks the state, the toasts, the stored session and the requests the backend saw. Whether
 * the address is known decides the route: a new one goes through user creation and may redeem an
 * invite code, a known one asks for a session. Later tests break single steps, among them the
 * credential store, the reply's tokens and the server's sign-out, or dispose the controller while
 * a request is out. The fixture's listener keeps the controller and its form alive between steps.
 */
#include "../support/account_test.h"
#include "core/localization/locale_preferences.h"
#include "feature/sign_up/data/sign_up_service.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/user/data/user_dao.h"

namespace zorva::test {
namespace {

using nlohmann::json;

// Secure storage whose writes fail on demand.
class FlakyStorage : public InMemorySecureStorage {
 public:
  QCoro::Task<> write(QString key, QString value) override {
    // Thrown inside a coroutine, so the error reaches the caller when the task is awaited. Reads
    // keep working while the flag is set, which lets a test check what was stored.
    if (failWrites) throw std::runtime_error("credential store locked");
    co_await InMemorySecureStorage::write(key, value);
  }
  bool failWrites = false;
};

class SignUpFlowTest : public AccountTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The cast gives the pointer the interface type the provider holds, while the fixture keeps
    // the concrete type to switch failures on.
    return {secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage))};
  }
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    // The one address the backend treats as registered; the others used in these tests count as
    // new.
    setAccount({{"knownEmails", json::array({"known@example.com"})}});
    keep = container->listen(signUpControllerProvider, [](const auto&, const auto&) {});
  }
  void TearDown() override {
    keep.cancel();
    AccountTest::TearDown();
  }
  std::shared_ptr<SignUpController> controller() {
    return container->read(signUpControllerProvider.notifier());
  }
  // Returns a snapshot, so it has to be called again after each step.
  SignUpState state() { return container->read(signUpControllerProvider); }
  // Goes as far as a filled-in code and leaves the verification to the test, which can first
  // script a failure. The code is added after sendEmail, as a user would do it.
  void enter(const QString& email, const QString& code = "123456") {
    controller()->addFormData({{"email", email}});
    runTask(controller()->sendEmail());
    controller()->addFormData({{"pinCode", code}});
  }
  std::optional<QString> storedAccess() {
    return runTask(container->read(tokenServiceProvider)->getAccessToken()).value();
  }

  // Created with the fixture, before any SetUp runs, so it exists by the time the overrides are
  // asked for.
  std::shared_ptr<FlakyStorage> storage = std::make_shared<FlakyStorage>();
  Subscription keep;
};

TEST_F(SignUpFlowTest, NewAddressSignsUpAndRedeemsTheInviteCode) {
  enter("new@example.com");
  EXPECT_EQ(state().stage, SignUpStage::verifyEmail);
  EXPECT_TRUE(state().isNewUser);
  EXPECT_EQ(countRequests("POST", "/api/v1/public/users"), 1);
  EXPECT_EQ(account()["signupLanguage"], "EN");
  // For a new address, sending again repeats the user creation request, hence the count of two.
  ASSERT_TRUE(runTask(controller()->resendEmail()).isSuccess());
  EXPECT_EQ(countRequests("POST", "/api/v1/public/users"), 2);

  // Read before verifying, to show that one sign-in raises the revision by exactly one.
  const int before = auth()->authSessionRevision();
  runTask(controller()->verifyEmail(QString("FRIEND")));
  EXPECT_TRUE(state().isVerifySuccess);
  EXPECT_FALSE(state().isSubmittingPinCode);
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_EQ(auth()->authSessionRevision(), before + 1);
  EXPECT_EQ(UserDao(*database).getUserModel().emailAddress, "new@example.com");
  EXPECT_EQ(database->select(db::devicesTable()).size(), 1u);
  EXPECT_EQ(storedAccess(), "access-signin-1");
  EXPECT_EQ(account()["redemptions"], json::array({"FRIEND"}));
  const auto verify =
      json::parse(lastRequest("POST", "/api/v1/public/auth/sessions")["body"].get<std::string>());
  EXPECT_EQ(verify["deviceType"], "DESKTOP");
  EXPECT_EQ(verify["osType"], "WINDOWS");
  EXPECT_EQ(verify["appVersionCode"], 17);
  // Neither the code nor the tokens may reach the log. The token checks use prefixes, so
  // access-signin-1 and later numbers are covered alike.
  for (const auto& r : logs->records) {
    EXPECT_FALSE(r.message.contains("123456") || r.message.contains("access-signin") ||
                 r.message.contains("refresh-signin"))
        << r.message.toStdString();
  }
}

TEST_F(SignUpFlowTest, KnownAddressSignsInWithoutReferral) {
  enter("known@example.com");
  EXPECT_FALSE(state().isNewUser);
  EXPECT_EQ(countRequests("POST", "/api/v1/public/auth/sessions/requests"), 1);
  runTask(controller()->resendEmail());
  EXPECT_EQ(countRequests("POST", "/api/v1/public/auth/sessions/requests"), 2);
  EXPECT_EQ(countRequests("POST", "/api/v1/public/users"), 0);
  // The invite code is passed on purpose: for a known address it is ignored, and no redemption is
  // sent.
  runTask(controller()->verifyEmail(QString("FRIEND")));
  EXPECT_TRUE(state().isVerifySuccess);
  EXPECT_EQ(countRequests("POST", "/api/v1/private/referral-codes/redemptions"), 0);
}

TEST_F(SignUpFlowTest, FailuresKeepTheStepAndShowOneToast) {
  backend.script("GET", "/api/v1/public/users/existence", 400, {{"errorCode", "INVALID_EMAIL_ADDRESS"}});
  controller()->addFormData({{"email", "x@example.com"}});
  runTask(controller()->sendEmail());
  EXPECT_EQ(state().stage, SignUpStage::sendEmail);
  EXPECT_FALSE(state().isSubmittingEmail);
  // The toasts are not cleared in this test, so the expected sizes 1, 2 and 3 each stand for one
  // more failure.
  EXPECT_EQ(toasts.size(), 1u);

  enter("new@example.com", "000000");
  runTask(controller()->verifyEmail());
  EXPECT_FALSE(state().isVerifySuccess);
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(toasts.size(), 2u);
  // Going back drops the code but keeps the address, so the user need not type it again.
  controller()->showEmailStep();
  EXPECT_FALSE(state().signUpForm.contains("pinCode"));
  EXPECT_EQ(state().signUpForm.value("email"), "new@example.com");
  EXPECT_EQ(state().stage, SignUpStage::sendEmail);

  // No code in the form: the unexpected failure, and the busy flag ends.
  runTask(controller()->verifyEmail());
  EXPECT_FALSE(state().isSubmittingPinCode);
  EXPECT_EQ(toasts.size(), 3u);
  EXPECT_EQ(logs->count("Verify email failed unexpectedly"), 1);

  // A failed redemption does not stop the sign-in.
  enter("other@example.com");
  // The backend refuses this invite code after the sign-in has gone through; the failure is logged
  // and the verification still counts as a success.
  runTask(controller()->verifyEmail(QString("BAD")));
  EXPECT_TRUE(state().isVerifySuccess);
  EXPECT_EQ(logs->count("Signup referral failed (non-blocking): "), 1);
}

TEST_F(SignUpFlowTest, NothingIsStoredWhenTokensAreMissingOrCannotBeSaved) {
  // Makes the backend verify the code but leave the cookie out of its reply, so the refresh token
  // is missing.
  setAccount({{"verifyWithoutCookie", true}});
  enter("new@example.com");
  runTask(controller()->verifyEmail());
  EXPECT_FALSE(state().isVerifySuccess);
  EXPECT_TRUE(database->select(db::usersTable()).empty());
  EXPECT_EQ(storedAccess(), std::nullopt);

  // A body that is no answer object stores nothing either.
  enter("third@example.com");
  // Both tokens are present in the headers, so the array in place of an object is the one thing
  // wrong with this reply.
  backend.script("POST", "/api/v1/public/auth/sessions", 200, json::array(), 1, 0,
                 {{"Authorization", "Bearer a"}, {"Set-Cookie", "refresh_token=r"}});
  runTask(controller()->verifyEmail());
  EXPECT_FALSE(state().isVerifySuccess);
  EXPECT_TRUE(database->select(db::usersTable()).empty());

  setAccount({{"verifyWithoutCookie", false}});
  enter("second@example.com");
  // Switched on after the code was requested, so the failure hits the saving of the tokens. No
  // user or device row may then be left without a session.
  storage->failWrites = true;
  runTask(controller()->verifyEmail());
  EXPECT_FALSE(state().isVerifySuccess);
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_TRUE(database->select(db::usersTable()).empty());
  EXPECT_TRUE(database->select(db::devicesTable()).empty());
}

TEST_F(SignUpFlowTest, LogoutEndsTheSessionOrKeepsItWhenUnreachable) {
  enter("new@example.com");
  runTask(controller()->verifyEmail());
  ASSERT_TRUE(auth()->isSignedIn());

  // The server could not end the session, so the app stays signed in and the user can try again.
  backend.script("DELETE", "/api/v1/private/auth/sessions", 503, {{"message", "down"}});
  EXPECT_FALSE(runTask(controller()->logout()));
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_FALSE(state().isSubmittingLogout);

  // Here the server reports that the refresh token is no longer valid. There is no session left to
  // end, so the sign-out goes through and still counts as a manual one.
  backend.script("DELETE", "/api/v1/private/auth/sessions", 498, {{"errorCode", "INVALID_REFRESH_TOKEN"}});
  EXPECT_TRUE(runTask(controller()->logout()));
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(auth()->current().valueOrNull()->logoutReason, LogoutReason::manual);
  EXPECT_TRUE(state().isLogoutSuccess);
}

// A view starts a request and goes away at once: the last listener drops,
// the controller's provider is disposed while the request is out, and the
// method still ends on a live object without touching the dropped state.
TEST_F(SignUpFlowTest, ARequestOutlivesTheDisposedController) {
  // Cancelling drops the last listener, and flush carries out the disposal that follows. The
  // assertion makes sure the controller is really gone before the test goes on.
  const auto dropController = [this] {
    keep.cancel();
    container->flush();
    ASSERT_FALSE(container->exists(signUpControllerProvider));
  };
  // Listening again builds a new controller with an empty form, so the address and code must be
  // entered anew afterwards.
  const auto watchAgain = [this] {
    keep = container->listen(signUpControllerProvider, [](const auto&, const auto&) {});
  };

  // Signing in, disposed while the code is checked (a link opened elsewhere):
  // the service still stores the session and the app is signed in; the gone
  // controller's state is not touched.
  enter("new@example.com");
  // A QCoro task starts running when it is called, so the request is under way before the
  // controller is dropped. The pointer from controller() ends with this statement; the running
  // method has to keep its own object alive.
  auto verify = controller()->verifyEmail();
  dropController();
  runTask(std::move(verify));
  EXPECT_EQ(UserDao(*database).getUserModel().emailAddress, "new@example.com");
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_EQ(logs->count("Verify email failed unexpectedly"), 0);

  // Signing out, disposed while the session is ended on the server.
  watchAgain();
  enter("new@example.com");
  runTask(controller()->verifyEmail());
  ASSERT_TRUE(auth()->isSignedIn());
  // Same pattern as above: the call starts the sign-out, the drop falls in the middle, and the
  // task must still report success.
  auto logout = controller()->logout();
  dropController();
  EXPECT_TRUE(runTask(std::move(logout)));
  EXPECT_FALSE(auth()->isSignedIn());

  // Signing up with an invite code, disposed while the code is redeemed.
  watchAgain();
  enter("third@example.com");
  // The delay leaves time to drop the controller while the redemption is open, and the error sends
  // the method through its failure branch after the disposal.
  backend.script("POST", "/api/v1/private/referral-codes/redemptions", 500, {{"message", "slow"}}, 1, 300);
  auto redeem = controller()->verifyEmail(QString("FRIEND"));
  // Once this request is out, the code has been verified, so the drop falls into the redemption
  // and not into an earlier step.
  ASSERT_TRUE(
      pumpUntil([this] { return countRequests("POST", "/api/v1/private/referral-codes/redemptions") == 1; }));
  dropController();
  runTask(std::move(redeem));
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_EQ(logs->count("Signup referral failed (non-blocking): "), 1);
  EXPECT_EQ(logs->count("Verify email failed unexpectedly"), 0);
  // Finishing must not bring the provider back, as reading it from the container would.
  EXPECT_FALSE(container->exists(signUpControllerProvider));
}

TEST_F(SignUpFlowTest, ServiceLogoutTreats401AsDone) {
  enter("new@example.com");
  runTask(controller()->verifyEmail());
  // Calls the service directly, past the controller, so the request and its result are checked
  // without the controller's handling around them.
  ASSERT_TRUE(runTask(container->read(signUpServiceProvider)->logout()).isSuccess());
  const auto body =
      json::parse(lastRequest("DELETE", "/api/v1/private/auth/sessions")["body"].get<std::string>());
  // Signing out sends the system name in lower case, unlike the upper-case WINDOWS of the
  // verification request.
  EXPECT_EQ(body["osType"], "windows");
  EXPECT_EQ(body["deviceIdentifier"], "device-1");
  // Scripted five times, so that a repeated request would meet the same 401. The service takes it
  // to mean that the session is already over.
  backend.script("DELETE", "/api/v1/private/auth/sessions", 401, {{"errorCode", "INVALID_ACCESS_TOKEN"}}, 5);
  const auto result = runTask(container->read(signUpServiceProvider)->logout());
  EXPECT_TRUE(result.isSuccess()) << failureText(result).toStdString();
}

TEST_F(SignUpFlowTest, SignUpLanguageFollowsTheInterface) {
  const std::vector<std::pair<AppLocale, const char*>> cases = {{AppLocale::ru, "RU"},
                                                                {AppLocale::zhHant, "ZH_HANT"}};
  int n = 0;
  for (const auto& [locale, wire] : cases) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    // A new address for each pass, lang0 and then lang1, so the second one is not already
    // registered.
    const QString email = QString("lang%1@example.com").arg(n++);
    ASSERT_TRUE(runTask(container->read(signUpServiceProvider)->signupByEmail(email)).isSuccess());
    EXPECT_EQ(account()["signupLanguage"], wire);
  }
}

TEST(SignUpRecordsTest, ReadersAndWriters) {
  EXPECT_TRUE(BooleanResponseDto::fromJson(json{{"result", true}}).result);
  // A missing result and one of the wrong type both throw; text such as "yes" is not converted.
  EXPECT_THROW(BooleanResponseDto::fromJson(json::object()), std::invalid_argument);
  EXPECT_THROW(BooleanResponseDto::fromJson(json{{"result", "yes"}}), std::invalid_argument);
  LogoutRequest logout;
  EXPECT_EQ(logout.toJson()["osType"], "windows");
  EXPECT_EQ((SignupByEmailRequest{"a@b.c", Language::zhHans}.toJson().dump()),
            R"({"email":"a@b.c","language":"ZH_HANS"})");
  // The state's text may end up in a log, so it must not show the code held in the form.
  SignUpState s;
  s.signUpForm.insert("pinCode", "123456");
  EXPECT_TRUE(s.toString().startsWith("SignUpState(isSubmittingEmail: false"));
  EXPECT_FALSE(s.toString().contains("123456"));
}

}  // namespace
}  // namespace zorva::test
