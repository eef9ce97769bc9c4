#pragma once
// The home page over a real connection controller: four nodes (two in the
// US, one in Japan, a busy one in Germany), a recorded quota gate, no router.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTest>

#include <QTemporaryDir>
#include "background_task.h"
#include "controller_fixture.h"
#include "scripted_singbox.h"

#include <QRegularExpression>
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/row/qelt_marker_button.h"
#include "component/text/app_text.h"
#include "components/selection/zorva_segment_control.h"
#include "core/app_info/app_info.h"
#include "core/app_info/environment.h"
#include "core/directories/app_directories.h"
#include "core/localization/country_localizations.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/router/router_provider.h"
#include "core/theme/app_theme.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/connection_card.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "feature/connection/presentation/ui/desktop_server_pane.h"
#include "feature/connection/presentation/ui/desktop_split_tunneling_reminder.h"
#include "feature/connection/presentation/ui/global_mode_button.h"
#include "feature/connection/presentation/ui/home_page.h"
#include "feature/connection/presentation/ui/node_status_icons.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/node/data/models/node_group.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/tunnel/data/singbox_service.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"

namespace zorva {
namespace {

class GroupNodes : public NodeService {
 public:
  QCoro::Task<Result<ServerModel>> getActiveServerConfig(bool) override { throw std::logic_error("unused"); }
  QCoro::Task<Result<NodeModel>> getCurrentActiveNodeAndRefreshNodeList() override {
    co_return Success(test::tokyo());
  }
  QCoro::Task<Result<Unit>> refresh(bool) override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> refreshIfNeeded() override { co_return Success(Unit{}); }
  QCoro::Task<Result<Unit>> clearSessionCache() override { co_return Success(Unit{}); }
  Stream<Result<std::vector<NodeModel>>> watchNodeList() override { return list.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCityGroups() override { return cities.stream(); }
  Stream<Result<std::vector<NodeGroup>>> watchNodeCountryGroups() override { return countries.stream(); }
  QCoro::Task<Result<QString>> fetchAndUpdateUserCountry() override { co_return Success(QStringLiteral("cn")); }

  StreamController<Result<std::vector<NodeModel>>> list{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> cities{StreamKind::latestValue};
  StreamController<Result<std::vector<NodeGroup>>> countries{StreamKind::latestValue};
};

class RecordingQuota : public ConnectGate {
 public:
  bool checkAndBlockForPurchaseSync(QWidget*, const std::optional<UserModel>&) override {
    ++checks;
    return block;
  }
  bool checkAndHandleQuotaStatusSync(QWidget*, const UserModel& user) override {
    statusChecks.push_back(user.id);
    return false;
  }
  int checks = 0;
  std::vector<std::int64_t> statusChecks;
  bool block = false;
};

NodeModel at(std::int64_t id, const QString& country, double lat, double lng, NodeStatusColor c = NodeStatusColor::green) {
  NodeModel n = test::tokyo(id, c);
  n.countryCode = country;
  n.latitude = QString::number(lat);
  n.longitude = QString::number(lng);
  return n;
}

std::vector<ProviderOverride> withExtra(std::vector<ProviderOverride> base, std::vector<ProviderOverride> extra) {
  for (auto& o : extra) base.push_back(std::move(o));
  return base;
}

// The user controller with one fixed answer (none: a failure).
class FixedUserController : public UserController {
 public:
  explicit FixedUserController(std::optional<UserModel> user) : user_(std::move(user)) {}
  QCoro::Task<UserModel> build() override {
    if (!user_) throw std::runtime_error("no user");
    co_return *user_;
  }

 private:
  std::optional<UserModel> user_;
};

struct HomeWorld {
  explicit HomeWorld(bool signedIn = true, AppLocale locale = AppLocale::en,
                     std::function<void(ProviderContainer&)> beforePage = {}, std::vector<ProviderOverride> extra = {})
      : shownLocale(std::make_shared<AppLocale>(locale)),
        world(withExtra({translationsProvider.overrideWith([l = shownLocale](Ref) { return buildTranslations(*l); }),
               // Country names in the same language as the texts.
               countryLocalizationsProvider.overrideWith([l = shownLocale](Ref) {
                 auto names = std::make_shared<CountryLocalizations>(PlatformLocale::of(*l));
                 names->load();
                 return std::shared_ptr<const CountryLocalizations>(names);
               }),
               nodeServiceProvider.overrideWithValue(std::static_pointer_cast<NodeService>(nodes)),
               connectGateProvider.overrideWithValue(std::static_pointer_cast<ConnectGate>(quota)),
               singboxServiceProvider.overrideWithValue(std::static_pointer_cast<SingboxService>(singbox)),
               // No navigator here: sign-up is recorded, not shown.
               routerProvider.overrideWith([](Ref) { return std::shared_ptr<Router>(); })},
                        std::move(extra)),
              signedIn) {
    singbox->answerAtOnce = true;
    singbox->status.add(CoreStatus::disconnected);
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const NodeModel us1 = at(21, "US", 37.7, -122.4), us2 = at(22, "US", 40.7, -74.0), jp = at(12, "JP", 35.68, 139.69);
    const NodeModel de = at(31, "DE", 52.5, 13.4, NodeStatusColor::grey);
    nodes->list.add(Success(std::vector<NodeModel>{us1, jp, us2, de}));
    nodes->countries.add(Success(std::vector<NodeGroup>{
        NodeGroup::country({{39, -98}, "US", {us1, us2}, NodeStatusColor::green}),
        NodeGroup::country({{36, 138}, "JP", {jp}, NodeStatusColor::green}),
        NodeGroup::country({{51, 10}, "DE", {de}, NodeStatusColor::grey}),
    }));
    window.resize(1280, 800);
    ui::ZorvaTheme::attach(&window, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    if (beforePage) beforePage(*world.container);
    page = new HomePage(*world.container, &window);
    page->resize(window.size());
    window.show();
    // The map's first layout posts its opening camera.
    test::pumpUntil(
        [&] {
          test::settle();
          return page->map()->isReady();
        },
        5000);
    test::settle();
  }
  // A page of its own on `clock`, in place of the one built; the clock
  // outlives the page.
  void rebuildPageOn(Clock& clock) {
    delete page;
    page = new HomePage(*world.container, &window, clock);
    page->resize(window.size());
    page->show();
  }
  ~HomeWorld() {
    delete page;
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  // Another interface language, as a language switch gives it.
  void setLocale(AppLocale locale) {
    *shownLocale = locale;
    world.container->invalidate(translationsProvider.base());
    world.container->invalidate(countryLocalizationsProvider.base());
    test::settle();
  }
  // The painted marker of a country, as accessibility tools find it: the
  // layer's accessible button described by the marker's key.
  int marker(const QString& country) {
    QAccessibleInterface* layer = QAccessible::queryAccessibleInterface(page->markers());
    for (int i = 0; layer && i < layer->childCount(); ++i)
      if (QAccessibleInterface* c = layer->child(i); c && c->role() == QAccessible::Button &&
                                                     c->text(QAccessible::Description) == "marker." + country)
        return layer->indexOfChild(c);
    return -1;
  }
  QPoint markerCentre(int index) { return page->markers()->markerButtonRect(index).center().toPoint(); }
  // Moves the camera, then waits for the zoom notifier, which follows only
  // after a pause, and for the page's rebuild after it.
  void moveCamera(const GeoPoint& centre, double zoom) {
    page->map()->move(centre, zoom);
    const double shown = page->map()->zoom();
    test::pumpUntil([&] { return world.container->read(mapZoomNotifierProvider) == shown; }, 5000);
    test::settle();
  }
  void grab(const QString& name) {
    QApplication::processEvents();
    QTest::qWait(100);
    QDir().mkpath("../screens");
    window.grab().save("../screens/" + name + ".png");
  }

  std::shared_ptr<AppLocale> shownLocale;
  std::shared_ptr<GroupNodes> nodes = std::make_shared<GroupNodes>();
  std::shared_ptr<test::ScriptedSingbox> singbox = std::make_shared<test::ScriptedSingbox>();
  std::shared_ptr<RecordingQuota> quota = std::make_shared<RecordingQuota>();
  test::ControllerWorld world;
  QWidget window;
  HomePage* page = nullptr;
};

// A fresh machine's folders and the development environment: the real map
// theme controller gives the built-in tiles and the label overlay in the
// interface language.
struct BuiltInTiles {
  struct Folders : AppDirectories {
    QString base;
    QCoro::Task<AppDirectoriesData> build() override {
      co_return AppDirectoriesData{base + "/assets", base, base + "/tmp", base + "/work"};
    }
  };
  std::vector<ProviderOverride> overrides() {
    return {environmentProvider.overrideWithValue(Environment::dev),
            appDirectoriesProvider.overrideWith([base = dir.path()] {
              auto f = std::make_shared<Folders>();
              f->base = base;
              return f;
            })};
  }
  // Start-up has the folders and the language before the home page shows.
  static std::function<void(ProviderContainer&)> beforePage(AppLocale locale) {
    return [locale](ProviderContainer& c) {
      test::runTask(readFuture(c, appDirectoriesProvider));
      test::runTask(c.read(localePreferencesProvider.notifier())->setLocale(locale));
    };
  }
  // Waits for both layers on the map, then for their tiles.
  static bool drawn(HomeWorld& w) {
    const bool layers = QTest::qWaitFor(
        [&] {
          test::settle();
          return w.page->map()->tileLayers().size() == 2;
        },
        5000);
    tilesLoaded(w);
    return layers;
  }
  // Until every tile a frame of the map asks for is decoded and the camera
  // has settled (its frames are smooth again).
  static bool tilesLoaded(HomeWorld& w) {
    const auto cache = w.world.container->read(mapTileCacheProvider);
    return QTest::qWaitFor(
        [&] {
          test::settle();
          w.page->map()->grab();
          return cache->pendingLoads() == 0 && !w.page->map()->isMoving();
        },
        10000);
  }
  QTemporaryDir dir;
};

}  // namespace
}  // namespace zorva
