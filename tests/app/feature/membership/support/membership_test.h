#pragma once

// The account fixture (fake backend, database on a fake clock, composition
// root hooks), signed in, with the membership routes' controls and a
// recording browser.

#include <QUrl>

#include "../../account/support/account_test.h"
#include "feature/user/data/user_service.h"
#include "platform/os/url_launcher.h"
#include "platform/state/async_providers.h"

namespace zorva::test {

class RecordingBrowser : public UrlLauncher {
 public:
  QCoro::Task<bool> canLaunch(QUrl) override { co_return true; }
  QCoro::Task<bool> launch(QUrl url) override {
    opened.push_back(url);
    if (throws) throw std::runtime_error("no browser");
    co_return answer;
  }
  std::vector<QUrl> opened;
  bool answer = true;
  bool throws = false;
};

class MembershipTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    runTask(readFuture(*container, sharedPreferencesProvider));
    signIn();
  }
  // A new container over the same files (database, preferences), as after
  // a restart; signed out, since the token store was in memory.
  void reopen() {
    container.reset();
    const QString prefs = dir.filePath("prefs.json");
    std::vector<ProviderOverride> o = compositionRootOverrides();
    std::vector<ProviderOverride> own{
        appInfoProvider.overrideWith([this] { return std::make_shared<TestAppInfo>(&buildNumber); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStorage>()),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::appDatabaseProvider.overrideWithValue(database),
    };
    for (auto& mine : own) o.push_back(std::move(mine));
    for (auto& extra : extraOverrides()) o.push_back(std::move(extra));
    container = std::make_unique<ProviderContainer>(std::move(o));
    runTask(readFuture(*container, sharedPreferencesProvider));
  }
  // The account the backend now holds, fetched by the app, as sign-in does.
  // A view up earlier (Home) keeps the user controller alive; its one fetch
  // per build may have found nobody, and with no stored row it waits on.
  void setAccountAndFetch(const nlohmann::json& state) {
    setAccount(state);
    const auto fetched = runTask(container->read(userServiceProvider)->refresh());
    ASSERT_TRUE(fetched.isSuccess()) << failureText(fetched).toStdString();
  }
  void setMembership(const nlohmann::json& state) { backend.postControl("/__control/membership", state); }
  // The query texts of the requests to method + path, oldest first.
  std::vector<std::string> queriesOf(const std::string& method, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& r : backend.requests()) {
      if (r["method"] == method && r["path"] == path) out.push_back(r["query"].get<std::string>());
    }
    return out;
  }
  void advanceHours(int h) { clock.advance(Milliseconds(std::int64_t{h} * 3600 * 1000)); }

  // Keeps an auto-disposed provider alive, as a view would.
  template <typename P>
  Subscription keep(const P& provider) {
    return container->listen(provider, [](const auto&, const auto&) {});
  }
};

template <typename T>
std::vector<std::int64_t> idsOf(const std::vector<T>& list) {
  std::vector<std::int64_t> ids;
  for (const auto& m : list) ids.push_back(m.id);
  return ids;
}

inline std::vector<std::int64_t> idRange(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> ids;
  for (std::int64_t i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) ids.push_back(i);
  return ids;
}

}  // namespace zorva::test

namespace zorva::test {

// A balance change as the backend sends it.
inline nlohmann::json balanceChangeJson(int id, const char* lineType = "PRO") {
  return {{"createdAt", "2024-03-01T10:00:00Z"},
          {"durationDisplay", "30 days"},
          {"durationSeconds", 2592000},
          {"id", id},
          {"lineType", lineType},
          {"membershipTypeName", "PRO_M1"},
          {"source", "PAID"},
          {"transactionId", 1000 + id},
          {"userId", 42}};
}

// A page answer around the given records.
inline nlohmann::json pageJson(const nlohmann::json& content, bool hasNext, int page = 1, int size = 50) {
  return {{"content", content}, {"hasNext", hasNext},  {"hasPrevious", page > 1}, {"page", page},
          {"size", size},       {"totalElements", 99}, {"totalPages", 4}};
}

}  // namespace zorva::test
