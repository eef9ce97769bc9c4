// The client over HTTPS against the fake backend, with a certificate made for
// the test and trusted only by the test's client.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "core/network/http_client_provider.h"
#include "core/network/network_settings.h"
#include "fake_backend.h"
#include "network_test_support.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

using rest::RestException;

// A self-signed certificate for 127.0.0.1.
bool makeCertificate(const QString& cert, const QString& key) {
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"});
  return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cert = dir.filePath("cert.pem");
    key = dir.filePath("key.pem");
    ASSERT_TRUE(makeCertificate(cert, key));
    ASSERT_TRUE(backend.startTls(cert, key));
    logs = captureLogs();
  }
  std::shared_ptr<rest::RestClient> clientTrusting(bool trustTestCertificate) {
    std::optional<QSslConfiguration> ssl;
    if (trustTestCertificate) {
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.addCaCertificates(QSslCertificate::fromPath(cert));
      ssl = config;
    }
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), ssl}),
        networkClockProvider.overrideWithValue(&clock)});
    runTask(readFuture(*container, appInfoProvider));
    return container->read(httpClientProvider);
  }

  QTemporaryDir dir;
  QString cert, key;
  FakeBackend backend;
  FakeClock clock;
  std::shared_ptr<CapturingPrinter> logs;
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(TlsTest, TalksHttpsWithATrustedCertificateOnly) {
  ASSERT_TRUE(backend.baseUrl().startsWith("https://"));
  const auto answer = runTask(clientTrusting(true)->get("/api/v1/public/echo"));
  EXPECT_EQ(answer.statusCode, 200);
  EXPECT_EQ(nlohmann::json::parse(answer.body.toStdString()).value("ok", false), true);

  // Without the test's trust the handshake fails: a certificate failure, never retried.
  try {
    runTask(clientTrusting(false)->get("/api/v1/public/echo"));
    FAIL() << "an untrusted certificate was accepted";
  } catch (const RestException& e) {
    EXPECT_EQ(e.error()->type, HttpErrorType::badCertificate);
  }
  EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace zorva::test
