/*
 * Checks the user feature at three depths: the request builders as plain values, the service
 * against a scripted backend, and the controller as a state that follows the stored user row. The
 * two fixtures build on AccountTest and seed the account's summary before a test acts. Work starts
 * through runTask or a listen subscription; results are then read from container state, recorded
 * requests and toasts. In the controller tests the order of sign-in, stored snapshot, clock
 * advance and subscription decides whether a summary request goes out.
 */
#include <QFile>

#include "../support/account_test.h"
#include "core/network/token_refresh_controller.h"
#include "feature/user/data/user_service.h"
#include "feature/user/presentation/user_controller.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(UserApiTest, MultipartPartsInOrder) {
  QTemporaryDir dir;
  // The quotes in the name must come out as %22 in the filename parameter, since a raw quote would
  // end the quoted value early.
  const QString path = dir.filePath("a \"b\".jpg");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("JPEG");
  f.close();
  // A fixed boundary makes the body predictable, so it can be compared byte for byte.
  const auto body = buildMultipartBody({{"image_type", "AVATAR"}}, "images", {path}, "XYZ");
  // Fields come before files, and an empty line ends the headers of each part. The four bytes in
  // the file are no real picture, so image/jpeg cannot come from the content.
  const QByteArray expected =
      "--XYZ\r\nContent-Disposition: form-data; name=\"image_type\"\r\n\r\nAVATAR\r\n"
      "--XYZ\r\nContent-Disposition: form-data; name=\"images\"; filename=\"a %22b%22.jpg\"\r\n"
      "Content-Type: image/jpeg\r\n\r\nJPEG\r\n--XYZ--\r\n";
  EXPECT_EQ(body.bytes, expected);
  EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=XYZ");
  // A file that cannot be read throws; it does not become an empty part.
  EXPECT_THROW(buildMultipartBody({}, "images", {dir.filePath("missing.png")}, "XYZ"), std::runtime_error);

  ConfirmAccountDeletionRequest r;
  r.appVersionName = "1.0.6";
  r.verificationCode = "1";
  const auto j = r.toJson();
  // Unset optionals have to be absent, not null: contains is true for a key that holds null.
  for (const char* key : {"appVersionCode", "deletionReason", "deletionReasonText", "distributionChannel"})
    EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_EQ(j["osType"], "WINDOWS");
  r.deletionReason = AccountDeletionReason::poorConnectionExperience;
  EXPECT_EQ(r.toJson()["deletionReason"], "POOR_CONNECTION_EXPERIENCE");
  // Comparing the whole dump also shows that language is the sole key.
  EXPECT_EQ(UpdateLanguageRequest{Language::zhHant}.toJson().dump(), R"({"language":"ZH_HANT"})");
}

class UserServiceTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    signIn();
    setAccount({{"summary", summaryJson(42, json::array())}});
  }
  std::shared_ptr<UserService> service() { return container->read(userServiceProvider); }
};

TEST_F(UserServiceTest, DeletionRequestFromAppInfo) {
  // The app info provider keeps its value, so a new build number takes effect after the invalidate
  // and the awaited read. With "0" the request carries no appVersionCode.
  buildNumber = "0";
  container->invalidate(appInfoProvider);
  runTask(readFuture(*container, appInfoProvider));
  auto result = runTask(service()->deleteCurrentUserAccount("246810", std::nullopt, std::nullopt));
  ASSERT_TRUE(result.isSuccess()) << failureText(result).toStdString();
  // The recorded request holds its body as text, hence the second parse.
  const auto body = json::parse(lastRequest("DELETE", "/api/v1/private/users/me")["body"].get<std::string>());
  EXPECT_FALSE(body.contains("appVersionCode"));
  EXPECT_EQ(body["distributionChannel"], "EXE");
  EXPECT_EQ(body["tzid"], "Asia/Shanghai");
  EXPECT_EQ(body["deviceIdentifier"], "device-1");

  // A build number that is no integer fails inside the call, as a result.
  buildNumber = "1.0";
  container->invalidate(appInfoProvider);
  runTask(readFuture(*container, appInfoProvider));
  result = runTask(service()->deleteCurrentUserAccount("246810", std::nullopt, std::nullopt));
  EXPECT_TRUE(failureText(result).startsWith("InfraFailure.unexpected"));
}

TEST_F(UserServiceTest, WarmupThroughTheNetworkHook) {
  setAccount({{"warmup", "rotate"}});
  auto controller = container->read(tokenRefreshControllerProvider);
  // Starts at the token refresh controller, not at the service, so the wiring between the two is
  // covered as well.
  runTask(controller->triggerCacheWarmup());
  auto tokens = container->read(tokenServiceProvider);
  EXPECT_EQ(runTask(tokens->getAccessToken()).value(), "access-warm-1");
  EXPECT_EQ(runTask(tokens->getRefreshToken()).value(), "refresh-warm-1");
  const auto sent = lastRequest("POST", "/api/v1/private/users/me/cache/warmup-requests");
  // The cookie still carries refresh-0: the request went out with the old token, and its answer
  // brought the new pair.
  EXPECT_EQ(sent["headers"]["Cookie"], "refresh_token=refresh-0");
}

// Stays signed out after SetUp, unlike UserServiceTest, so each test picks the moment of sign-in.
class UserControllerTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    setAccount({{"summary", summaryJson(42, json::array())}});
  }
  AsyncValue<UserModel> state() { return container->read(userControllerProvider); }
  std::shared_ptr<UserController> controller() { return container->read(userControllerProvider.notifier()); }
  int summaries() { return countRequests("GET", "/api/v1/private/users/me/summary"); }
};

