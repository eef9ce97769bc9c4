// The running client against every route of the fake backend and every way an
// answer can fail: the client as start-up composes it (real HTTP client,
// interceptors, database, event stream), signed in. The route list comes from
// the backend, so a new route joins the table.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <time.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../feature/account/support/account_fixtures.h"
#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "bootstrap/program_root_view.h"
#include "core/database/app_database_provider.h"
#include "core/error/app_failures.h"
#include "core/error/result.h"
#include "core/logger/error_hooks.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "core/network/sse_client.h"
#include "core/network/token_service.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "feature/membership/data/membership_balance_change_repository.h"
#include "feature/notification/data/repository/notification_repository.h"
#include "feature/referral/data/referral_repository.h"
#include "feature/transaction/data/transaction_repository.h"
#include "feature/tunnel/data/singbox_service.h"
#include "platform/async/detached_task.h"
#include "platform/rest/rest_client.h"
#include "platform/rest/rest_error.h"
#include "platform/stream/stream.h"
#include "run_task.h"

namespace zorva {
namespace {

using namespace std::chrono_literals;

class MatrixHost : public EngineHost {
 public:
  void mountRootView(QWidget* view) override { mounted.reset(view); }
  void afterFirstFrame(std::function<void()> then) override { then(); }
  std::unique_ptr<QWidget> mounted;
};

// The tunnel service is not part of this matrix: it cannot be reached.
class NoTunnel : public SingboxService {
 public:
  void init(Ref) override {}
  QCoro::Task<Result<Unit>> start() override { return unavailable(); }
  QCoro::Task<Result<Unit>> stop() override { return unavailable(); }
  QCoro::Task<Result<Unit>> switchNode() override { return unavailable(); }
  QCoro::Task<Result<Unit>> toggleGlobalMode() override { return unavailable(); }
  QCoro::Task<Result<Unit>> reloadRouteAndDns() override { return unavailable(); }
  QCoro::Task<Result<Unit>> reloadConfig() override { return unavailable(); }
  Stream<CoreStatus> watchStatus() override {
    StreamController<CoreStatus> c(StreamKind::single);
    c.addError(std::runtime_error("Leaf daemon is unavailable"));
    return c.stream();
  }
  Stream<QStringList> watchLogs() override { return {}; }
  Stream<ServiceAlert> watchAlerts() override { return {}; }

 private:
  static QCoro::Task<Result<Unit>> unavailable() {
    co_return Result<Unit>::error(InfraFailure::unexpected("Leaf daemon is unavailable").clone());
  }
};

// The client's waits (retry back-offs, the stream's reconnect delay) at a
// twentieth of their length; time itself runs as it does.
class QuickClock : public Clock {
 public:
  QDateTime now() const override { return Clock::system().now(); }
  Milliseconds elapsed() const override { return Clock::system().elapsed(); }
  Timer startTimer(Milliseconds delay, std::function<void()> fire, bool repeating) override {
    return Clock::system().startTimer(std::max(Milliseconds(1), delay / 20), std::move(fire), repeating);
  }
};

// The window's goal is 100 ms of UI work at most in one stretch, in the
// program as it ships. This build runs the same code with the sanitizers,
// two to three times slower, so a case fails above this bound and the table
// keeps the measured figure against the goal.
constexpr qint64 kUiBusyLimitMs = 250;

qint64 threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// Ticks on the UI thread every 5 ms and keeps the longest gap between two
// ticks, with the UI thread's own CPU time in it: a loaded machine may hold a
// tick back without the client doing anything, the CPU time is the client's.
class UiWatchdog {
 public:
  UiWatchdog() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(5);
    reset();
  }
  void reset() {
    clock_.restart();
    last_ = 0;
    lastCpu_ = threadCpuMs();
    longestGap = 0;
    longestBusy = 0;
  }
  qint64 longestGap = 0;
  qint64 longestBusy = 0;

