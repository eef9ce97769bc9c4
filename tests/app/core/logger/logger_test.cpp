#include <gtest/gtest.h>

#include "core/logger/console_printer.h"
#include "core/logger/error_hooks.h"
#include "core/logger/logger.h"
#include "core/logger/logger_controller.h"
#include "platform/async/detached_task.h"
#include "platform/async/microtask.h"
#include "platform/async/platform_error.h"

namespace zorva {
namespace {

class RecordingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  std::vector<LogRecord> records;
};

LogRecord recordAt(LogLevel level, int ms, int micro = 0) {
  LogRecord r;
  r.level = level;
  r.loggerName = "bootstrap";
  r.message = "initializing [directories]";
  r.time = QDateTime(QDate(2026, 1, 2), QTime(14, 3, 7, ms));
  r.microsecond = micro;
  return r;
}

TEST(ConsolePrinterTest, LineFormat) {
  EXPECT_EQ(ConsolePrinter::formatLine(recordAt(LogLevel::info, 123)),
            "14:03:07.123 [INFO]     bootstrap : initializing [directories]");
  EXPECT_EQ(ConsolePrinter::formatLine(recordAt(LogLevel::warning, 5)).mid(0, 25),
            "14:03:07.005 [WARNING]  b");
  EXPECT_EQ(ConsolePrinter::formatLine(recordAt(LogLevel::error, 123)).mid(13, 11), "[ERROR]    ");
  EXPECT_EQ(ConsolePrinter::formatLine(recordAt(LogLevel::debug, 123, 45)).left(15), "14:03:07.123045");
}

TEST(ConsolePrinterTest, StackTraceIsASecondOutput) {
  std::FILE* f = std::tmpfile();
  ConsolePrinter printer(f);
  auto r = recordAt(LogLevel::error, 1);
  r.stackTrace = "#0 somewhere";
  r.error = LogError(ErrorValue("not printed"));
  printer.onLog(r);
  std::rewind(f);
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
  std::fclose(f);
  EXPECT_EQ(QString::fromUtf8(buf, static_cast<int>(n)),
            "14:03:07.001 [ERROR]    bootstrap : initializing [directories]\n#0 somewhere\n");
}

TEST(LoggerTest, ThresholdAndSynchronousDelivery) {
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::info);
  Logger logger("preferences");
  logger.debug("hidden");
  logger.info("shown");
  ASSERT_EQ(printer->records.size(), 1u);  // delivered inside the call
  EXPECT_EQ(printer->records[0].loggerName, "preferences");
  logger.warningNoReport("quiet", LogError(ErrorValue("f")));
  EXPECT_EQ(printer->records.back().message, "[NO_REPORT] quiet");
  EXPECT_TRUE(shouldSkipReport(printer->records.back().message));
  EXPECT_FALSE(shouldSkipReport("plain [NO_REPORT]"));
  Logger::setPrinter(printer, LogLevel::all);
  logger.debug("now shown");
  EXPECT_EQ(printer->records.back().message, "now shown");
  Logger::setPrinter(nullptr, LogLevel::all);
}

TEST(LoggerTest, ErrorHooksLogOnApp) {
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  Logger::logFrameworkError("ignored", {}, true);
  EXPECT_TRUE(printer->records.empty());
  Logger::logFrameworkError("bad paint", "trace");
  ASSERT_EQ(printer->records.size(), 1u);
  EXPECT_EQ(printer->records[0].loggerName, "app");
  EXPECT_EQ(printer->records[0].level, LogLevel::error);
  EXPECT_TRUE(Logger::logPlatformDispatcherError(std::make_exception_ptr(std::runtime_error("lost")), "st"));
  EXPECT_EQ(printer->records[1].message, "PlatformDispatcherError: lost");
  EXPECT_EQ(printer->records[1].stackTrace, "st");
  Logger::setPrinter(nullptr, LogLevel::all);
}

TEST(LoggerTest, InstalledHooksLogWhatAMicrotaskThrows) {
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  installErrorHooks();
  bool after = false;
  scheduleMicrotask([] { throw std::runtime_error("rebuild failed"); });
  scheduleMicrotask([&] { after = true; });
  drainMicrotasks();
  EXPECT_TRUE(after);
  ASSERT_EQ(printer->records.size(), 1u);
  EXPECT_EQ(printer->records[0].loggerName, "app");
  EXPECT_EQ(printer->records[0].message, "PlatformDispatcherError: rebuild failed");
  setPlatformErrorHook({});
  Logger::setPrinter(nullptr, LogLevel::all);
}

TEST(LoggerTest, InstalledHooksLogAFailedStartedTaskOnceWithItsName) {
  auto printer = std::make_shared<RecordingPrinter>();
  Logger::setPrinter(printer, LogLevel::all);
  installErrorHooks();
  startTask("profile refresh", []() -> QCoro::Task<> {
    throw std::runtime_error("summary unreadable");
    co_return;
  }());
  ASSERT_EQ(printer->records.size(), 1u);
  EXPECT_EQ(printer->records[0].loggerName, "app");
  EXPECT_EQ(printer->records[0].level, LogLevel::error);
  EXPECT_EQ(printer->records[0].message,
            "PlatformDispatcherError: Task profile refresh failed: summary unreadable");
  setPlatformErrorHook({});
  Logger::setPrinter(nullptr, LogLevel::all);
}

TEST(LoggerControllerTest, ConsoleFirstThenExtrasAndOneRemote) {
  auto console = std::make_shared<RecordingPrinter>();
  auto first = std::make_shared<RecordingPrinter>();
  auto second = std::make_shared<RecordingPrinter>();
  LoggerController controller(console);
  controller.addPrinter(first);
  controller.addPrinter(second);
  EXPECT_EQ(controller.printer("remote"), first);
  controller.onLog(recordAt(LogLevel::warning, 1));
  EXPECT_EQ(console->records.size(), 1u);
  EXPECT_EQ(first->records.size(), 1u);
  EXPECT_TRUE(second->records.empty());
  EXPECT_EQ(LoggerController::thresholdFor(Environment::dev), LogLevel::all);
  EXPECT_EQ(LoggerController::thresholdFor(Environment::prod), LogLevel::info);
  EXPECT_EQ(LoggerController::thresholdFor(Environment::prodMock), LogLevel::info);
}

}  // namespace
}  // namespace zorva
