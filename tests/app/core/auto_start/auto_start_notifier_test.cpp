// Start at log-on: the preference "start_on_boot" reconciled with the
// registration, with a recording facility and with real XDG autostart files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_info/app_info.h"
#include "core/auto_start/auto_start_notifier.h"
#include "core/logger/logger.h"
#include "core/preferences/preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "platform/os/launch_at_startup.h"
#include "platform/os/run_at_log_on.h"
#include "platform/state/provider_container.h"
#include "run_task.h"

namespace zorva {
namespace {

class AutoStartLogPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

// Keeps the registration in memory. Only enable and disable are written to the call list, so an
// empty list means the notifier changed nothing, even if it asked isEnabled.
class RecordingLaunchAtStartup : public LaunchAtStartup {
 public:
  void setup(QString appName, QString executablePath) override {
    name = appName;
    path = executablePath;
  }
  bool isEnabled() override { return registered; }
  void enable() override {
    calls << "enable";
    registered = true;
  }
  void disable() override {
    calls << "disable";
    registered = false;
  }
  QString name, path;
  bool registered = false;
  QStringList calls;
};

// The name decides the file name of the real autostart entry, so it has to agree with the one in
// desktopFile().
class NamedAppInfo : public AppInfo {
 public:
  QCoro::Task<AppInfoEntity> build() override {
    AppInfoEntity e;
    e.name = "ZorvaVPN";
    co_return e;
  }
};

class AutoStartTest : public ::testing::Test {
 protected:
  // Pointing XDG_CONFIG_HOME at a temporary folder keeps the tests that use the real facility away
  // from the autostart entries of the user running them.
  void SetUp() override {
    printer = std::make_shared<AutoStartLogPrinter>();
    Logger::setPrinter(printer, LogLevel::all);
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  }
  void TearDown() override {
    // The printer is global to the logger, so it is detached here rather than left to receive
    // messages from later tests.
    Logger::setPrinter(nullptr, LogLevel::all);
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
  }

  // A start of the program: a fresh container over the same preferences file.
  std::unique_ptr<ProviderContainer> start(std::shared_ptr<LaunchAtStartup> facility) {
    const QString file = prefs->filePath("preferences.json");
    std::vector<ProviderOverride> overrides{
        preferencesFilePathProvider.overrideWith([file](Ref) { return file; }),
        appInfoProvider.overrideWith([] { return std::make_shared<NamedAppInfo>(); })};
    // A null facility adds no override, so the container falls back to the platform's own
    // registration.
    if (facility) overrides.push_back(launchAtStartupProvider.overrideWithValue(facility));
    auto c = std::make_unique<ProviderContainer>(std::move(overrides));
    // Both are loaded before the container is handed out, so a test that reads the notifier starts
    // from settled inputs.
    test::runTask(readFuture(*c, sharedPreferencesProvider));
    test::runTask(readFuture(*c, appInfoProvider));
    return c;
  }
  // Waits for the update to finish, so a notifier read afterwards builds from the new value.
  static void setPreference(ProviderContainer& c, bool on) {
    test::runTask(c.read(Preferences::startOnBoot.notifier())->update(on));
  }
  QString desktopFile() const { return config.filePath("autostart/ZorvaVPN.desktop"); }