 private:
  void tick() {
    const qint64 now = clock_.elapsed();
    const qint64 cpu = threadCpuMs();
    longestGap = std::max(longestGap, now - last_);
    longestBusy = std::max(longestBusy, cpu - lastCpu_);
    last_ = now;
    lastCpu_ = cpu;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 lastCpu_ = 0;
};

class ErrorCounter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override {
    if (r.message.startsWith("PlatformDispatcherError")) uncaught.push_back(r.message);
    if (r.level >= LogLevel::error) ++errors;
  }
  std::vector<QString> uncaught;
  int errors = 0;
};

struct MatrixRoute {
  std::string method;
  std::string pattern;
  // A path the pattern matches.
  QString path;
};

QString pathFor(const std::string& pattern) {
  QString p = QString::fromStdString(pattern);
  static const QRegularExpression group(R"(\(([^()]*)\))");
  for (auto m = group.match(p); m.hasMatch(); m = group.match(p))
    p.replace(m.capturedStart(), m.capturedLength(), m.captured(1).contains("\\d") ? "1" : "dark");
  return p.remove('\\');
}

// One way an answer fails: how the backend is scripted for it, and what the
// client may show for it beyond a failed call.
struct FailureClass {
  std::string name;
  // Scripts the backend for one call of the route.
  std::function<void(test::FakeBackend&, const MatrixRoute&)> arrange;
  // The class ends the session: signed out is the expected outcome.
  bool signsOut = false;
};

nlohmann::json scripted(const MatrixRoute& r, int status, std::string body,
                        nlohmann::json headers = nlohmann::json::object(), int times = 3) {
  return {{"method", r.method},
          {"route", r.pattern},
          {"status", status},
          {"body", std::move(body)},
          {"headers", std::move(headers)},
          {"times", times}};
}

FailureClass statusClass(std::string name, int status, std::string body) {
  return {name, [status, body](test::FakeBackend& b, const MatrixRoute& r) {
            b.scriptRaw(scripted(r, status, body));
          }};
}

std::string deepJson(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::vector<FailureClass> failureClasses() {
  const std::string refreshPath = "/api/v1/public/auth/sessions";
  std::vector<FailureClass> c;
  c.push_back({"reset mid-body", [](test::FakeBackend& b, const MatrixRoute& r) {
                 auto s = scripted(r, 200, R"({"content":[)" + std::string(4096, ' ') + "]}");
                 s["cutAfterBytes"] = 100;
                 b.scriptRaw(s);
               }});
  c.push_back({"401, refresh ok", [](test::FakeBackend& b, const MatrixRoute& r) {
                 b.scriptRaw(scripted(
                     r, 401, R"({"errorCode":"INVALID_ACCESS_TOKEN","message":"unauthorized"})", {}, 1));
               }});
  c.push_back({"401, refresh 500", [refreshPath](test::FakeBackend& b, const MatrixRoute& r) {
                 b.scriptRaw(scripted(
                     r, 401, R"({"errorCode":"INVALID_ACCESS_TOKEN","message":"unauthorized"})", {}, 1));
                 b.script("PATCH", refreshPath, 500, R"({"message":"down"})", 3);
               }});
  c.push_back(statusClass("403", 403, R"({"errorCode":"FORBIDDEN","message":"forbidden"})"));
  c.push_back(statusClass("404", 404, R"({"message":"not found"})"));
  c.push_back(statusClass("429", 429, R"({"message":"slow down"})"));
  // A proof-of-work challenge: solved off the UI thread, answered, the call
  // sent again.
  c.push_back({"429 challenge", [](test::FakeBackend& b, const MatrixRoute& r) {
                 b.scriptRaw(scripted(r, 429, R"({"challenge":"matrix","difficulty":8})", {}, 1));
               }});
  c.push_back(statusClass("500", 500, R"({"message":"internal"})"));
  c.push_back(statusClass("502", 502, "<html>bad gateway</html>"));
  c.push_back(statusClass("503 with body", 503, R"({"message":"maintenance"})"));
  c.push_back(statusClass("503 empty", 503, ""));
  c.push_back(
      {"2xx text/html", [](test::FakeBackend& b, const MatrixRoute& r) {
         b.scriptRaw(scripted(r, 200, "<html><body>portal</body></html>", {{"Content-Type", "text/html"}}));
       }});
  c.push_back(statusClass("2xx not JSON", 200, "{\"content\": [1, 2,"));
  c.push_back(statusClass("2xx JSON 100k deep", 200, deepJson(100'000)));
  c.push_back({"401, refresh 498",
               [refreshPath](test::FakeBackend& b, const MatrixRoute& r) {
                 b.scriptRaw(scripted(
                     r, 401, R"({"errorCode":"INVALID_ACCESS_TOKEN","message":"unauthorized"})", {}, 1));
                 b.script("PATCH", refreshPath, 498,
                          R"({"errorCode":"INVALID_REFRESH_TOKEN","message":"expired"})", 3);
               },
               true});
  return c;
}

struct CallOutcome {
  bool settled = false;
  int status = 0;
  QString error;
};

QCoro::Task<> callRoute(std::shared_ptr<rest::RestClient> client, MatrixRoute route,
                        std::shared_ptr<CallOutcome> out) {
  rest::RequestOptions o;
  o.method = QString::fromStdString(route.method);
  o.path = route.path;
  if (o.method != "GET" && o.method != "DELETE") o.body = "{}";
  try {
    const rest::RestResponse r = co_await client->fetch(std::move(o));
    out->status = r.statusCode;
  } catch (const rest::RestException& e) {
    out->status = e.error()->response ? e.error()->response->statusCode.value_or(0) : 0;
    out->error = enumName(e.error()->type);
  } catch (const std::exception& e) {
    out->error = QString::fromUtf8(e.what());
  }
  out->settled = true;
}

// A list refreshed through its repository, as the page showing it does.
QCoro::Task<> refreshThrough(std::function<QCoro::Task<>()> refresh, std::shared_ptr<CallOutcome> out) {
  try {
    co_await refresh();
  } catch (const std::exception& e) {
    out->error = QString::fromUtf8(e.what()).left(200);
  } catch (...) {
    out->error = "failed";
  }
  out->settled = true;
}

QCoro::Task<> fetchBody(std::shared_ptr<rest::RestClient> client, QString path,
                        std::shared_ptr<nlohmann::json> out, std::shared_ptr<CallOutcome> outcome) {
  rest::RequestOptions o;
  o.method = "GET";
  o.path = std::move(path);
  try {
    const rest::RestResponse r = co_await client->fetch(std::move(o));
    *out = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
    outcome->status = r.statusCode;
  } catch (const std::exception& e) {
    outcome->error = QString::fromUtf8(e.what());
  }
  outcome->settled = true;
}

struct MatrixRow {
  std::string route;
  std::string failure;
  std::string verdict;
  qint64 gap = 0;
  qint64 busy = 0;
  std::string note;
};

// What a paged-list case is checked for beyond living, ending, keeping at
// most the page asked for, losing nothing and recovering.
struct PagedVerdicts {
  bool uiBound = false;
  bool noHugeStoredText = false;
};

class FailureMatrixTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite_ = new Suite();
    suite_->start();
  }
  static void TearDownTestSuite() {
    delete suite_;
    suite_ = nullptr;
  }

  struct Suite {
    QTemporaryDir home;
    test::FakeBackend backend;
    QuickClock clock;
    MatrixHost host;
    std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<ErrorCounter> errors = std::make_shared<ErrorCounter>();
    std::shared_ptr<ProviderContainer> container;
    bool started = false;

    void start() {
      if (!backend.start()) return;
      // The account the client signs in to, as the start-up's calls expect it.
      backend.control("POST", "/__control/account", nlohmann::json{{"summary", test::summaryJson()}}.dump());
      qputenv("HOME", home.path().toUtf8());
      qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
      qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
      qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
      qputenv("ZORVA_STATIC_BASE_URL", (backend.baseUrl() + "/static/app").toUtf8());
      test::runTask(storage->write("accessToken", "access-0"));
      test::runTask(storage->write("refreshToken", "refresh-0"));
      Bootstrap::Hooks hooks;
      hooks.makeRootView = programRootView;
      hooks.installErrorHooks = installErrorHooks;
      hooks.extraOverrides = {
          secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage)),
          networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
          networkClockProvider.overrideWithValue(static_cast<Clock*>(&clock)),
          singboxServiceProvider.overrideWithValue(std::make_shared<NoTunnel>()),
      };
      test::runTask(Bootstrap::lazyBootstrap(host, Environment::dev, std::move(hooks)));
      container = Bootstrap::container();
      Logger::setPrinter(errors, LogLevel::warning);
      started = container && host.mounted;
    }
    ~Suite() {
      container.reset();
      Bootstrap::shutdown();
      host.mounted.reset();
      test::settle();
      Logger::setPrinter(nullptr, LogLevel::all);
    }
  };

  static Suite& s() { return *suite_; }

  void SetUp() override { ASSERT_TRUE(suite_ && s().started) << "the client did not start"; }

  static bool signedIn() { return s().container->read(authNotifierProvider.notifier())->isSignedIn(); }

  // Runs the event loop until done() or the limit.
  static bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > limit.count()) return false;
      QEventLoop loop;
      QTimer::singleShot(10, &loop, &QEventLoop::quit);
      loop.exec();
    }
    return true;
  }

  // Lets the work the call left run out as the running program's event loop
  // runs it, in slices (a hand drain would run it in one stretch and charge
  // that stretch to the client).
  static void turnEventLoop() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  // Signed in again with the pair the backend accepts, after a class that
  // ended the session.
  static void signInAgain() {
    s().backend.postControl("/__control/network",
                            {{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}});
    auto tokens = s().container->read(tokenServiceProvider);
    test::runTask(tokens->saveToken("access-0", "refresh-0"));
    s().container->read(authNotifierProvider.notifier())->setAuthenticated();
    test::settle();
  }

  static std::vector<MatrixRoute> routes() {
    std::vector<MatrixRoute> out;
    for (const auto& r : s().backend.control("GET", "/__control/routes")) {
      MatrixRoute route{r["method"].get<std::string>(), r["pattern"].get<std::string>(), {}};
      route.path = pathFor(route.pattern);
      out.push_back(route);
    }
    return out;
  }

  static std::shared_ptr<CallOutcome> call(const MatrixRoute& r, std::chrono::milliseconds limit) {
    auto out = std::make_shared<CallOutcome>();
    startTask("failure matrix call", callRoute(s().container->read(httpClientProvider), r, out));
    eventually([&] { return out->settled; }, limit);
    return out;
  }

  static void runPagedLists(PagedVerdicts verdicts);

  static inline Suite* suite_ = nullptr;
};

