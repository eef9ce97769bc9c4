// The configuration text, byte for byte, for each kind of settings.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/directories/app_directories.h"
#include "core/error/app_failures.h"
#include "core/preferences/shared_preferences_provider.h"
#include "feature/tunnel/data/leaf_config_generator.h"
#include "feature/tunnel/data/leaf_core_config.h"
#include "feature/tunnel/data/node_failure.h"
#include "run_task.h"

namespace zorva {
namespace {

// The same line the generator must build for the Shadowsocks server in
// TheActiveServerLookupDecidesTextOrFailure; the setting cases pass it to render ready-made.
const QString kProxy =
    "MySS2022 = ss, 203.0.113.7, 8388, encrypt-method=2022-blake3-aes-128-gcm, password=k=, mux=true";

// Stored settings; absent ones keep their defaults.
struct Settings {
  // The setters return the object itself, so that a table row can chain them, as in
  // Settings().global(false).withFallback().
  Settings& global(bool on) {
    globalMode = on;
    return *this;
  }
  Settings& countryCode(QString c) {
    country = std::move(c);
    return *this;
  }
  Settings& level(QString l) {
    logLevel = std::move(l);
    return *this;
  }
  Settings& on(LeafRuntimePlatform p) {
    platform = p;
    return *this;
  }
  Settings& withFallback() {
    fallback = true;
    return *this;
  }

  // An empty optional leaves the key out of the store, which differs from storing an empty value:
  // no country gives "country = cn", while a stored "" gives "country = " with nothing after it.
  std::optional<bool> globalMode;
  std::optional<QString> country;
  std::optional<QString> logLevel;
  LeafRuntimePlatform platform = LeafRuntimePlatform::windows;
  bool fallback = false;
};

class LeafConfigTextTest : public ::testing::Test {
 protected:
  // Builds a container whose preferences file and directories lie in the fixture's temporary
  // folder, then stores the settings before the generator reads anything. The container is
  // returned to the caller, who must keep it while using a Ref made from it.
  std::unique_ptr<ProviderContainer> makeContainer(const Settings& s) {
    const QString base = dir.path();
    const QString prefs = dir.filePath("preferences.json");
    auto owned = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        appDirectoriesProvider.overrideWith([base] {
          // The folder is captured by value and copied into the object, so neither depends on this
          // function's locals once the container is handed out.
          struct Fixed : AppDirectories {
            QString base;
            QCoro::Task<AppDirectoriesData> build() override {
              co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
            }
          };
          auto f = std::make_shared<Fixed>();
          f->base = base;
          return f;
        }),
        leafRuntimePlatformProvider.overrideWithValue(s.platform),
    });
    ProviderContainer& c = *owned;
    auto store = test::runTask(readFuture(c, sharedPreferencesProvider));
    // The cases of one test share a preferences path, so values stored by an earlier case are
    // removed first; otherwise a case without a country would see the previous one instead of the
    // default.
    store->remove("global_mode");
    store->remove("user_country_code");
    store->remove("leaf_log_level");
    if (s.globalMode) store->setBool("global_mode", *s.globalMode);
    if (s.country) store->setString("user_country_code", *s.country);
    if (s.logLevel) store->setString("leaf_log_level", *s.logLevel);
    return owned;
  }

  // A reference for the generator to read through.
  static Ref probeRef(ProviderContainer& c) {
    // A Ref is made from a container's element, so a provider that yields an empty string serves
    // as the place to read from. The provider object is static and shared, while the element comes
    // from the container passed in.
    static const FutureProvider<QString> probe("configProbe",
                                               [](Ref) -> QCoro::Task<QString> { co_return ""; });
    return Ref(c.element(probe));
  }

  // With a server, the full generator runs, including the proxy line. Without one, only the inputs
  // are read and rendered around kProxy, so the setting cases do not depend on how proxy lines are
  // built. The container stays in scope until the task has finished.
  QString generate(const Settings& s, std::optional<ServerModel> server = std::nullopt) {
    auto c = makeContainer(s);
    if (server) return test::runTask(LeafConfigGenerator::generate(probeRef(*c), *server, s.fallback));
    auto inputs = LeafConfigGenerator::readInputs(probeRef(*c), s.fallback);
    return LeafConfigGenerator::render(test::runTask(std::move(inputs)), kProxy);
  }