TEST_F(UserControllerTest, StreamsTheStoredUserWhileSignedIn) {
  // The callback ignores its values: the subscription keeps the controller observed while the test
  // polls state().
  auto sub = container->listen(userControllerProvider, [](const auto&, const auto&) {});
  settle();
  EXPECT_TRUE(state().isLoading());
  EXPECT_EQ(summaries(), 0);

  // Sign-in alone has to move the running subscription from loading to a value; nothing is
  // invalidated here.
  signIn();
  ASSERT_TRUE(pumpUntil([&] { return state().hasValue(); }));
  EXPECT_EQ(state().valueOrNull()->username, "alice");
  EXPECT_EQ(summaries(), 1);

  // Any store of the row reaches the state.
  UserDao(*database).incrementUnreadCount();
  // The write went to the database past the controller, so the 4 can arrive only by way of the
  // watched row.
  ASSERT_TRUE(pumpUntil([&] { return state().valueOrNull()->notificationUnreadCount == 4; }));

  // Rebuilt within five minutes: no new summary request.
  container->invalidate(userControllerProvider);
  // hasValue alone could be met by the old value while the rebuild is still running.
  ASSERT_TRUE(pumpUntil([&] { return state().hasValue() && !state().isLoading(); }));
  EXPECT_EQ(summaries(), 1);
  sub.cancel();
}

TEST_F(UserControllerTest, AnUnreadableRowPutsTheControllerInError) {
  signIn();
  auto sub = container->listen(userControllerProvider, [](const auto&, const auto&) {});
  ASSERT_TRUE(pumpUntil([&] { return state().hasValue(); }));
  // Matches no Language. The first value was awaited above, so the error stems from this change
  // and not from the first load.
  database->execute("UPDATE \"users\" SET \"language\" = 'klingon'");
  ASSERT_TRUE(pumpUntil([&] { return state().hasError(); }));
  sub.cancel();
}

TEST_F(UserControllerTest, OfflineRefreshStillShowsTheStoredUser) {
  signIn();
  auto repo = container->read(userRepositoryProvider);
  auto j = summaryJson(42, json::array());
  j["user"]["username"] = "stored";
  runTask(repo->replaceAuthenticatedSnapshot(UserModel::fromDto(UserLoginResponseDto::fromJson(j)), {}));
  // Six minutes exceed the five within which a rebuild sends no summary request, so a refresh is
  // due and meets the 500 below.
  advance(6min);
  backend.script("GET", "/api/v1/private/users/me/summary", 500, {{"message", "down"}});
  auto sub = container->listen(userControllerProvider, [](const auto&, const auto&) {});
  ASSERT_TRUE(pumpUntil([&] { return state().hasValue(); }));
  // The backend's summary names the user "alice", so "stored" proves that the value came from the
  // row.
  EXPECT_EQ(state().valueOrNull()->username, "stored");
  sub.cancel();
}

TEST_F(UserControllerTest, SignOutDuringTheFirstRefreshEmitsNothing) {
  signIn();
  auto repo = container->read(userRepositoryProvider);
  runTask(repo->replaceAuthenticatedSnapshot(
      UserModel::fromDto(UserLoginResponseDto::fromJson(summaryJson(42, json::array()))), {}));
  advance(6min);
  backend.script("GET", "/api/v1/private/users/me/summary", 200, summaryJson(42, json::array()), 1, 300);
  auto sub = container->listen(userControllerProvider, [](const auto&, const auto&) {});
  // Signing out once the request is counted places the sign-out between sending and answer.
  ASSERT_TRUE(pumpUntil([&] { return summaries() == 1; }));
  auth()->setUnauthenticated(std::nullopt);
  ASSERT_TRUE(
      pumpUntil([&] { return countRequests("GET", "/__never__") == 0 && clock.pendingTimers() == 0; }));
  // The condition never holds, so this pumps events up to the limit and gives a late answer the
  // chance to show up in the state.
  pumpUntil([] { return false; }, 500);
  EXPECT_FALSE(state().hasValue());
  sub.cancel();
}

TEST_F(UserControllerTest, ActionsShowFailuresAndRefreshAfterSuccess) {
  signIn();
  auto sub = container->listen(userControllerProvider, [](const auto&, const auto&) {});
  ASSERT_TRUE(pumpUntil([&] { return state().hasValue(); }));
  // The first load has already asked for a summary, so the checks below count from here.
  const int before = summaries();

  // A refused name shows one toast and triggers no refresh.
  auto refused = runTask(controller()->updateUsername(""));
  EXPECT_TRUE(refused.isError());
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(summaries(), before);

  auto accepted = runTask(controller()->updateUsername("bob"));
  EXPECT_TRUE(accepted.isSuccess());
  EXPECT_EQ(summaries(), before + 1);
  // The new name arrives through the stored row after the action has ended, so it is polled, with
  // a guard for a state without a value.
  ASSERT_TRUE(pumpUntil([&] { return state().valueOrNull() && state().valueOrNull()->username == "bob"; }));

  auto wrong = runTask(controller()->deleteCurrentUserAccount("000000", std::nullopt, std::nullopt));
  EXPECT_TRUE(wrong.isError());
  // The toast count is cumulative: one from the refused name, one from the wrong code.
  EXPECT_EQ(toasts.size(), 2u);
  EXPECT_TRUE(auth()->isSignedIn());

  auto deleted =
      runTask(controller()->deleteCurrentUserAccount("246810", AccountDeletionReason::other, "bye"));
  EXPECT_TRUE(deleted.isSuccess()) << failureText(deleted).toStdString();
  EXPECT_FALSE(auth()->isSignedIn());
  // A deletion the user asked for ends the session without a logout reason.
  EXPECT_FALSE(auth()->current().valueOrNull()->logoutReason.has_value());
  sub.cancel();
}

}  // namespace
}  // namespace zorva::test