const char* kEvents = "/api/v1/private/events";

void printTable(const std::vector<MatrixRow>& rows) {
  std::printf(
      "\n| route | failure | verdict | longest UI gap ms (UI CPU ms) | note |\n|---|---|---|---|---|\n");
  for (const auto& r : rows)
    std::printf("| %s | %s | %s | %lld (%lld) | %s |\n", r.route.c_str(), r.failure.c_str(),
                r.verdict.c_str(), static_cast<long long>(r.gap), static_cast<long long>(r.busy),
                r.note.c_str());
  std::fflush(stdout);
}

TEST_F(FailureMatrixTest, EveryRouteSurvivesEveryFailureAndRecovers) {
  auto& b = s().backend;
  const auto all = routes();
  ASSERT_GT(all.size(), 40u);
  UiWatchdog watchdog;
  std::vector<MatrixRow> rows;
  int failed = 0;
  for (const FailureClass& failure : failureClasses()) {
    for (const MatrixRoute& route : all) {
      if (route.pattern == kEvents) continue;  // the stream has its own test
      if (!signedIn()) signInAgain();
      b.reset();
      const int errorsBefore = s().errors->errors;
      const size_t uncaughtBefore = s().errors->uncaught.size();
      failure.arrange(b, route);
      watchdog.reset();
      const auto outcome = call(route, 40s);
      MatrixRow row{route.method + " " + route.pattern, failure.name, "ok", 0, 0, {}};
      QString note = QString("status %1 %2").arg(outcome->status).arg(outcome->error);
      std::vector<std::string> faults;
      if (!outcome->settled) faults.push_back("call did not end");
      turnEventLoop();
      row.gap = watchdog.longestGap;
      row.busy = watchdog.longestBusy;
      if (row.busy > kUiBusyLimitMs) faults.push_back("UI thread busy too long");
      if (s().errors->uncaught.size() != uncaughtBefore)
        faults.push_back("uncaught: " + s().errors->uncaught.back().toStdString());
      const bool out = !signedIn();
      if (out && !failure.signsOut) faults.push_back("signed out");
      if (out) note += " signed out";
      note += QString(" errors logged %1").arg(s().errors->errors - errorsBefore);
      // Recovery: the same call reaches the route's own answer.
      b.reset();
      if (out) signInAgain();
      const auto again = call(route, 40s);
      if (!again->settled || (again->status == 0 && !again->error.isEmpty()) || again->status == 401)
        faults.push_back("no recovery: " + again->error.toStdString() + " " + std::to_string(again->status));
      if (!faults.empty()) {
        ++failed;
        row.verdict = "FAIL";
        for (const auto& f : faults) row.note += f + "; ";
      }
      row.note += note.toStdString();
      rows.push_back(row);
    }
  }
  printTable(rows);
  EXPECT_EQ(failed, 0);
}