  // Member initialisers run before SetUp, so this holds the value from before the redirect;
  // reading it any later would save the temporary path.
  QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
  // Held by pointer so that a test can swap in an empty store. Left alone, the folder outlives
  // single containers, which is what makes a second start() behave like a restart.
  std::unique_ptr<QTemporaryDir> prefs = std::make_unique<QTemporaryDir>();
  QTemporaryDir config;
  std::shared_ptr<AutoStartLogPrinter> printer;
};

// The facility is called only when the registration differs from the preference: wanted and
// already registered gives no call, while unwanted but registered gives one "disable". The state
// and the log line follow the preference in every row.
TEST_F(AutoStartTest, ThePreferenceWinsOverTheRegistration) {
  struct Case {
    std::optional<bool> preference;  // none: the default (true)
    bool registered;
    bool state;
    QStringList calls;
    QString line;
  } cases[] = {
      {std::nullopt, false, true, {"enable"}, "auto start is [Enabled]"},
      {true, false, true, {"enable"}, "auto start is [Enabled]"},
      {true, true, true, {}, "auto start is [Enabled]"},
      {false, true, false, {"disable"}, "auto start is [Disabled]"},
      {false, false, false, {}, "auto start is [Disabled]"},
  };
  for (const Case& k : cases) {
    // A new folder per row, so no preference stored by an earlier row is found.
    prefs = std::make_unique<QTemporaryDir>();
    auto facility = std::make_shared<RecordingLaunchAtStartup>();
    facility->registered = k.registered;
    auto c = start(facility);
    // Written before the notifier is first read, so its first build already sees the value. With
    // no value nothing is stored and the default applies.
    if (k.preference) setPreference(*c, *k.preference);
    // Drops what the setup logged, so the expected line must come from the notifier's own build.
    printer->lines.clear();
    EXPECT_EQ(test::runTask(readFuture(*c, autoStartNotifierProvider)), k.state);
    EXPECT_EQ(facility->calls, k.calls);
    EXPECT_EQ(facility->registered, k.state);
    EXPECT_EQ(facility->name, "ZorvaVPN");
    EXPECT_EQ(facility->path, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(printer->lines.contains(k.line)) << printer->lines.join(" | ").toStdString();
  }
}

// Nothing is stored and nothing is registered, so the default of true makes the build call
// enable(), whose exception has to reach whoever awaits the notifier.
TEST_F(AutoStartTest, AFailingFacilityIsTheErrorState) {
  struct Refusing : RecordingLaunchAtStartup {
    void enable() override { throw std::runtime_error("no Run key"); }
  };
  auto c = start(std::make_shared<Refusing>());
  EXPECT_THROW(test::runTask(readFuture(*c, autoStartNotifierProvider)), std::runtime_error);
}

// The blocks share one preferences folder and one config folder, and each container is destroyed
// at the end of its block. What a later block sees can therefore only come from the files the
// earlier one left.
TEST_F(AutoStartTest, RealAutostartFilesFollowTheSwitchAcrossRestarts) {
  {
    auto c = start(nullptr);
    EXPECT_TRUE(test::runTask(readFuture(*c, autoStartNotifierProvider)));
    QFile file(desktopFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(
        "\nExec=" +
        QString::fromStdWString(desktopEntryExec(QCoreApplication::applicationFilePath().toStdWString())) +
        "\n"));

    // Unchecked in the tray: the entry goes and the wish is stored.
    test::runTask(c->read(autoStartNotifierProvider.notifier())->disable());
    EXPECT_FALSE(QFile::exists(desktopFile()));
    EXPECT_FALSE(c->read(Preferences::startOnBoot));
    EXPECT_TRUE(printer->lines.contains("disabling auto start"));
  }
  {
    auto c = start(nullptr);
    // The stored wish is now false, so this start must not fall back to the default and register
    // again.
    EXPECT_FALSE(test::runTask(readFuture(*c, autoStartNotifierProvider)));
    EXPECT_FALSE(QFile::exists(desktopFile()));
    test::runTask(c->read(autoStartNotifierProvider.notifier())->enable());
    EXPECT_TRUE(QFile::exists(desktopFile()));
    EXPECT_TRUE(c->read(Preferences::startOnBoot));
  }
  {
    // An entry for another program path does not count as ours.
    QFile file(desktopFile());
    // Opening for writing does not create missing folders, so this relies on the autostart folder
    // made by the registrations above.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Desktop Entry]\nType=Application\nExec=/opt/old/ZorvaVPN\n");
    // Closing flushes the buffered text; the check below reads the file by itself and needs the
    // full content on disk.
    file.close();
    RunAtLogOnEntry entry{L"ZorvaVPN", QCoreApplication::applicationFilePath().toStdWString()};
    EXPECT_FALSE(isRunAtLogOnRegistered(entry));
    // Registering again replaces the entry with the foreign path, so the same check then succeeds.
    EXPECT_TRUE(registerRunAtLogOn(entry));
    EXPECT_TRUE(isRunAtLogOnRegistered(entry));
    // A name that would leave the autostart folder is refused.
    EXPECT_FALSE(registerRunAtLogOn({L"../evil", entry.executablePath}));
  }
}

// A stored command matches quoted or bare and without regard to letter case, but it must be the
// path and nothing more: a trailing --hidden already makes it a different command.
TEST(RunAtLogOnCommand, QuotesThePathAndReadsBothForms) {
  EXPECT_EQ(runAtLogOnCommand(LR"(C:\Program Files\ZorvaVPN\ZorvaVPN.exe)"),
            LR"("C:\Program Files\ZorvaVPN\ZorvaVPN.exe")");
  const std::wstring exe = LR"(C:\Program Files\ZorvaVPN\ZorvaVPN.exe)";
  struct Case {
    std::wstring stored;
    bool matches;
  } cases[] = {
      {LR"("C:\Program Files\ZorvaVPN\ZorvaVPN.exe")", true},
      {LR"(C:\Program Files\ZorvaVPN\ZorvaVPN.exe)", true},
      {LR"("c:\program files\zorvavpn\ZORVAVPN.EXE")", true},
      {LR"("C:\Program Files\Other\ZorvaVPN.exe")", false},
      {LR"("C:\Program Files\ZorvaVPN\ZorvaVPN.exe" --hidden)", false},
      {L"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(runAtLogOnCommandMatches(k.stored, exe), k.matches);
  // Two empty strings are equal, yet they must not count as a registration.
  EXPECT_FALSE(runAtLogOnCommandMatches(L"", L""));
}

// Two layers of escaping add up. Inside quotes a $ becomes \$, and the string rules of the file
// then double the backslash, giving \\$. A single backslash becomes two and then four. A space
// only calls for quotes, and a % is doubled without any, because a single one would start a field
// code.
TEST(DesktopEntryExec, QuotesAndEscapesPerTheDesktopEntryRules) {
  struct Case {
    std::wstring path, exec;
  } cases[] = {
      {L"/opt/zorva/ZorvaVPN", L"/opt/zorva/ZorvaVPN"},
      {L"/home/a b/ZorvaVPN", L"\"/home/a b/ZorvaVPN\""},
      {L"/home/a$b/Zorva\"VPN", L"\"/home/a\\\\$b/Zorva\\\\\"VPN\""},
      {L"/opt/100%/ZorvaVPN", L"/opt/100%%/ZorvaVPN"},
      {L"/opt/back\\slash", L"\"/opt/back\\\\\\\\slash\""},
  };
  // The message narrows the path character by character, which is enough for the ASCII paths in
  // this table.
  for (const auto& k : cases)
    EXPECT_EQ(desktopEntryExec(k.path), k.exec) << std::string(k.path.begin(), k.path.end());
}

}  // namespace
}  // namespace zorva
