// The package road with its gate open, against the fake backend over TLS
// with a certificate only this test trusts. Switches ride in the query.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include "core/error/http_failure.h"
#include "core/lifecycle/apk_download_retry_gate.h"
#include "feature/app_update/data/apk_download_repository.h"
#include "support/app_update_test.h"

namespace zorva::test {
namespace {

// Runs the openssl command line tool, which must be installed, to write a self-signed certificate
// and an unencrypted key that the server can load without a passphrase. The address goes into the
// subject alternative name because host checks for an IP address look there. The result is false
// when the tool cannot start, takes longer than 30 seconds or exits with an error.
bool makeCertificate(const QString& cert, const QString& key) {
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"});
  return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}

// The digest is read from the file as a stream and returned as lower-case hex. A file that cannot
// be opened gives an empty result, which cannot equal a real digest.
QByteArray sha256Of(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(&f);
  return h.result().toHex();
}

class ApkDownloadRoadTest : public AppUpdateTest {
 protected:
  // The order is fixed: the server needs the certificate files, the container needs the trust
  // settings, and the reference download at the end needs both.
  void SetUp() override {
    AppUpdateTest::SetUp();
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    ASSERT_TRUE(makeCertificate(cert, key));
    ASSERT_TRUE(tls.startTls(cert, key));
    // The certificate is added to a copy of the default configuration, so the process-wide trust
    // list stays as it was.
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificates(QSslCertificate::fromPath(cert));
    makeContainer(true, trust);
    // A reference copy of the package, fetched whole with nothing in the way.
    reference = fetch("size=5000&etag=strong");
  }

  QString url(const QString& query, const QString& name = "ZorvaVPN-2.4.0.apk") const {
    return tls.baseUrl() + "/static/app/" + name + "?" + query;
  }
  std::shared_ptr<ApkDownloadRepository> repository() { return container->read(apkDownloadRepositoryProvider); }

  // Runs a transfer, stepping the fake clock a second at a time whenever a
  // retry waits; `waited` collects each wait's length.
  struct Outcome {
    // Set only when the transfer produced a value; otherwise error holds the exception and failure
    // its text.
    std::optional<QString> path;
    QString failure;
    std::exception_ptr error;
  };
  // Pumps events until the transfer ends or a retry timer is pending, then moves the fake clock
  // one second and counts it. A three second delay thus takes three rounds and adds 3 to
  // secondsWaited, without any real waiting.
  Outcome download(const QString& query, CancellationToken token = {}, const QString& name = "ZorvaVPN-2.4.0.apk") {
    auto repo = repository();
    Running<QString> running(repo->downloadApk("android-other", token, url(query, name), name,
                                               [this](int p) { progress.push_back(p); }, 240));
    while (!running.done()) {
      pumpUntil([&] { return running.done() || clock.pendingTimers() > 0; }, 20000);
      // The transfer can finish during the pump, so this is checked before the clock moves;
      // otherwise a second could be counted that no retry waited for.
      if (running.done()) break;
      if (clock.pendingTimers() > 0) {
        clock.advance(Milliseconds(1000));
        ++secondsWaited;
      }
    }
    Outcome o;
    if (running.state->value) o.path = *running.state->value;
    o.error = running.state->error;
    if (o.error) {
      try {
        std::rethrow_exception(o.error);
      } catch (const FailureException& f) {
        o.failure = f.failure()->toString();
      } catch (const std::exception& e) {
        o.failure = e.what();
      }
    }
    return o;
  }
  // Downloads under a name of its own and deletes the file after hashing, so no finished package
  // is left behind to affect later transfers or the checks on updateFiles.
  QByteArray fetch(const QString& query) {
    const auto o = download(query, {}, "ZorvaVPN-reference.apk");
    EXPECT_TRUE(o.path) << o.failure.toStdString();
    const QByteArray hash = o.path ? sha256Of(*o.path) : QByteArray();
    if (o.path) QFile::remove(*o.path);
    return hash;
  }
  // Picks the package request lines out of everything the fake server has printed so far. The
  // reference download has already added to them, so tests note the size first and look only at
  // what follows.
  QStringList packageLines() {
    QStringList out;
    for (const auto& line : tls.output().split('\n'))
      if (line.startsWith("package ")) out << line.trimmed();
    return out;
  }
  int linesBefore = 0;