// No answer until the client's time limit: every route at once, so the
// limits run out together.
TEST_F(FailureMatrixTest, EveryRouteSurvivesAServerThatDoesNotAnswer) {
  auto& b = s().backend;
  if (!signedIn()) signInAgain();
  b.reset();
  std::vector<MatrixRoute> all;
  for (const auto& r : routes())
    if (r.pattern != kEvents) all.push_back(r);
  for (const auto& r : all) {
    auto script = scripted(r, 200, "{}", {}, 3);
    script["hangMs"] = 60'000;
    b.scriptRaw(script);
  }
  UiWatchdog watchdog;
  std::vector<std::shared_ptr<CallOutcome>> outcomes;
  for (const auto& r : all) {
    auto out = std::make_shared<CallOutcome>();
    startTask("failure matrix call", callRoute(s().container->read(httpClientProvider), r, out));
    outcomes.push_back(out);
  }
  eventually(
      [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->settled; }); }, 90s);
  b.reset();
  std::vector<MatrixRow> rows;
  for (size_t i = 0; i < all.size(); ++i) {
    MatrixRow row{
        all[i].method + " " + all[i].pattern, "no answer", "ok", watchdog.longestGap, watchdog.longestBusy,
        outcomes[i]->error.toStdString()};
    if (!outcomes[i]->settled) row.verdict = "FAIL: did not end";
    if (watchdog.longestBusy > kUiBusyLimitMs) row.verdict = "FAIL: UI thread busy";
    EXPECT_TRUE(outcomes[i]->settled) << row.route;
    rows.push_back(row);
  }
  EXPECT_LE(watchdog.longestBusy, kUiBusyLimitMs);
  EXPECT_TRUE(signedIn());
  printTable(rows);
}

