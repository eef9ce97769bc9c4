#include <gmock/gmock.h>

#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"
#include "feature/offline_map/presentation/controller/map_theme_controller.h"
#include "map_theme_fixture.h"

namespace zorva::test {
namespace {

class MapThemeControllerTest : public MapThemeFixture {
 protected:
  std::shared_ptr<MapThemeController> controller() {
    return container->read(mapThemeControllerProvider.notifier());
  }
  std::shared_ptr<MapDownloadManagerController> manager() {
    return container->read(mapDownloadManagerControllerProvider.notifier());
  }
  QString stored() { return container->read(Preferences::mapTheme); }
  std::optional<MapDownloadState> download() { return container->read(mapDownloadManagerControllerProvider); }
  // A slow archive: many stored 16 KiB chunks sent 30 ms apart.
  QByteArray slowZip(const QString& theme) {
    auto entries = themeTiles(theme, {1});
    for (int i = 0; i < 12; ++i)
      entries.push_back(
          ZipEntry::file(QStringLiteral("%1/2/0/%2.webp").arg(theme).arg(i), QByteArray(16 * 1024, 'x')));
    return makeZip(entries, false);
  }
  // Keeps the theme controller alive, as the home map does.
  Subscription watchActive() {
    return container->listen(activeMapTileLayersProvider, [](const auto&, const auto&) {});
  }
};

TEST_F(MapThemeControllerTest, RecordsCompareHashAndPrintAllTheirFields) {
  AppearanceMapModel a{
      "mapDark",   "card",
      "cardIpad",  "slide",
      "slideIpad", "Polar Night",
      "Deep.",     {MapTileLayer{"maps/mapDark/{z}/{x}/{y}.webp"}, MapTileLayer{"assets/font"}}};
  AppearanceMapModel b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.tileLayers[1].urlTemplate = "assets/other";
  EXPECT_NE(a, b);
  EXPECT_NE(a.hash(), b.hash());
  EXPECT_EQ(a.toString(),
            "AppearanceMapModel(name: mapDark, image: card, imageIpad: cardIpad, slideImage: slide, "
            "slideImageIpad: "
            "slideIpad, label: Polar Night, description: Deep., tileLayers: [MapTileLayer(urlTemplate: "
            "maps/mapDark/{z}/{x}/{y}.webp), MapTileLayer(urlTemplate: assets/font)])");

  auto source = std::make_shared<CancellationSource>();
  MapDownloadState s{MapTheme::mapIsland, 0.25, source};
  EXPECT_EQ(s, (MapDownloadState{MapTheme::mapIsland, 0.25, source}));
  EXPECT_EQ(s.hash(), (MapDownloadState{MapTheme::mapIsland, 0.25, source}).hash());
  // Tokens compare by identity.
  EXPECT_NE(s, (MapDownloadState{MapTheme::mapIsland, 0.25, std::make_shared<CancellationSource>()}));
  EXPECT_NE(s, s.copyWith(0.5));
  EXPECT_THAT(
      s.toString().toStdString(),
      ::testing::MatchesRegex(
          R"(MapDownloadState\(theme: MapTheme\.mapIsland, progress: 0\.25, cancelToken: CancelToken@[0-9a-f]+\))"));
}

TEST_F(MapThemeControllerTest, TheDownloadManagerActsOnlyOnItsOwnTheme) {
  auto m = manager();
  std::vector<MapTheme> completed;
  std::optional<MapDownloadState> seenAtCallback;
  m->onDownloadComplete = [&](MapTheme t) {
    completed.push_back(t);
    seenAtCallback = download();
  };
  const CancellationToken first = m->startDownload(MapTheme::mapDark);
  m->updateProgress(MapTheme::mapIsland, 0.5);
  m->completeDownload(MapTheme::mapIsland);
  m->failDownload(MapTheme::mapIsland);
  ASSERT_TRUE(download());
  EXPECT_EQ(download()->progress, 0.0);
  EXPECT_TRUE(completed.empty());
  m->updateProgress(MapTheme::mapDark, 0.5);
  EXPECT_EQ(download()->progress, 0.5);
  const CancellationToken second = m->startDownload(MapTheme::mapIsland);
  EXPECT_TRUE(first.isCancelled());
  EXPECT_EQ(first.reason(), "Starting new download");
  EXPECT_FALSE(second.isCancelled());
  EXPECT_EQ(download()->theme, MapTheme::mapIsland);
  m->releaseDownload(first);
  EXPECT_TRUE(download());
  m->completeDownload(MapTheme::mapIsland);
  EXPECT_EQ(completed, std::vector<MapTheme>{MapTheme::mapIsland});
  EXPECT_FALSE(seenAtCallback);
  const CancellationToken third = m->startDownload(MapTheme::mapDark);
  m->cancelDownload();
  EXPECT_FALSE(download());
  EXPECT_EQ(third.reason(), "User canceled download");
}

TEST_F(MapThemeControllerTest, TheAssetThemeAndADownloadedThemeSwitchWithoutARequest) {
  auto keep = watchActive();
  serve("mapDark", slowZip("mapDark"), "mode=length&chunkDelayMs=30");
  Running<bool> dark([](std::shared_ptr<MapThemeController> c) -> QCoro::Task<bool> {
    co_await c->selectActiveMap(MapTheme::mapDark);
    co_return true;
  }(controller()));
  ASSERT_TRUE(pumpUntil([&] { return download().has_value(); }));
  const auto darkToken = download()->cancelToken;
  runTask(controller()->selectActiveMap(MapTheme::mapDynamicSummer));
  EXPECT_TRUE(darkToken->isCancelled());
  EXPECT_EQ(stored(), "mapDynamicSummer");
  ASSERT_TRUE(dark.waitDone());
  EXPECT_FALSE(download());
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(logged("Map download failed"));

  // Installed beforehand: only the tile test, no request.
  serve("mapIsland", makeZip(themeTiles("mapIsland", {3})));
  auto service = container->read(offlineMapServiceProvider);
  ASSERT_TRUE(runTask(service->downloadAndExtractMap(MapTheme::mapIsland, {}, {})).isSuccess());
  runTask(controller()->selectActiveMap(MapTheme::mapIsland));
  EXPECT_EQ(stored(), "mapIsland");
  EXPECT_EQ(downloadsOf("mapIsland"), 1);
  ASSERT_TRUE(pumpUntil([&] {
    const auto layers = container->read(activeMapTileLayersProvider);
    return layers.size() == 2 && layers[0].urlTemplate.contains("mapIsland");
  }));
  EXPECT_EQ(container->read(activeMapTileLayersProvider)[0].urlTemplate,
            QDir(mapsDir()).filePath("mapIsland/{z}/{x}/{y}.webp"));
  EXPECT_EQ(container->read(activeMapTileLayersProvider)[1].urlTemplate,
            "assets/maps/font/mapIsland/en/{z}/{x}/{y}.png");
}

TEST_F(MapThemeControllerTest, SelectingAnotherThemeCancelsTheRunningDownloadSilently) {
  auto keep = watchActive();
  serve("mapDark", slowZip("mapDark"), "mode=length&chunkDelayMs=30");
  serve("mapIsland", slowZip("mapIsland"), "mode=length&chunkDelayMs=10");
  Running<bool> dark([](std::shared_ptr<MapThemeController> c) -> QCoro::Task<bool> {
    co_await c->selectActiveMap(MapTheme::mapDark);
    co_return true;
  }(controller()));
  ASSERT_TRUE(pumpUntil([&] { return download() && download()->progress > 0; }));
  std::vector<double> islandProgress;
  auto sub = container->listen(mapDownloadManagerControllerProvider,
                               [&](const auto&, const std::optional<MapDownloadState>& s) {
                                 if (s && s->theme == MapTheme::mapIsland)
                                   islandProgress.push_back(s->progress);
                               });
  runTask(controller()->selectActiveMap(MapTheme::mapIsland));
  ASSERT_TRUE(dark.waitDone());
  EXPECT_EQ(stored(), "mapIsland");
  EXPECT_TRUE(toasts.empty());
  ASSERT_GE(islandProgress.size(), 3u);
  EXPECT_EQ(islandProgress.front(), 0.0);
  EXPECT_GT(islandProgress.back(), 0.9);
  EXPECT_FALSE(download());
}

TEST_F(MapThemeControllerTest, WithoutALengthTheProgressStaysAtZeroUntilTheEnd) {
  serve("mapDark", slowZip("mapDark"), "mode=chunked&chunkDelayMs=10");
  std::vector<double> seen;
  auto sub = container->listen(mapDownloadManagerControllerProvider,
                               [&](const auto&, const std::optional<MapDownloadState>& s) {
                                 if (s) seen.push_back(s->progress);
                               });
  std::vector<QString> order;
  manager()->onDownloadComplete = [&](MapTheme t) { order.push_back(stored() + " then " + mapThemeName(t)); };
  runTask(controller()->selectActiveMap(MapTheme::mapDark));
  EXPECT_EQ(seen, std::vector<double>{0.0});
  // The choice is stored before the callback runs.
  EXPECT_EQ(order, std::vector<QString>{"mapDark then mapDark"});
  EXPECT_FALSE(download());
}

TEST_F(MapThemeControllerTest, AFailedDownloadShowsOneToastAndKeepsTheEarlierTheme) {
  for (const std::string query : {"fail=500", "mode=length&fail=close"}) {
    toasts.clear();
    serve("mapDark", makeZip(themeTiles("mapDark", {1})), query);
    runTask(controller()->selectActiveMap(MapTheme::mapDark));
    EXPECT_EQ(toasts.size(), 1u) << query;
    if (!toasts.empty()) EXPECT_TRUE(toasts[0].startsWith("error: ")) << toasts[0].toStdString();
    EXPECT_EQ(stored(), "mapDynamicSummer");
    EXPECT_FALSE(download());
    EXPECT_TRUE(logged("Map download failed for mapDark: "));
  }
  // A refused archive is a failure like any other.
  toasts.clear();
  serve("mapDark", makeZip({ZipEntry::file("mapDark/1/0/0.webp"), ZipEntry::file("../evil")}));
  runTask(controller()->selectActiveMap(MapTheme::mapDark));
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_EQ(stored(), "mapDynamicSummer");
}

// The stuck download: a re-select while the cancelled operation was still
// winding down joined it, and the state stayed at "Loading 0%".
TEST_F(MapThemeControllerTest, AReSelectAfterACancelDownloadsAfreshAndASecondSelectSendsNothing) {
  serve("mapDark", slowZip("mapDark"), "mode=length&chunkDelayMs=30");
  Running<bool> first([](std::shared_ptr<MapThemeController> c) -> QCoro::Task<bool> {
    co_await c->selectActiveMap(MapTheme::mapDark);
    co_return true;
  }(controller()));
  ASSERT_TRUE(pumpUntil([&] { return download() && download()->progress > 0; }));
  // A second select of the running theme does nothing.
  runTask(controller()->selectActiveMap(MapTheme::mapDark));
  EXPECT_TRUE(download());
  manager()->cancelDownload();
  Running<bool> again([](std::shared_ptr<MapThemeController> c) -> QCoro::Task<bool> {
    co_await c->selectActiveMap(MapTheme::mapDark);
    co_return true;
  }(controller()));
  ASSERT_TRUE(first.waitDone());
  ASSERT_TRUE(again.waitDone());
  EXPECT_EQ(stored(), "mapDark");
  EXPECT_FALSE(download());
  EXPECT_EQ(downloadsOf("mapDark"), 2);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(MapThemeControllerTest, TheCatalogueFollowsTheInterfaceLanguage) {
  auto en = runTask(readFuture(*container, appearanceMapDataProvider));
  ASSERT_EQ(en.size(), 4u);
  QStringList names, labels;
  for (const auto& m : en) {
    names << m.name;
    labels << m.label;
  }
  EXPECT_EQ(names, QStringList({"mapLeisurelySummer", "mapDark", "mapIsland", "mapDynamicSummer"}));
  EXPECT_EQ(labels, QStringList({"Summer Breeze", "Polar Night", "Dream Island", "Vibrant Summer"}));
  EXPECT_EQ(en[1].description, "Deep black hues, serene and enigmatic.");
  EXPECT_EQ(en[0].image, "assets/images/mapTheme/cards/mt_summer.webp");
  EXPECT_EQ(en[3].imageIpad, "assets/images/mapTheme/cards/mt_dy_summer_ipad.webp");
  EXPECT_EQ(en[3].slideImage, "assets/images/mapTheme/en/mt_summer_pink_preview.webp");
  EXPECT_EQ(en[3].tileLayers[0].urlTemplate, "assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp");

  runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  settle();
  auto zh = runTask(readFuture(*container, appearanceMapDataProvider));
  EXPECT_EQ(zh[1].label, QString::fromUtf8("极夜"));
  EXPECT_EQ(zh[2].slideImageIpad, "assets/images/mapTheme/zh-hans/mt_island_ipad_preview.webp");
  EXPECT_EQ(zh[2].tileLayers[1].urlTemplate, "assets/maps/font/mapIsland/zh_hans/{z}/{x}/{y}.png");

  // A stored name that is no entry: the controller fails, the map draws nothing.
  runTask(container->read(Preferences::mapTheme.notifier())->update("mapMoon"));
  auto keep = watchActive();
  ASSERT_TRUE(pumpUntil([&] { return container->read(mapThemeControllerProvider).hasError(); }));
  EXPECT_TRUE(container->read(activeMapTileLayersProvider).empty());
}

}  // namespace
}  // namespace zorva::test
