// A 64 MiB update package from the local fake backend over TLS: the whole
// package road (partial file, sidecar, validation with every entry's CRC,
// rename) against a plain GET that drops the body, both through the same
// client. max_stall_ms is the longest gap between 1 ms ticks of the UI
// thread's event loop while the transfer ran.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "background_task.h"
#include "fake_backend.h"
#include "feature/app_update/data/apk_download_repository.h"
#include "platform/async/completer.h"

namespace {

using namespace zorva;

// 67,108,864 bytes, which still fits an int. The backend learns the size only through the size
// query that url() adds.
constexpr int kSize = 64 * 1024 * 1024;

// Shared by both benchmarks. If any step of the constructor fails, ready stays false, so a
// benchmark must check it before using the backend.
struct Fixture {
  QTemporaryDir dir;
  test::FakeBackend backend;
  QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
  bool ready = false;

  Fixture() {
    const QString cert = dir.filePath("cert.pem"), key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    // waitForFinished also returns false when openssl cannot be started or runs past 30 seconds,
    // so a machine without it gets skipped benchmarks instead of a crash.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return;
    // The self-signed certificate joins the default authorities in this copy only, so only clients
    // given trust accept it.
    trust.addCaCertificates(QSslCertificate::fromPath(cert));
    ready = backend.startTls(cert, key);
  }
  QString url() const { return backend.baseUrl() + QString("/static/app/ZorvaVPN-2.4.0.apk?size=%1").arg(kSize); }
  std::shared_ptr<rest::RestClient> client() const {
    rest::BaseOptions o;
    o.connectTimeout = Milliseconds(30'000);
    o.receiveTimeout = Milliseconds(600'000);
    auto c = std::make_shared<rest::RestClient>(o);
    c->setSslConfiguration(trust);
    return c;
  }
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// QApplication. A namespace-scope object would be constructed before it.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// Runs `work` to its end while a 1 ms timer measures the loop's longest gap.
template <typename T>
double runMeasuringStalls(QCoro::Task<T> work, double* maxStallMs) {
  QElapsedTimer total, gap;
  total.start();
  gap.start();
  double worst = 0;
  QTimer tick;
  tick.setInterval(1);
  // Each tick measures the time since the one before, in nanoseconds divided by 1e6. If the loop
  // is blocked for 40 ms, the next tick comes late and raises worst to about 40; an idle loop
  // stays near 1.
  QObject::connect(&tick, &QTimer::timeout, [&] {
    worst = std::max(worst, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  tick.start();
  test::Running<T> running(std::move(work));
  running.waitDone(120000);
  tick.stop();
  *maxStallMs = std::max(*maxStallMs, worst);
  // The stall is stored before the error leaves. The calling benchmark does not catch it, so a
  // failed transfer never sets an iteration time.
  if (running.state->error) std::rethrow_exception(running.state->error);
  return total.nsecsElapsed() / 1e6;
}

// Both parameters are taken by value so that the coroutine frame keeps them alive across its
// suspensions.
QCoro::Task<qint64> plainGet(std::shared_ptr<rest::RestClient> client, QString url) {
  rest::RequestOptions o;
  o.path = url;
  auto opened = co_await client->openStream(o);
  QNetworkReply* reply = opened.reply.get();
  qint64 n = 0;
  for (;;) {
    n += reply->readAll().size();
    // Finished alone is not enough to stop, as the last bytes may still be buffered.
    if (reply->isFinished() && reply->bytesAvailable() == 0) break;
    Completer<> woke;
    auto a = QObject::connect(reply, &QNetworkReply::readyRead, reply, [woke]() mutable { woke.complete(); });
    auto b = QObject::connect(reply, &QNetworkReply::finished, reply, [woke]() mutable { woke.complete(); });
    // With bytes buffered or the reply finished, no further signal need come, so the wait is
    // skipped and the loop reads again.
    if (reply->bytesAvailable() == 0 && !reply->isFinished()) co_await woke.wait();
    // Without this, each pass would leave two more connections on the reply.
    QObject::disconnect(a);
    QObject::disconnect(b);
  }
  co_return n;
}

void BM_PlainGetDroppingTheBody(benchmark::State& state) {
  auto& f = fixture();
  if (!f.ready) return state.SkipWithError("no fake backend");
  double stall = 0;
  for (auto _ : state) {
    const double ms = runMeasuringStalls(plainGet(f.client(), f.url()), &stall);
    // Manual time is given in seconds: 850 ms becomes 0.85. Making the client stays outside the
    // measured time.
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["max_stall_ms"] = stall;
}

void BM_VerifiedPackageDownload(benchmark::State& state) {
  auto& f = fixture();
  if (!f.ready) return state.SkipWithError("no fake backend");
  double stall = 0;
  const QString storage = f.dir.filePath("data");
  for (auto _ : state) {
    ApkDownloadRepositoryDeps deps;
    deps.client = f.client();
    deps.storageDirectory = [storage]() -> std::optional<QString> { return storage; };
    auto repository = std::make_shared<ApkDownloadRepositoryImpl>(deps);
    const double ms = runMeasuringStalls(
        repository->downloadApk("android-other", {}, f.url(), "ZorvaVPN-2.4.0.apk", {}, 240), &stall);
    state.SetIterationTime(ms / 1000.0);
    // Clears the finished package before the next iteration. The result is ignored, so a change in
    // the repository's file naming would leave the file there without an error.
    QFile::remove(storage + "/update/ZorvaVPN-2.4.0--android-other--v240.apk");
  }
  state.counters["max_stall_ms"] = stall;
}

BENCHMARK(BM_PlainGetDroppingTheBody)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifiedPackageDownload)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Timers and network replies need the application object, so it comes before any benchmark runs.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