// Connection refused: the server is gone for a while, every route is called
// meanwhile, and the event stream comes back once it returns.
TEST_F(FailureMatrixTest, EveryRouteSurvivesARefusedConnectionAndTheStreamReturns) {
  auto& b = s().backend;
  if (!signedIn()) signInAgain();
  b.reset();
  std::vector<MatrixRoute> all;
  for (const auto& r : routes())
    if (r.pattern != kEvents) all.push_back(r);
  const int streamsBefore =
      b.postControl("/__control/network", nlohmann::json::object()).value("sseStreams", 0);
  b.postControl("/__control/refuse", {{"ms", 4000}});
  QElapsedTimer t;
  t.start();
  eventually([] { return false; }, 100ms);
  UiWatchdog watchdog;
  std::vector<MatrixRow> rows;
  for (const auto& r : all) {
    if (t.elapsed() > 3500) break;
    watchdog.reset();
    const auto out = call(r, 10s);
    MatrixRow row{r.method + " " + r.pattern, "connection refused", "ok",
                  watchdog.longestGap,        watchdog.longestBusy, out->error.toStdString()};
    if (!out->settled) row.verdict = "FAIL: did not end";
    if (watchdog.longestBusy > kUiBusyLimitMs) row.verdict = "FAIL: UI thread busy";
    EXPECT_TRUE(out->settled) << row.route;
    EXPECT_LE(watchdog.longestBusy, kUiBusyLimitMs) << row.route;
    rows.push_back(row);
  }
  EXPECT_TRUE(signedIn());
  ASSERT_TRUE(eventually([&] { return b.listeningAgain(); }, 30s)) << "the backend did not listen again";
  // Back: the stream reconnects without a restart.
  const bool back = eventually(
      [&] {
        return b.postControl("/__control/network", nlohmann::json::object()).value("sseStreams", 0) >
               streamsBefore;
      },
      30s);
  EXPECT_TRUE(back) << "the event stream did not come back";
  printTable(rows);
}