  FakeBackend tls;
  QByteArray reference;
  // Neither this nor secondsWaited is reset between downloads, so both also cover the reference
  // fetch made in SetUp.
  std::vector<int> progress;
  int secondsWaited = 0;
};

TEST_F(ApkDownloadRoadTest, ADropAt1000BytesResumesWithRangeAndIfRangeAndEndsWithTheRightHash) {
  const int before = packageLines().size();
  const auto o = download("size=5000&etag=strong&drop=1000");
  ASSERT_TRUE(o.path) << o.failure.toStdString() << logs->all().right(3000).toStdString();
  EXPECT_EQ(sha256Of(*o.path), reference);
  EXPECT_EQ(QFileInfo(*o.path).fileName(), "ZorvaVPN-2.4.0--android-other--v240.apk");
  // Comparing the whole list also shows that no partial file or side file outlives a finished
  // download.
  EXPECT_EQ(updateFiles(), QStringList{"ZorvaVPN-2.4.0--android-other--v240.apk"});
  const auto lines = packageLines().mid(before);
  // Two requests are expected: the first asks for everything and is cut after 1000 bytes, the
  // second starts at offset 1000 because bytes 0 to 999 are already on disk. The 206 confirms that
  // the remaining 4000 bytes may be appended.
  ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
  EXPECT_TRUE(lines[0].startsWith("package range=- if-range=- status=200"));
  EXPECT_TRUE(lines[1].startsWith("package range=bytes=1000- if-range=\"pkg-")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith("status=206"));
  EXPECT_EQ(secondsWaited, 1);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_GE(logs->count("[APK_DOWNLOAD] APK server accepted range resume: 1000-4999/5000"), 1);
  // Logged addresses carry no query.
  EXPECT_EQ(logs->count("drop=1000"), 0);
}

TEST_F(ApkDownloadRoadTest, AWeakTagResumesOnLastModifiedAndA200ToARangeRestarts) {
  int before = packageLines().size();
  // If-Range requires a strong validator, so with a weak tag the retry has to send the
  // Last-Modified date to prove that the package is unchanged.
  auto o = download("size=5000&etag=weak&drop=1000");
  ASSERT_TRUE(o.path) << o.failure.toStdString();
  auto lines = packageLines().mid(before);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1], "package range=bytes=1000- if-range=Wed, 01 Oct 2025 10:00:00 GMT status=206");
  EXPECT_EQ(sha256Of(*o.path), reference);

