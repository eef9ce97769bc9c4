#include <gtest/gtest.h>

#include "core/lifecycle/apk_download_retry_gate.h"
#include "core/lifecycle/app_lifecycle_observer.h"
#include "core/logger/logger.h"
#include "core/secure_storage/secure_storage.h"
#include "core/network/auth_notifier.h"
#include "run_task.h"

namespace zorva {
namespace {

class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

TEST(ApkDownloadRetryGateTest, WaitsForForegroundOrCancel) {
  auto& gate = ApkDownloadRetryGate::instance();
  gate.setForeground(true);
  EXPECT_TRUE(test::runTask(gate.waitUntilForeground(Completer<void>())));
  gate.setForeground(false);
  gate.setForeground(false);
  Completer<void> cancel;
  auto waiting = gate.waitUntilForeground(cancel);
  test::settle();
  gate.setForeground(true);
  EXPECT_TRUE(test::runTask(std::move(waiting)));
  gate.setForeground(false);
  Completer<void> cancelled;
  cancelled.complete();
  EXPECT_FALSE(test::runTask(gate.waitUntilForeground(cancelled)));
  gate.setForeground(true);
}

TEST(AppLifecycleObserverTest, StatesAndSignedOutResume) {
  ProviderContainer c({secureStorageProvider.overrideWithValue(
      std::static_pointer_cast<ISecureStorage>(std::make_shared<InMemorySecureStorage>()))});
  test::runTask(readFuture(c, authNotifierProvider));
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  auto observer = c.read(appLifecycleObserverProvider);
  observer->onLifecycleChanged(AppLifecycleState::inactive);
  EXPECT_FALSE(ApkDownloadRetryGate::instance().isForeground());
  observer->onLifecycleChanged(AppLifecycleState::resumed);
  test::settle();
  EXPECT_TRUE(ApkDownloadRetryGate::instance().isForeground());
  EXPECT_EQ(printer->lines,
            (QStringList{"App lifecycle changed: inactive", "App lifecycle changed: resumed",
                         "App resumed, checking for updates...",
                         "App resumed without an authenticated user; skipping authenticated refresh."}));
  Logger::setPrinter(nullptr, LogLevel::all);
}

}  // namespace
}  // namespace zorva