// The event stream's opening request failing in each way: the client lives,
// keeps the session unless the class ends it, and the stream comes back.
TEST_F(FailureMatrixTest, TheEventStreamSurvivesEveryFailureOfItsOpening) {
  auto& b = s().backend;
  const MatrixRoute events{"GET", kEvents, kEvents};
  UiWatchdog watchdog;
  std::vector<MatrixRow> rows;
  for (const FailureClass& failure : failureClasses()) {
    if (!signedIn()) signInAgain();
    b.reset();
    eventually([] { return s().container->read(sseClientProvider)->isConnected(); }, 20s);
    const int before =
        b.postControl("/__control/network", nlohmann::json::object()).value("sseConnections", 0);
    failure.arrange(b, events);
    watchdog.reset();
    // The current stream is cut: the client opens a new one and meets the failure.
    b.postControl("/__control/network", {{"sseEnd", "drop"}});
    const bool tried = eventually(
        [&] {
          return b.postControl("/__control/network", nlohmann::json::object()).value("sseConnections", 0) >
                 before;
        },
        20s);
    eventually([] { return false; }, 300ms);
    MatrixRow row{"GET " + std::string(kEvents), failure.name,         "ok",
                  watchdog.longestGap,           watchdog.longestBusy, {}};
    std::vector<std::string> faults;
    const bool out = !signedIn();
    // A refused refresh (498) ends the session: no stream is asked for then.
    const bool refusedRefresh = std::string(failure.name).find("498") != std::string::npos;
    if (!tried && !(out && refusedRefresh)) faults.push_back("no new stream request");
    if (watchdog.longestBusy > kUiBusyLimitMs) faults.push_back("UI thread busy too long");
    if (out && !failure.signsOut && !refusedRefresh) faults.push_back("signed out");
    b.reset();
    if (out) signInAgain();
    if (!eventually([] { return s().container->read(sseClientProvider)->isConnected(); }, 30s))
      faults.push_back("stream did not come back");
    if (!faults.empty()) {
      row.verdict = "FAIL";
      for (const auto& f : faults) row.note += f + "; ";
    }
    if (out) row.note += "signed out";
    EXPECT_TRUE(faults.empty()) << failure.name << ": " << row.note;
    rows.push_back(row);
  }
  printTable(rows);
}

// The paged lists, refreshed through their repositories: an answer of 50,000
// records for a page of 50, and a record with 1 MB in one of its texts (each
// text in turn). The client lives, the UI thread is not held, the table keeps
// at most the page asked for and no megabyte text, a broken answer leaves the
// stored page as it was, and the next normal answer is stored again.
struct PagedList {
  std::string name;
  std::string table;
  std::string route;
  QString path;
  std::function<void(test::FakeBackend&)> seed;
  std::function<QCoro::Task<>(ProviderContainer&)> refresh;
};