  // The finished package is removed so that the second transfer has to go to the server again.
  QFile::remove(*o.path);
  before = packageLines().size();
  o = download("size=5000&drop=1000&ignoreRange=1&id=restart");
  ASSERT_TRUE(o.path) << o.failure.toStdString();
  lines = packageLines().mid(before);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith("package range=bytes=1000- ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith("status=200"));
  EXPECT_EQ(logs->count("APK server ignored Range for "), 1);
  // A 200 carries the whole body, so the 1000 bytes already stored must be dropped first.
  // Appending would give 6000 bytes and another hash.
  EXPECT_EQ(sha256Of(*o.path), reference);
}

TEST_F(ApkDownloadRoadTest, AMisplacedRangeFailsAtOnceAndDeletesThePartialFiles) {
  const int before = packageLines().size();
  const auto o = download("size=5000&drop=1000&misplaced=1");
  EXPECT_FALSE(o.path);
  // The retry asked for offset 1000 and the reply starts at 1001, so appending it would lose one
  // byte. Another attempt is not made, and the stored part is thrown away as well.
  EXPECT_TRUE(o.failure.contains("Invalid APK content range: bytes 1001-4999/5000")) << o.failure.toStdString();
  EXPECT_EQ(packageLines().size() - before, 2);  // no further attempt
  EXPECT_TRUE(updateFiles().isEmpty()) << updateFiles().join(",").toStdString();
}

TEST_F(ApkDownloadRoadTest, Http503WaitsOneTwoThreeSecondsOnTheFakeClock) {
  const auto o = download("size=5000&fail503=3&id=five-oh-three");
  ASSERT_TRUE(o.path) << o.failure.toStdString();
  // Three refusals mean three waits, each a second longer than the one before, and the fourth
  // attempt succeeds after 6 fake seconds.
  EXPECT_EQ(secondsWaited, 1 + 2 + 3);
  EXPECT_EQ(logs->count("Retrying APK download in 1s (attempt 2/120"), 1);
  EXPECT_EQ(logs->count("Retrying APK download in 2s (attempt 3/120"), 1);
  EXPECT_EQ(logs->count("Retrying APK download in 3s (attempt 4/120"), 1);
  EXPECT_EQ(sha256Of(*o.path), reference);
}

TEST_F(ApkDownloadRoadTest, TwentyStallsEndWithTheStreamConnectionClosed) {
  const auto o = download("size=5000&stall=1");
  EXPECT_FALSE(o.path);
  // Two limits apply, 120 attempts overall and 20 stalled ones. Each attempt here stalls, so both
  // counters read 20 and the smaller limit ends the transfer before attempt 21.
  EXPECT_EQ(logs->count("Stopping automatic retries: attempt=20/120, stalled=20/20, cancelled=false"), 1)
      << logs->all().right(3000).toStdString();
  EXPECT_EQ(logs->count("Starting APK download attempt 21/120"), 0);
  EXPECT_TRUE(o.failure.contains("connection", Qt::CaseInsensitive)) << o.failure.toStdString();
  // The partial files stay for a later resume.
  EXPECT_FALSE(updateFiles().isEmpty());
}

TEST_F(ApkDownloadRoadTest, AWrongHashDeletesTheFilesAndNeverReachesTheInstaller) {
  auto service = container->read(apkDownloadServiceProvider);
  CancellationSource cancel;
  // The service reports failure through its result, unlike downloadApk, whose errors arrive as
  // exceptions and are unpacked by download.
  const auto r = runTask(service->downloadApkForInstall("android-other", cancel.token(),
                                                        url("size=5000&wronghash=1"), 0, {}, 240));
  ASSERT_TRUE(r.isError());
  EXPECT_TRUE(r.failure().toString().contains("archive check")) << r.failure().toString().toStdString();
  // Nothing may remain, neither finished nor partial, or a later transfer could pick up bytes that
  // were already rejected.
  EXPECT_TRUE(updateFiles().isEmpty()) << updateFiles().join(",").toStdString();
  EXPECT_TRUE(notes->shown.empty());  // no install-ready notification
}

TEST_F(ApkDownloadRoadTest, APackageCutInItsDirectoryOrOfUnknownLengthNeverReachesTheInstaller) {
  auto service = container->read(apkDownloadServiceProvider);
  CancellationSource cancel;
  // The rows fail for different reasons: the cut package is caught by the archive check, while the
  // chunked reply is turned down because it gives no length to measure the download against.
  const std::vector<std::pair<QString, QString>> cases{
      {"size=5000&cutdir=1", "Downloaded APK failed its archive check"},
      {"size=5000&chunked=1", "APK download did not announce its length"},
  };
  for (const auto& [query, why] : cases) {
    const auto r =
        runTask(service->downloadApkForInstall("android-other", cancel.token(), url(query), 0, {}, 240));
    ASSERT_TRUE(r.isError()) << query.toStdString();
    EXPECT_TRUE(r.failure().toString().contains(why)) << r.failure().toString().toStdString();
    // Checked in each round because the rows share one folder and one package name, so leftovers
    // from one row could distort the next.
    EXPECT_TRUE(updateFiles().isEmpty()) << query.toStdString() << updateFiles().join(",").toStdString();
  }
  // This has to come before the intact package below, whose success could post a notification of
  // its own.
  EXPECT_TRUE(notes->shown.empty());
  // The same package whole, with its length, passes.
  EXPECT_TRUE(
      runTask(service->downloadApkForInstall("android-other", cancel.token(), url("size=5000"), 0, {}, 240))
          .isSuccess());
}

TEST_F(ApkDownloadRoadTest, HttpOversizeAndEscapingNamesAreRefusedBeforeAnyWrite) {
  auto service = container->read(apkDownloadServiceProvider);
  CancellationSource cancel;
  // The first address differs from a working one only in its scheme, so the scheme alone causes
  // the refusal. In the second, %2F decodes to a slash, which turns the last path segment into one
  // that climbs two folders up.
  const std::vector<std::pair<QString, QString>> cases{
      {QString(tls.baseUrl()).replace("https://", "http://") + "/static/app/ZorvaVPN-2.4.0.apk", "not https"},
      {tls.baseUrl() + "/static/app/..%2F..%2FZorvaVPN-2.4.0.apk", "not allowed"},
      {url("size=5000&oversize=1"), "size limit"},
  };
  for (const auto& [address, why] : cases) {
    const auto r = runTask(service->downloadApkForInstall("android-other", cancel.token(), address, 0, {}, 240));
    ASSERT_TRUE(r.isError()) << address.toStdString();
    EXPECT_TRUE(r.failure().toString().contains(why)) << r.failure().toString().toStdString();
    EXPECT_TRUE(updateFiles().isEmpty()) << address.toStdString() << updateFiles().join(",").toStdString();
  }
}

TEST_F(ApkDownloadRoadTest, APauseKeepsThePartialFileAndTheNextTransferResumesIt) {
  CancellationSource cancel;
  auto repo = repository();
  Running<QString> running(repo->downloadApk("android-other", cancel.token(), url("size=200000&drop=100000"),
                                             "ZorvaVPN-2.4.0.apk", {}, 240));
  // Waits until the connection has dropped and the retry timer is pending, so the cancel reaches a
  // transfer that is waiting with half of its bytes stored.
  pumpUntil([&] { return running.done() || clock.pendingTimers() > 0; });
  // The reason is what makes this a pause and not a plain cancel. It must arrive unchanged in the
  // transfer's error, where the check below looks for it.
  cancel.cancel(kApkBackgroundPauseReason);
  ASSERT_TRUE(running.waitDone());
  EXPECT_TRUE(isApkDownloadBackgroundPause(running.state->error));
  EXPECT_TRUE(updateFiles().contains("ZorvaVPN-2.4.0--android-other--v240.apk.part"));
  // 100000 of 200000 bytes are stored, hence 50. The lookup takes the same channel, address, name
  // and version code as the transfer, as these lead to the partial file.
  EXPECT_EQ(runTask(repo->findPartialProgress("android-other", url("size=200000&drop=100000"), "ZorvaVPN-2.4.0.apk", 240)), 50);
  const auto o = download("size=200000&drop=100000");
  ASSERT_TRUE(o.path) << o.failure.toStdString();
}

TEST_F(ApkDownloadRoadTest, ARetryDueInTheBackgroundWaitsForTheForegroundOrAPause) {
  // The gate is one shared instance, so the test must put it back in the foreground at its end;
  // otherwise retries in later tests of the same process would stay suspended.
  auto& gate = ApkDownloadRetryGate::instance();
  auto repo = repository();
  gate.setForeground(false);
  Running<QString> resumed(repo->downloadApk("android-other", {}, url("size=5000&fail503=1&id=background"),
                                             "ZorvaVPN-2.4.0.apk", {}, 240));
  pumpUntil([this] { return logs->count("Suspending APK download retry until the app returns to foreground") == 1; });
  // The condition is never true, so this only runs the event loop for the given time, in which a
  // retry that ignored the gate would show itself.
  pumpUntil([] { return false; }, 100);
  EXPECT_FALSE(resumed.done());
  EXPECT_EQ(clock.pendingTimers(), 0);  // no delay runs while suspended
  gate.setForeground(true);
  // Returning to the foreground does not retry at once. The one second delay starts only now,
  // which is why a timer appears and the clock has to be moved.
  pumpUntil([this] { return clock.pendingTimers() > 0; });
  EXPECT_EQ(logs->count("Resuming suspended APK download retry: "), 1);
  clock.advance(Milliseconds(1000));
  ASSERT_TRUE(resumed.waitDone());
  EXPECT_TRUE(resumed.state->value) << (resumed.state->error ? "error" : "");

  // A pause while the retry waits in the background ends it with the
  // unchanged cancellation.
  QFile::remove(*resumed.state->value);
  gate.setForeground(false);
  CancellationSource cancel;
  Running<QString> paused(repo->downloadApk("android-other", cancel.token(), url("size=5000&fail503=1&id=paused"),
                                            "ZorvaVPN-2.4.0.apk", {}, 240));
  // The count is 2 because the log still holds the line from the first half of the test.
  pumpUntil([this] { return logs->count("Suspending APK download retry until the app returns to foreground") == 2; });
  cancel.cancel(kApkBackgroundPauseReason);
  ASSERT_TRUE(paused.waitDone());
  EXPECT_TRUE(isApkDownloadBackgroundPause(paused.state->error));
  gate.setForeground(true);
}

}  // namespace
}  // namespace zorva::test
