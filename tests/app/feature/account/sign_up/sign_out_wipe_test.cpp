/*
 * Checks that signing out leaves nothing of one account for the next, in the database, the
 * preferences or the controllers' memory. Each test signs in through the real sign-up controller,
 * lets data build up, ends the session and looks at what is left, in most cases after a second
 * account has signed in. Two tests also keep a request open across the sign-out by making the
 * backend hold its reply: the late answer must not be stored as rows or added to a list. The order
 * of hold, request, sign-out and release is what creates that overlap.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include "../support/account_test.h"
#include "core/database/tables/node_table.h"
#include "core/database/tables/pending_log_table.h"
#include "core/preferences/preferences.h"
#include "feature/membership/data/membership_balance_change_repository.h"
#include "feature/membership/presentation/membership_pagination_controller.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/node/data/server_config_dao.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "feature/referral/data/referral_repository.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/transaction/data/transaction_repository.h"
#include "feature/transaction/presentation/transaction_pagination_controller.h"
#include "feature/user/data/user_dao.h"

namespace zorva::test {
namespace {

// Signs in and out through the sign-up controller with the hooks that
// start-up binds, so the teardown's wipe is the real one.
class SignOutWipeTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    // An empty listener is enough to keep the controller's provider alive between the steps;
    // without a listener it may be disposed and the form entered so far lost.
    keep = container->listen(signUpControllerProvider, [](const auto&, const auto&) {});
    runTask(readFuture(*container, sharedPreferencesProvider));
  }
  void TearDown() override {
    // The subscription hangs on the container, so it ends before the base fixture is taken down.
    keep.cancel();
    AccountTest::TearDown();
  }
  std::shared_ptr<SignUpController> controller() {
    return container->read(signUpControllerProvider.notifier());
  }
  // Walks through both sign-in steps. The address has to be in the form before sendEmail and the
  // code before verifyEmail, as both calls take their input from the form. A failed assertion
  // leaves this helper, not the calling test.
  void signInAs(const QString& email) {
    controller()->addFormData({{"email", email}});
    runTask(controller()->sendEmail());
    controller()->addFormData({{"pinCode", "123456"}});
    runTask(controller()->verifyEmail());
    ASSERT_TRUE(auth()->isSignedIn()) << email.toStdString();
  }
  // Counts with plain SQL, so a table can be checked by name alone. The name is joined into the
  // text because SQL cannot bind an identifier as a parameter.
  int rows(const std::string& table) {
    SQLite::Statement count(database->connection(), "SELECT COUNT(*) FROM \"" + table + "\"");
    count.executeStep();
    return count.getColumn(0).getInt();
  }
  // The node refresh after a sign-out stores the lines of the signed-out
  // state; the first account's line is the one to look for.
  bool holdsFirstAccountsLine() {
    for (const auto& row : database->select(db::cachedServerConfigsTable()))
      if (row.address == "203.0.113.7") return true;
    return false;
  }
  std::shared_ptr<PreferencesStore> store() {
    return runTask(readFuture(*container, sharedPreferencesProvider));
  }
  std::optional<LineType> membershipLine() {
    // The provider yields a function, which is called here to look the line up. An empty result
    // can mean a failed lookup or no line at all; the expectation below tells them apart by
    // reporting the failure.
    const auto line = runTask(container->read(membershipLineTypeLookupProvider)());
    EXPECT_TRUE(line.isSuccess());
    return line.isSuccess() ? line.value() : std::nullopt;
  }

  Subscription keep;
};

// The entries that must go with the account. They match the five preferences the first test writes
// before signing out; map_theme is written there too but is missing here because it has to stay.
const QStringList kUserPreferenceKeys = {"global_mode", "active_node_id", "user_country_code",
                                         "is_paw_clicked", "selected_plan_id"};

TEST_F(SignOutWipeTest, TheNextAccountFindsNothingOfThePreviousOne) {
  signInAs("first@example.com");
  // The first account's data beyond its sign-in: a line credential, a queued
  // log, a membership line and its own preference entries.
  ServerConfigDao(*database).upsertAllNow(
      {db::CachedServerConfigsCompanion::insert("vless", "203.0.113.7", 443, "scrambled", "{}", 7)});
  database->insert(
      db::pendingLogsTable(),
      db::PendingLogsCompanion::insert(1'735'000'000'000, "device-1", db::Level::warn, db::LogType::app,
                                       "first account's warning", {}, {}, std::optional<std::int64_t>(1001)));
  // Needs no WHERE clause: the table holds the one signed-in user at this point.
  database->execute("UPDATE \"users\" SET \"curr_membership_line_type\" = ?", {std::string("premium")});
  runTask(container->read(Preferences::globalMode.notifier())->update(true));
  runTask(container->read(Preferences::activeNodeId.notifier())->update(7));
  runTask(container->read(Preferences::userCountryCode.notifier())->update("JP"));
  runTask(container->read(Preferences::isPawClicked.notifier())->update(true));
  runTask(container->read(Preferences::selectedPlanId.notifier())->update(MembershipTypeName::premiumY1));
  runTask(container->read(Preferences::mapTheme.notifier())->update("dark"));
  // The data has to be there before the sign-out. Otherwise the later checks for its absence would
  // pass without any wipe.
  ASSERT_EQ(membershipLine(), LineType::premium);
  for (const QString& key : kUserPreferenceKeys) ASSERT_TRUE(store()->containsKey(key)) << key.toStdString();

  ASSERT_TRUE(runTask(controller()->logout()));
  EXPECT_FALSE(auth()->isSignedIn());
  // Compares the whole list, so a second toast during the sign-out would fail the test as well.
  EXPECT_EQ(toasts, std::vector<QString>{"success: You've been logged out."});
  for (const std::string& table : {"users", "devices", "pending_logs"}) EXPECT_EQ(rows(table), 0) << table;
  EXPECT_FALSE(holdsFirstAccountsLine());
  for (const QString& key : kUserPreferenceKeys) EXPECT_FALSE(store()->containsKey(key)) << key.toStdString();
  EXPECT_EQ(store()->getString("map_theme"), "dark");  // not the user's own: it stays

  signInAs("second@example.com");
  const auto users = database->select(db::usersTable());
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users.front().emailAddress, "second@example.com");
  // One row, not none: it is the device stored by the second sign-in, after the first account's
  // row was wiped.
  EXPECT_EQ(rows("devices"), 1);
  EXPECT_FALSE(holdsFirstAccountsLine());
  EXPECT_EQ(rows("pending_logs"), 0);
  EXPECT_EQ(membershipLine(), std::nullopt);
  // With its entry gone, the preference reads as false again, although the first account had set
  // it to true.
  EXPECT_FALSE(container->read(Preferences::globalMode));
  EXPECT_EQ(store()->getString("map_theme"), "dark");
}

TEST_F(SignOutWipeTest, AForcedSignOutShowsTheSessionExpiredToast) {
  signInAs("first@example.com");
  // Drops whatever the sign-in showed, so the comparison below sees the toasts of the forced
  // sign-out alone.
  toasts.clear();
  runTask(auth()->passiveLogout(LogoutReason::refreshTokenInvalid, auth()->authSessionRevision()));
  EXPECT_FALSE(auth()->isSignedIn());
  EXPECT_EQ(toasts, std::vector<QString>{"warning: Session expired. Please log in again."});
  EXPECT_EQ(rows("users"), 0);
}

// A first page asked for by the first account and answered after its
// sign-out must not come back as rows of the next account.
TEST_F(SignOutWipeTest, APageAnsweredAfterTheSignOutIsDropped) {
  backend.postControl("/__control/membership", {{"seedTransactions", 3}, {"seedBalanceChanges", 3}});
  backend.postControl("/__control/referrals", {{"count", 3}});
  using Refresh = std::function<QCoro::Task<bool>(ProviderContainer*)>;
  struct Case {
    std::string path;
    std::string table;
    // Wraps each repository's refresh in a task of one common type. The lambdas take the container
    // as a parameter and capture nothing: a coroutine copies its parameters into its frame,
    // whereas captures stay in the lambda object and could be gone when it resumes.
    Refresh refresh;
  };
  const std::vector<Case> cases{
      {"/api/v1/private/notifications", "notifications",
       [](ProviderContainer* c) -> QCoro::Task<bool> {
         co_await c->read(notificationRepositoryProvider)->refresh();
         co_return true;
       }},
      {"/api/v1/private/transactions", "transactions",
       [](ProviderContainer* c) -> QCoro::Task<bool> {
         co_await c->read(transactionRepositoryProvider)->refresh();
         co_return true;
       }},
      {"/api/v1/private/membership-balance-changes", "membership_balance_changes",
       [](ProviderContainer* c) -> QCoro::Task<bool> {
         co_await c->read(membershipBalanceChangeRepositoryProvider)->refresh();
         co_return true;
       }},
      {"/api/v1/private/referrals/rewards", "referrals",
       [](ProviderContainer* c) -> QCoro::Task<bool> {
         co_await c->read(referralRepositoryProvider)->refresh();
         co_return true;
       }},
  };
  for (const auto& c : cases) {
    signInAs("first@example.com");
    // Set before the refresh starts, so that its request cannot be answered before the sign-out.
    backend.hold(c.path);
    Running<bool> refresh(c.refresh(container.get()));
    // The request must be out before the session ends; a refresh that had not asked yet would not
    // test a late answer.
    ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", c.path) > 0; })) << c.path;
    ASSERT_TRUE(runTask(controller()->logout())) << c.path;
    // Released after the sign-out has finished, so the page arrives while nobody is signed in.
    backend.hold(c.path, false);
    // Counting rows makes sense once the refresh has ended; an earlier count could miss a late
    // write.
    ASSERT_TRUE(refresh.waitDone()) << c.path;
    EXPECT_EQ(rows(c.table), 0) << c.path;
    // Counted a second time under the next account, in case the old page turns up with the new
    // session.
    signInAs("second@example.com");
    EXPECT_EQ(rows(c.table), 0) << c.path;
    ASSERT_TRUE(runTask(controller()->logout())) << c.path;
    backend.reset();
  }
}

// A further page of one of the paged lists, kept in memory by its controller.
struct FurtherPages {
  std::string path;
  // Listens to the list's state and returns the subscription, which the caller holds for as long
  // as the controller must live.
  std::function<Subscription(ProviderContainer&)> keep;
  std::function<QCoro::Task<bool>(ProviderContainer*)> loadMore;
  // At the start: no further page, none loading.
  std::function<bool(ProviderContainer&)> atStart;
  // The state as text, used in the messages of failed checks.
  std::function<QString(ProviderContainer&)> describe;
};

// Loads one page beyond the first without loading the first. The controller is simply told that
// more entries follow, which takes the place of a first page saying so.
template <class P>
QCoro::Task<bool> loadNextPage(const P* provider, ProviderContainer* c) {
  auto pages = c->read(provider->notifier());
  pages->syncFirstPageHasMore(true);
  co_await pages->loadMore();
  co_return true;
}

// Builds a case from a pagination provider. The lambdas keep the provider's address, not a copy,
// so it must outlive the returned value; a temporary passed here would leave them with a dangling
// pointer.
template <class P>
FurtherPages furtherPagesOf(std::string path, const P& provider) {
  const P* p = &provider;
  return {std::move(path),
          [p](ProviderContainer& c) { return c.listen(*p, [](const auto&, const auto&) {}); },
          [p](ProviderContainer* c) { return loadNextPage(p, c); },
          [p](ProviderContainer& c) {
            const auto s = c.read(*p);
            // The starting page number comes from a default-constructed state, so the check holds
            // for each list whatever number its pages begin with.
            return s.page == decltype(s){}.page && s.additionalItems.empty() && !s.isLoadingMore;
          },
          [p](ProviderContainer& c) { return c.read(*p).toString(); }};
}

// Further pages belong to the session they were loaded in: the next account
// starts without them, and one still on its way when the session ends is
// dropped when it arrives.
TEST_F(SignOutWipeTest, FurtherPagesOfThePreviousSessionAreDropped) {
  backend.postControl("/__control/membership", {{"seedTransactions", 200}, {"seedBalanceChanges", 200}});
  backend.postControl("/__control/referrals", {{"count", 200}});
  backend.postControl("/__control/notifications", {{"count", 200}});
  const std::vector<FurtherPages> cases{
      furtherPagesOf("/api/v1/private/notifications", notificationPaginationControllerProvider),
      furtherPagesOf("/api/v1/private/transactions", transactionPaginationControllerProvider),
      furtherPagesOf("/api/v1/private/membership-balance-changes", membershipPaginationControllerProvider),
      furtherPagesOf("/api/v1/private/referrals/rewards", referralPaginationControllerProvider),
  };
  for (const auto& c : cases) {
    signInAs("first@example.com");
    // Held over both sign-outs of this pass. With a listener in place, a clean state cannot come
    // merely from the controller being disposed and built anew.
    Subscription kept = c.keep(*container);
    ASSERT_TRUE(runTask(c.loadMore(container.get())));
    // Shows that the page really changed the state, so the same check after the sign-out has
    // something to prove.
    ASSERT_FALSE(c.atStart(*container)) << c.path << " " << c.describe(*container).toStdString();
    ASSERT_TRUE(runTask(controller()->logout())) << c.path;
    EXPECT_TRUE(c.atStart(*container)) << c.path << " " << c.describe(*container).toStdString();

    signInAs("first@example.com");
    backend.holdReplies(c.path);
    // The first half has already asked for this path, so the wait below looks for a rise above
    // this count and not for any request.
    const int asked = countRequests("GET", c.path);
    Running<bool> late(c.loadMore(container.get()));
    ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", c.path) > asked; })) << c.path;
    ASSERT_TRUE(runTask(controller()->logout())) << c.path;
    // Here the next account is signed in before the reply is released. The old page thus arrives
    // in a live session, and being signed in is not enough reason to accept it.
    signInAs("second@example.com");
    backend.hold(c.path, false);
    ASSERT_TRUE(late.waitDone()) << c.path;
    // Lets work set off by the late answer finish before the state is judged.
    settle();
    EXPECT_TRUE(c.atStart(*container)) << c.path << " " << c.describe(*container).toStdString();

    // Ends the listening before the next pass signs in and watches another list.
    kept.cancel();
    ASSERT_TRUE(runTask(controller()->logout())) << c.path;
    backend.reset();
  }
}

}  // namespace
}  // namespace zorva::test