std::vector<PagedList> pagedLists() {
  return {
      {"notifications", "notifications", "/api/v1/private/notifications",
       "/api/v1/private/notifications?page=1&size=50",
       [](test::FakeBackend& b) {
         b.postControl("/__control/notifications", {{"count", 3}});
       },
       [](ProviderContainer& c) { return c.read(notificationRepositoryProvider)->refresh(); }},
      {"referral rewards", "referrals", "/api/v1/private/referrals/rewards",
       "/api/v1/private/referrals/rewards?page=1&size=50",
       [](test::FakeBackend& b) {
         b.postControl("/__control/referrals", {{"count", 3}});
       },
       [](ProviderContainer& c) { return c.read(referralRepositoryProvider)->refresh(); }},
      {"transactions", "transactions", "/api/v1/private/transactions",
       "/api/v1/private/transactions?page=1&size=50",
       [](test::FakeBackend& b) {
         b.postControl("/__control/membership", {{"seedTransactions", 3}});
       },
       [](ProviderContainer& c) { return c.read(transactionRepositoryProvider)->refresh(); }},
      {"balance changes", "membership_balance_changes", "/api/v1/private/membership-balance-changes",
       "/api/v1/private/membership-balance-changes?page=1&size=50",
       [](test::FakeBackend& b) {
         b.postControl("/__control/membership", {{"seedBalanceChanges", 3}});
       },
       [](ProviderContainer& c) { return c.read(membershipBalanceChangeRepositoryProvider)->refresh(); }},
  };
}

constexpr int kStoredTextLimit = 64 * 1024;

TEST_F(FailureMatrixTest, PagedListsKeepThePageAskedForAndRecover) { runPagedLists({}); }

// 50,000 records or a text of 1 MB are parsed and read off the UI thread,
// the page keeps the size asked for and a 1 MB id or link refuses its record.
TEST_F(FailureMatrixTest, PagedListAnswersDoNotHoldTheUiThreadNorStoreHugeTexts) {
  runPagedLists({true, true});
}

