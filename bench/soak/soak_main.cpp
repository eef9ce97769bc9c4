// `soak [minutes] [--warmup minutes]`: the client as start-up composes it,
// signed in against the fake backend and the fake tunnel service, cycling
// through what a user and the backend do, with one line of figures a minute.
// Exits non-zero when memory or handles grew more than 5 % after the warm-up,
// when anything failed, or when requests were still open at rest.
#include <qcoro/qcorotimer.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "account_fixtures.h"
#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "bootstrap/program_root_view.h"
#include "core/logger/console_printer.h"
#include "core/logger/error_hooks.h"
#include "core/logger/logger.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "host_window.h"
#include "leaf_service_process.h"
#include "object_census.h"
#include "screen/app.h"
#include "soak_driver.h"
#include "soak_report.h"

namespace zorva::soak {
namespace {

using namespace std::chrono_literals;

void say(const QString& line) {
  std::printf("soak: %s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Warnings and errors reach the soak's output; an error also counts.
class CountingPrinter : public LogPrinter {
 public:
  CountingPrinter(bool verbose, std::function<void(const QString&)> onError)
      : verbose_(verbose), onError_(std::move(onError)) {}
  void onLog(const LogRecord& record) override {
    if (record.level < LogLevel::warning && !verbose_) return;
    console_.onLog(record);
    if (record.level >= LogLevel::error) {
      onError_(record.loggerName + ": " + record.message +
               (record.error.isNull() ? "" : " (" + record.error.text() + ")"));
    }
  }

 private:
  ConsolePrinter console_{stderr};
  bool verbose_;
  std::function<void(const QString&)> onError_;
};

struct Options {
  int minutes = 30;
  int warmupMinutes = 2;
  // Every log line and the time of each step.
  bool verbose = false;
};

class SoakRun {
 public:
  explicit SoakRun(Options options) : options_(options) {}

  QCoro::Task<int> run() {
    if (!backend_->start() || !leaf_->start({"--events-every", "1000"})) {
      say("the test peers did not start");
      co_return 2;
    }
    // Page 1 of the notifications and two further pages of 25.
    backend_->postControl("/__control/notifications", {{"count", 120}});
    // A heartbeat as the real event stream sends it.
    backend_->postControl("/__control/network", {{"sse", {{"pingEveryMs", 15'000}}}});
    backend_->control("POST", "/__control/account", nlohmann::json{{"summary", test::summaryJson()}}.dump());
    qputenv("ZORVA_API_BASE_URL", backend_->baseUrl().toUtf8());
    qputenv("ZORVA_STATIC_BASE_URL", (backend_->baseUrl() + "/static/app").toUtf8());

    // Signed in: the pair the fake backend accepts is already stored.
    auto storage = std::make_shared<InMemorySecureStorage>();
    co_await storage->write("accessToken", "access-0");
    co_await storage->write("refreshToken", "refresh-0");
    Bootstrap::Hooks hooks;
    hooks.makeRootView = programRootView;
    hooks.installErrorHooks = installErrorHooks;
    hooks.extraOverrides = {
        secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage))};
    // The program's own window, with the channels it serves.
    if (!host_.create({})) co_return 2;
    co_await Bootstrap::lazyBootstrap(host_, Environment::dev, std::move(hooks));
    auto container = Bootstrap::container();
    auto* app = dynamic_cast<App*>(host_.rootView());
    if (!container || !app || !app->router()) {
      say("start-up did not mount the root view");
      co_return 2;
    }
    Logger::setPrinter(
        std::make_shared<CountingPrinter>(options_.verbose, [this](const QString& e) { error(e); }),
        options_.verbose ? LogLevel::all : LogLevel::warning);
    SoakDriver driver(*container, *app->router(), *backend_, [this](const QString& e) { error(e); });
    if (options_.verbose)
      driver.onStepDone = [](const QString& step, qint64 ms) {
        say(QString("%1 took %2 ms").arg(step).arg(ms));
      };

    // Let start-up's own requests end before the clock starts.
    co_await driver.rest(3s);
    clock_.start();
    sample(*container);
    QTimer minutes;
    QObject::connect(&minutes, &QTimer::timeout, [this, c = container.get()] { sample(*c); });
    minutes.start(60'000);

    const qint64 end = qint64(options_.minutes) * 60'000;
    bool warmedUp = false;
    ObjectCensus::Snapshot restAfterWarmup;
    while (clock_.elapsed() < end) {
      ++cycles_;
      co_await driver.runCycle(cycles_);
      if (!warmedUp && clock_.elapsed() >= qint64(options_.warmupMinutes) * 60'000) {
        warmedUp = true;
        co_await driver.rest(5s);
        restAfterWarmup = ObjectCensus::take();
        say(QString("rest after the warm-up: %1 objects, %2 running timers, %3 open requests")
                .arg(restAfterWarmup.total)
                .arg(restAfterWarmup.activeTimers)
                .arg(restAfterWarmup.pendingReplies));
      }
    }
    minutes.stop();
    // The last cycle ran over: one more sample unless a minute's was just taken.
    if (clock_.elapsed() - samples_.back().minute * 60'000LL > 30'000) sample(*container);
    co_await driver.rest(5s);
    const ObjectCensus::Snapshot restAtEnd = ObjectCensus::take();
    const Verdict verdict = judge(samples_, options_.warmupMinutes, restAfterWarmup, restAtEnd, errors_);
    say(QString("summary after %1 cycles:").arg(cycles_));
    for (const QString& line : verdict.lines) say("  " + line);
    if (verdict.failures.isEmpty()) {
      say("goal met");
      co_return 0;
    }
    say("goal missed: " + verdict.failures.join("; "));
    co_return 1;
  }

  // Stops both peers and removes their folders.
  void stopPeers() {
    leaf_.reset();
    backend_.reset();
  }

 private:
  void sample(ProviderContainer& c) {
    MinuteSample s;
    s.minute = static_cast<int>((clock_.elapsed() + 30'000) / 60'000);
    s.figures = readProcessFigures();
    s.objects = ObjectCensus::take();
    s.providers = static_cast<int>(c.size());
    s.cycles = cycles_;
    s.errors = errors_;
    samples_.push_back(s);
    say(minuteLine(s));
  }
  void error(const QString& what) {
    ++errors_;
    say(QString("error in cycle %1: %2").arg(cycles_).arg(what));
  }

  Options options_;
  std::unique_ptr<test::FakeBackend> backend_ = std::make_unique<test::FakeBackend>();
  std::unique_ptr<test::LeafServiceProcess> leaf_ = std::make_unique<test::LeafServiceProcess>();
  runner::HostWindow host_{QStringList{}};
  QElapsedTimer clock_;
  std::vector<MinuteSample> samples_;
  int cycles_ = 0;
  int errors_ = 0;
};

Options parse(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--verbose") {
      o.verbose = true;
    } else if (args[i] == "--warmup" && i + 1 < args.size()) {
      o.warmupMinutes = args[++i].toInt();
    } else if (const int m = args[i].toInt(); m > 0) {
      o.minutes = m;
    }
  }
  return o;
}

// Ends the program with `code` once the peers are stopped and the client's
// folder is gone. The client's own teardown is left out on purpose: at exit it
// releases its providers after the window whose channel registry they still
// use, which can crash the process after the figures are in, and the exit
// status must be the verdict.
QTemporaryDir* clientHome = nullptr;
SoakRun* running = nullptr;
[[noreturn]] void finish(int code) {
  if (running) running->stopPeers();
  if (clientHome) clientHome->remove();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

// An interrupt ends the run the same way.
int interruptPipe[2] = {-1, -1};
void onInterrupt(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(interruptPipe[0], &byte, 1);
}
void finishOnInterrupt(QObject* owner) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, interruptPipe) != 0) return;
  auto* notifier = new QSocketNotifier(interruptPipe[1], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    say("interrupted");
    finish(130);
  });
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
}

QCoro::Task<> runAndFinish(SoakRun* run) { finish(co_await run->run()); }

}  // namespace
}  // namespace zorva::soak

int main(int argc, char** argv) {
  using namespace zorva::soak;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The client's folders, settings and autostart entry in a folder of their own.
  QTemporaryDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    qputenv(name, (home.path() + "/" + name).toUtf8());
  ObjectCensus::install();
  QApplication application(argc, argv);
  SoakRun run(parse(application.arguments()));
  clientHome = &home;
  running = &run;
  finishOnInterrupt(&application);
  QTimer::singleShot(0, [&run] { runAndFinish(&run); });
  return application.exec();
}
