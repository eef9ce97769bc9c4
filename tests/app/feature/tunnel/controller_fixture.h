// A container for the connection controller: signed in, online, preferences
// in a private folder, toasts and log lines recorded.
#pragma once

#include <QTemporaryDir>
#include <deque>

#include "core/connectivity/connectivity_notifier.h"
#include "core/error/app_failures.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/network/token_refresh_controller.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/toast/toasts.h"
#include "feature/tunnel/data/connection_node_source.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/data/user_service.h"
#include "recording_toast_host.h"
#include "run_task.h"
#include "scripted_user_service.h"

namespace zorva::test {

// Gives the container a fixed sign-in state; build() awaits nothing, so its task has no outside
// work to wait for.
class SignedIn : public AuthNotifier {
 public:
  explicit SignedIn(bool signedIn) : signedIn_(signedIn) {}
  QCoro::Task<AuthState> build() override { co_return AuthState{signedIn_, std::nullopt}; }

 private:
  bool signedIn_;
};

class Online : public NetworkLinkMonitor {
 public:
  explicit Online(LinkList links) : links_(std::move(links)) {}
  QCoro::Task<LinkList> check() override {
    LinkList l = links_;
    co_return l;
  }
  // Nothing in this class adds to controller_, so the links given at construction and returned by
  // check() are the only ones reported.
  Stream<LinkList> changes() override { return controller_.stream(); }

 private:
  LinkList links_;
  StreamController<LinkList> controller_;
};

class QuietTokens : public TokenRefreshController {
 public:
  using TokenRefreshController::TokenRefreshController;
  // Finishes at once without doing any work, so a warmup triggered by a test has no side effects.
  QCoro::Task<> triggerCacheWarmup() override { co_return; }
};

class FixedNodes : public ConnectionNodeSource {
 public:
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    Result<NodeModel> r = active;
    co_return r;
  }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override {
    // Each call makes its own stream and adds the list before the caller can listen, so delivery
    // relies on the latestValue kind holding it for a later listener. Assigning a new list
    // afterwards affects later calls, not streams already handed out.
    StreamController<Result<std::vector<NodeModel>>> c(StreamKind::latestValue);
    c.add(list);
    return c.stream();
  }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override {
    co_return Success(QStringLiteral("cn"));
  }
  QCoro::Task<Result<Unit>> refresh() override {
    // Counted before the result is looked at, so a refresh scripted to fail is counted too.
    ++refreshes;
    Result<Unit> r = refreshResult;
    co_return r;
  }

  int refreshes = 0;
  Result<Unit> refreshResult = Success(Unit{});

  // These answers are read at call time, so a test can change them between calls. By default the
  // active node is a default-constructed NodeModel and the list is a success with no entries.
  Result<NodeModel> active = Success(NodeModel{});
  Result<std::vector<NodeModel>> list = Success(std::vector<NodeModel>{});
};

inline NodeModel tokyo(std::int64_t id = 12, NodeStatusColor color = NodeStatusColor::green) {
  NodeModel n;
  n.id = id;
  n.name = "Tokyo 1";
  n.city = "Tokyo";
  n.countryCode = "JP";
  n.latitude = "35.68";
  n.longitude = "139.69";
  n.color = color;
  return n;
}

// Records every log line and toast while it lives.
class Recorder : public LogPrinter {
 public:
  // Keeps the message text alone; a test cannot tell the level of a line from here.
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
  std::vector<std::pair<ToastKind, QString>> toasts;
  // Drops the toast kind and keeps the order of arrival; use toasts directly when the kind
  // matters.
  QStringList toastTexts() const {
    QStringList out;
    for (const auto& t : toasts) out << t.second;
    return out;
  }
};

// Construction order matters: build the container, load preferences and connectivity, then start
// recording. Members are destroyed in reverse order, so the container goes before the nodes, the
// users and the temporary directory that holds its preferences file. The constructor body can use
// nodes and users because their default initialisers have already run.
struct ControllerWorld {
  explicit ControllerWorld(std::vector<ProviderOverride> extra = {}, bool signedIn = true,
                           LinkList links = {LinkKind::ethernet}) {
    const QString prefs = dir.filePath("preferences.json");
    std::vector<ProviderOverride> o{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        authNotifierProvider.overrideWith([signedIn] { return std::make_shared<SignedIn>(signedIn); }),
        networkLinkMonitorProvider.overrideWithValue(std::make_shared<Online>(links)),
        connectionNodeSourceProvider.overrideWithValue(nodes),
        userServiceProvider.overrideWithValue(std::static_pointer_cast<UserService>(users)),
        tokenRefreshControllerProvider.overrideWith([](Ref r) -> std::shared_ptr<TokenRefreshController> {
          // Runs on the system clock, so token timing here does not follow a fake clock that a
          // test may use elsewhere.
          return std::make_shared<QuietTokens>(r, &Clock::system());
        }),
    };
    // Extras follow the defaults, so when a test overrides a provider already listed above, its
    // entry comes last.
    for (auto& e : extra) o.push_back(std::move(e));
    container = std::make_unique<ProviderContainer>(std::move(o));
    // Both futures finish before the recorder is installed, so log lines written while they load
    // do not show up in recorder->lines.
    runTask(readFuture(*container, sharedPreferencesProvider));
    runTask(readFuture(*container, connectivityNotifierProvider));
    recorder = std::make_shared<Recorder>();
    Logger::setPrinter(recorder, LogLevel::all);
    // The callback holds its own shared pointer to the recorder, so it does not depend on this
    // object's members.
    auto r = recorder;
    toastHost = std::make_unique<RecordingToastHost>([r](ToastKind k, const QString& t) {
      r->toasts.push_back({k, t});
    });
  }
  // The printer is set through a static call and would outlive this object, so it is cleared here
  // to keep the next test's lines out of this recorder.
  ~ControllerWorld() {
    toastHost.reset();
    Logger::setPrinter(nullptr, LogLevel::all);
  }

  std::shared_ptr<ConnectionController> controller() {
    return container->read(connectionControllerProvider.notifier());
  }
  // Dereferences without a check, so the controller must already have a value; call awaitBuilt()
  // first.
  ConnectionState state() { return *container->read(connectionControllerProvider).valueOrNull(); }
  // Runs the controller's build to completion and returns the state it produced.
  ConnectionState awaitBuilt() { return runTask(readFuture(*container, connectionControllerProvider)); }

  QTemporaryDir dir;
  std::shared_ptr<FixedNodes> nodes = std::make_shared<FixedNodes>();
  std::shared_ptr<ScriptedUserService> users = std::make_shared<ScriptedUserService>();
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<Recorder> recorder;
  std::unique_ptr<RecordingToastHost> toastHost;
};

}  // namespace zorva::test