  // The Windows cases expect this path after ASSET_LOCATION. The variable belongs to the whole
  // process, so TearDown removes it again before other tests run.
  void SetUp() override { qputenv("LEAF_ASSET_LOCATION", "C:\\Program Files\\ZorvaVPN\\core"); }
  void TearDown() override { qunsetenv("LEAF_ASSET_LOCATION"); }
  QTemporaryDir dir;
};

TEST_F(LeafConfigTextTest, TextForEachSetting) {
  const QString env = "[Env]\nASSET_LOCATION = C:\\Program Files\\ZorvaVPN\\core\nAUTO_DOWNLOAD = false\n\n";
  const QString proxy = "[Proxy]\n" + kProxy + "\n";
  const QString work = dir.path() + "/work/logs";
  struct Case {
    const char* name;
    Settings settings;
    QString expected;
  };
  // The fallback rows store global mode as false, so "mode = proxy" on Windows can only come from
  // the fallback; the Linux row uses the same settings and must still give "smart". A missing log
  // level reads as "info", but an unknown one as "warn".
  const std::vector<Case> cases{
      {"defaults on Windows", Settings(),
       "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = cn\n\n" + env + proxy},
      {"global mode keeps [Env]", Settings().global(true),
       "[General]\nlog-level = info\nlogoutput = console\nmode = proxy\ncountry = cn\n\n" + env + proxy},
      {"fallback drops [Env] and forces proxy", Settings().global(false).withFallback(),
       "[General]\nlog-level = info\nlogoutput = console\nmode = proxy\ncountry = cn\n\n" + proxy},
      {"country lower-cased", Settings().countryCode("US"),
       "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = us\n\n" + env + proxy},
      {"empty country", Settings().countryCode(""),
       "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = \n\n" + env + proxy},
      {"unknown level reads as warn", Settings().level("verbose"),
       "[General]\nlog-level = warn\nlogoutput = console\nmode = smart\ncountry = cn\n\n" + env + proxy},
      {"stored level", Settings().level("trace"),
       "[General]\nlog-level = trace\nlogoutput = console\nmode = smart\ncountry = cn\n\n" + env + proxy},
      {"linux has no [Env] and ignores the fallback",
       Settings().on(LeafRuntimePlatform::linux).global(false).withFallback(),
       "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = cn\n\n" + proxy},
      {"other platforms log to files; global mode uses the asset folder",
       Settings().global(true).on(LeafRuntimePlatform::macos),
       "[General]\nlog-level = info\nlog-output = " + work +
           "\nlog-max-days = 3\nlog-max-size = 100mb\nmode = proxy\ncountry = cn\n\n[Env]\nASSET_LOCATION "
           "= " +
           dir.path() + "/assets\nAUTO_DOWNLOAD = false\n\n" + proxy},
  };
  for (const Case& c : cases) {
    const QString text = generate(c.settings);
    EXPECT_EQ(text, c.expected) << c.name;
    // A carriage return would not show up clearly in a failed text comparison, so line ends are
    // checked separately.
    EXPECT_FALSE(text.contains('\r')) << c.name;
    EXPECT_TRUE(text.endsWith(kProxy + "\n")) << c.name;
  }
  // Five lines of [General] and a blank, three of [Env] and a blank, and two of [Proxy] make
  // twelve; split adds an empty thirteenth piece after the last LF.
  EXPECT_EQ(generate(Settings()).split('\n').size(), 13);  // twelve lines, each ended by LF
}