void FailureMatrixTest::runPagedLists(PagedVerdicts verdicts) {
  auto& b = s().backend;
  SQLite::Database db(s().container->read(db::databaseFilePathProvider).toStdString(), SQLite::OPEN_READONLY);
  auto count = [&db](const std::string& table) {
    return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt();
  };
  auto longestText = [&db](const std::string& table) {
    SQLite::Statement columns(db, "SELECT name FROM pragma_table_info(?)");
    columns.bind(1, table);
    std::vector<std::string> names;
    while (columns.executeStep()) names.push_back(columns.getColumn(0).getString());
    int longest = 0;
    for (const auto& n : names)
      longest = std::max(
          longest,
          db.execAndGet("SELECT coalesce(max(length(\"" + n + "\")), 0) FROM \"" + table + "\"").getInt());
    return longest;
  };
  auto refresh = [](const PagedList& list) {
    auto out = std::make_shared<CallOutcome>();
    ProviderContainer* c = s().container.get();
    startTask("failure matrix refresh", refreshThrough([c, &list] { return list.refresh(*c); }, out));
    eventually([&] { return out->settled; }, 60s);
    return out;
  };
  UiWatchdog watchdog;
  std::vector<MatrixRow> rows;
  int failed = 0;
  for (const PagedList& list : pagedLists()) {
    if (!signedIn()) signInAgain();
    b.reset();
    list.seed(b);
    ASSERT_TRUE(refresh(list)->error.isEmpty()) << list.name;
    ASSERT_EQ(count(list.table), 3) << list.name;
    auto normal = std::make_shared<nlohmann::json>();
    auto fetched = std::make_shared<CallOutcome>();
    startTask("failure matrix fetch",
              fetchBody(s().container->read(httpClientProvider), list.path, normal, fetched));
    eventually([&] { return fetched->settled; }, 30s);
    ASSERT_TRUE(normal->contains("content") && !(*normal)["content"].empty()) << list.name;

    // A broken answer leaves the stored page as it was.
    b.scriptRaw({{"method", "GET"},
                 {"route", list.route},
                 {"status", 200},
                 {"body", "{\"content\": [1,"},
                 {"times", 1}});
    EXPECT_FALSE(refresh(list)->error.isEmpty()) << list.name;
    EXPECT_EQ(count(list.table), 3) << list.name << ": a broken answer changed the stored page";

    std::vector<std::pair<std::string, nlohmann::json>> answers;
    {
      nlohmann::json big = *normal;
      const nlohmann::json record = big["content"][0];
      big["content"] = nlohmann::json::array();
      for (int i = 0; i < 50'000; ++i) {
        nlohmann::json r = record;
        if (r.contains("id")) r["id"] = 100'000 + i;
        big["content"].push_back(std::move(r));
      }
      answers.emplace_back("50,000 records for 50", std::move(big));
    }
    for (const auto& [key, value] : (*normal)["content"][0].items()) {
      if (!value.is_string()) continue;
      nlohmann::json v = *normal;
      v["content"][0][key] = std::string(1 << 20, 'x');
      answers.emplace_back("1 MB in " + key, std::move(v));
    }
    for (const auto& [name, answer] : answers) {
      if (!signedIn()) signInAgain();
      b.reset();
      b.scriptRaw({{"method", "GET"},
                   {"route", list.route},
                   {"status", 200},
                   {"body", answer.dump()},
                   // With a charset the fake backend sends it plain: compressing
                   // megabytes at its highest quality outlasts the client's wait.
                   {"headers", {{"Content-Type", "application/json; charset=utf-8"}}},
                   {"times", 1}});
      const int errorsBefore = s().errors->errors;
      const size_t uncaughtBefore = s().errors->uncaught.size();
      watchdog.reset();
      const auto out = refresh(list);
      turnEventLoop();
      MatrixRow row{"GET " + list.route, name, "ok", watchdog.longestGap, watchdog.longestBusy, {}};
      std::vector<std::string> faults;
      const int stored = count(list.table);
      const int longest = longestText(list.table);
      if (!out->settled) faults.push_back("refresh did not end");
      if (verdicts.uiBound && row.busy > kUiBusyLimitMs) faults.push_back("UI thread busy too long");
      if (s().errors->uncaught.size() != uncaughtBefore)
        faults.push_back("uncaught: " + s().errors->uncaught.back().toStdString());
      if (!signedIn()) faults.push_back("signed out");
      if (stored < 1 || stored > 50) faults.push_back("stored rows " + std::to_string(stored));
      // A long answer taken keeps the page asked for; one refused, the page before.
      const bool refused = !out->error.isEmpty();
      if (verdicts.uiBound && name.rfind("50,000", 0) == 0 && !refused && stored != 50)
        faults.push_back("kept " + std::to_string(stored) + " of a long answer for a page of 50");
      if (refused && stored != 3) faults.push_back("a refused answer changed the stored page");
      if (verdicts.noHugeStoredText && longest > kStoredTextLimit)
        faults.push_back("stored text of " + std::to_string(longest));
      // Recovery: the normal answer is stored again.
      b.reset();
      const auto again = refresh(list);
      if (!again->error.isEmpty() || count(list.table) != 3)
        faults.push_back("no recovery: " + again->error.toStdString());
      if (!faults.empty()) {
        ++failed;
        row.verdict = "FAIL";
        for (const auto& f : faults) row.note += f + "; ";
      }
      row.note += QString("stored %1, longest text %2, %3errors logged %4")
                      .arg(stored)
                      .arg(longest)
                      .arg(out->error.isEmpty() ? QString() : "refused, ")
                      .arg(s().errors->errors - errorsBefore)
                      .toStdString();
      rows.push_back(row);
    }
  }
  printTable(rows);
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace zorva
