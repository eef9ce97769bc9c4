/*
 * Drives AppIconChannelHandler through a method channel registry and checks the reply, the
 * window's icon and the shortcut updates together. Fixture gives the handler two callbacks, one
 * that loads an icon by id and one that records the id meant for the shortcuts, so a test can make
 * loading fail and no real shortcut is changed. The handler answers on its channel only while it
 * lives.
 */
#include <gtest/gtest.h>
#include <QWidget>

#include "app_icon_channel_handler.h"
#include "platform/channel/app_icon_channel.h"
#include "run_task.h"
#include "shortcut_icons.h"

using namespace zorva::runner;
using zorva::channel::MethodChannelRegistry;
using zorva::channel::MethodResponse;
using zorva::test::runTask;

namespace {

struct Fixture {
  MethodChannelRegistry registry;
  QWidget window;
  std::vector<int> loaded;
  std::vector<int> shortcutUpdates;
  bool iconsLoad = true;
  // Declared after the registry, the window and the fields its callbacks use, so it is built last
  // and destroyed first.
  AppIconChannelHandler handler{registry, window,
                                [this](int id) {
                                  loaded.push_back(id);
                                  return iconsLoad ? AppIconChannelHandler::builtInIcon(id) : QIcon();
                                },
                                [this](int id) { shortcutUpdates.push_back(id); }};

  MethodResponse call(const QString& method, const QVariant& arguments) {
    return runTask(registry.invokeMethod(zorva::channel::kAppIconChannel, method, arguments));
  }
};

const MethodResponse kExpectedMap = MethodResponse::error("INVALID_ARGUMENT", "Expected an argument map.");
const MethodResponse kMissing = MethodResponse::error("INVALID_ARGUMENT", "Missing iconName.");
const MethodResponse kUnknown = MethodResponse::error("INVALID_ARGUMENT", "Unknown iconName.");

}  // namespace

TEST(AppIconChannel, AnswersEveryCallAsTheTableSays) {
  struct Case {
    const char* label;
    QString method;
    QVariant arguments;
    MethodResponse reply;
    std::vector<int> shortcutUpdates;
  };
  // The name must be a string and match exactly: "VIP", 1 and the bytes of "vip" are unknown
  // names. A map without the key is a missing name, while a list or a bare string is not a map at
  // all.
  const std::vector<Case> cases = {
      {"default", "setAppIcon", QVariantMap{{"iconName", "default"}}, MethodResponse::success(true), {101}},
      {"vip with extra keys",
       "setAppIcon",
       QVariantMap{{"iconName", "vip"}, {"silence", true}},
       MethodResponse::success(true),
       {102}},
      {"svip as a hash",
       "setAppIcon",
       QVariantHash{{"iconName", "svip"}},
       MethodResponse::success(true),
       {103}},
      {"upper case", "setAppIcon", QVariantMap{{"iconName", "VIP"}}, kUnknown, {}},
      {"integer", "setAppIcon", QVariantMap{{"iconName", 1}}, kUnknown, {}},
      {"bytes", "setAppIcon", QVariantMap{{"iconName", QByteArray("vip")}}, kUnknown, {}},
      {"empty map", "setAppIcon", QVariantMap{}, kMissing, {}},
      {"list", "setAppIcon", QVariantList{"vip"}, kExpectedMap, {}},
      {"string", "setAppIcon", QStringLiteral("vip"), kExpectedMap, {}},
      {"no arguments", "setAppIcon", QVariant(), kExpectedMap, {}},
      {"other method", "getAppIcon", QVariantMap{{"iconName", "vip"}}, MethodResponse::notImplemented(), {}},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.call(c.method, c.arguments), c.reply) << c.label;
    EXPECT_EQ(f.shortcutUpdates, c.shortcutUpdates) << c.label;
    // A new window has no icon, so a null icon here shows that a refused call set nothing.
    EXPECT_EQ(f.window.windowIcon().isNull(), !c.reply.isSuccess()) << c.label;
  }
}

TEST(AppIconChannel, AnUnloadableIconKeepsTheWindowIconAndTouchesNoShortcut) {
  Fixture f;
  ASSERT_TRUE(f.call("setAppIcon", QVariantMap{{"iconName", "vip"}}).isSuccess());
  // The cache key identifies the icon itself. A null check could not tell the kept vip icon from a
  // replacement.
  const qint64 before = f.window.windowIcon().cacheKey();
  f.iconsLoad = false;
  EXPECT_EQ(f.call("setAppIcon", QVariantMap{{"iconName", "svip"}}),
            MethodResponse::error("SET_ICON_FAILED", "Failed to load the Windows icon resource."));
  EXPECT_EQ(f.window.windowIcon().cacheKey(), before);
  // 102 is from the vip call; the failed svip call must not add 103.
  EXPECT_EQ(f.shortcutUpdates, (std::vector<int>{102}));
}

TEST(AppIconChannel, BuiltInIconsCarryEverySizeAndTheChannelEndsWithItsHandler) {
  for (int id : {kIconDefault, kIconVip, kIconSvip}) {
    const QIcon icon = AppIconChannelHandler::builtInIcon(id);
    ASSERT_FALSE(icon.isNull()) << id;
    EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256)) << id;
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16)) << id;
  }
  MethodChannelRegistry registry;
  QWidget window;
  {
    // The scope destroys the handler while the registry lives on, so the later call finds nobody
    // and gets notImplemented.
    AppIconChannelHandler handler(registry, window, &AppIconChannelHandler::builtInIcon, {});
    EXPECT_TRUE(registry.hasHandler(zorva::channel::kAppIconChannel));
  }
  EXPECT_EQ(runTask(registry.invokeMethod(zorva::channel::kAppIconChannel, "setAppIcon",
                                          QVariantMap{{"iconName", "vip"}})),
            MethodResponse::notImplemented());
}