TEST_F(LeafConfigTextTest, WholeTextForAServer) {
  // The server name and flow stay unset, so the expected line takes its sni from the address and
  // its flow from the default.
  V2rayServer v;
  v.address = "vl.example.org";
  v.port = 443;
  v.authPayload = "uuid-1";
  v.publicKey = "pk";
  v.shortId = "sid";
  EXPECT_EQ(generate(Settings().countryCode("RU").withFallback(), ServerModel(v)),
            "[General]\nlog-level = info\nlogoutput = console\nmode = proxy\ncountry = ru\n\n[Proxy]\n"
            "MyVless = vless, vl.example.org, 443, uuid-1, reality=true, sni=vl.example.org, "
            "reality-public-key=pk, reality-short-id=sid, flow=xtls-rprx-vision\n");
  try {
    // A server kind without a proxy line must end in an exception that carries the failure, not in
    // a text with an empty [Proxy] section.
    generate(Settings(), ServerModel(WireguardServer{}));
    FAIL() << "a WireGuard server produced a text";
  } catch (const FailureException& f) {
    EXPECT_EQ(f.failure()->toString(), "UnsupportedNodeProtocolFailure(wireguard)");
  }
}

// Wraps a ready result in a task, the form in which generateWith expects the lookup's answer.
QCoro::Task<Result<ServerModel>> answer(Result<ServerModel> r) { co_return r; }

TEST_F(LeafConfigTextTest, TheActiveServerLookupDecidesTextOrFailure) {
  auto c = makeContainer(Settings());
  ShadowsocksServer ss;
  ss.name = "Tokyo";
  ss.address = "203.0.113.7";
  ss.port = 8388;
  ss.authPayload = "k=";
  bool askedWithCache = false;
  // The lookup is passed in as a function, so no node service is needed. The flag starts as false,
  // so finding it true afterwards shows both that the lookup ran and that the cache argument
  // reached it.
  const QString text = test::runTask(LeafCoreConfig::generateWith(
      probeRef(*c),
      [&](Ref, bool useCache) {
        askedWithCache = useCache;
        return answer(Success(ServerModel(ss)));
      },
      true, false));
  EXPECT_TRUE(askedWithCache);
  // The encryption was left unset and must come out as the aes-128 method; the server's name
  // "Tokyo" has no place in the line.
  EXPECT_TRUE(text.endsWith("[Proxy]\n" + kProxy + "\n")) << text.toStdString();

  // Returns the failure that generateWith throws when the lookup answers with f, or an empty
  // pointer if nothing was thrown.
  auto failWith = [&](std::shared_ptr<const Failure> f) {
    try {
      test::runTask(LeafCoreConfig::generateWith(
          probeRef(*c), [f](Ref, bool) { return answer(Error<ServerModel>(f)); }, false, false));
    } catch (const FailureException& e) {
      return e.failure();
    }
    return std::shared_ptr<const Failure>();
  };
  // A NodeFailure passes through unchanged. Any other failure, like the InfraFailure below,
  // arrives inside NodeFailure::unexpected with the original kept as its cause.
  EXPECT_TRUE(failWith(NodeFailure::restricted().clone())->equals(NodeFailure::restricted()));
  const auto wrapped = failWith(InfraFailure::unexpected("db locked").clone());
  EXPECT_TRUE(wrapped->equals(NodeFailure::unexpected(InfraFailure::unexpected("db locked").clone())));
}

TEST_F(LeafConfigTextTest, StoredValuesCannotAddLinesOrSections) {
  // LF, CR and other control characters are refused with an exception rather than stripped. With
  // the first value, a plain insertion would open a second [Proxy] section.
  for (const QString& country :
       {QString("cn\n[Proxy]\nEvil = direct"), QString("cn\rx"), QString("c\x01n")}) {
    EXPECT_THROW(generate(Settings().countryCode(country)), std::invalid_argument) << country.toStdString();
  }
  // render is called directly here, so the checks must sit in render itself and not only in the
  // reading of stored settings. Each call has one bad value: first the proxy line, then the asset
  // location.
  LeafConfigInputs in;
  EXPECT_THROW(LeafConfigGenerator::render(in, "A = ss\n[General]"), std::invalid_argument);
  in.assetLocation = "C:\\a\nAUTO_DOWNLOAD = true";
  EXPECT_THROW(LeafConfigGenerator::render(in, kProxy), std::invalid_argument);
}

}  // namespace
}  // namespace zorva
