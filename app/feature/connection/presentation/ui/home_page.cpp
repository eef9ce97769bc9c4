/*
 * Builds the home page as one set of child widgets over a map and switches between a wide and a
 * narrow arrangement of them. The constructor creates the children for both layouts and wires
 * their callbacks, build() refreshes texts and visibility flags from the watched state, and
 * layoutOverlay() alone decides what is shown, where, and in which stacking order. A resize across
 * the width limit changes desktop_ first and then runs the same layout. Camera movements go
 * through the persistence object to the preferences and the zoom provider, and the opened location
 * is held here and passed to the pane and the markers.
 */
#include "feature/connection/presentation/ui/home_page.h"

#include <QGraphicsDropShadowEffect>
#include <QResizeEvent>
#include <QTimer>

#include "component/button/qelt_button.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "components/button/zorva_icon_button.h"
#include "core/app_info/app_info.h"
#include "core/app_info/feature_test_unlock.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/network/auth_notifier.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/background_dimmer.h"
#include "feature/connection/presentation/ui/camera_persistence.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/connection_card.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "feature/connection/presentation/ui/desktop_location_menu.h"
#include "feature/connection/presentation/ui/desktop_server_pane.h"
#include "feature/connection/presentation/ui/desktop_split_tunneling_reminder.h"
#include "feature/connection/presentation/ui/draggable_bottom_sheet.h"
#include "feature/connection/presentation/ui/global_mode_button.h"
#include "feature/connection/presentation/ui/home_layout.h"
#include "feature/connection/presentation/ui/node_list_view.h"
#include "feature/connection/presentation/ui/qelt_markers_layer.h"
#include "feature/connection/presentation/ui/rounded_sign_icon.h"
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"
#include "feature/lucky_wheel/presentation/ui/entry/lucky_wheel_button.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/map_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"
#include "platform/router/router.h"

namespace zorva {

namespace {

// The map's camera as the connection controller moves it.
class MapViewCamera : public MapCamera {
 public:
  // The map controller gets this object through a shared pointer and may keep it longer than the
  // view lives. The guarded pointer then makes a movement do nothing and the zoom read as 0.
  explicit MapViewCamera(MapView* view) : view_(view) {}
  void animateCamera(const LatLng& center, double zoom, QEasingCurve::Type curve, int durationMs) override {
    if (view_) view_->animateTo({center.latitude, center.longitude}, zoom, QEasingCurve(curve), durationMs);
  }
  double zoom() const override { return view_ ? view_->zoom() : 0; }

 private:
  QPointer<MapView> view_;
};

// Reads a preference and gives the fallback when the read throws, as it does while there is no
// store. The fallback has the exact type that read() returns, so both paths agree.
template <class Entry>
auto readPreference(ProviderContainer& c, const Entry& entry, decltype(c.read(entry)) fallback) {
  try {
    return c.read(entry);
  } catch (const std::exception&) {
    return fallback;
  }
}

// Used for the map's construction and again in mapReady(), so both start from the same stored
// camera or the same defaults.
MapOptions homeMapOptions(ProviderContainer& c) {
  MapOptions o;
  const LatLng center = readPreference(c, Preferences::mapCenter, LatLng{-5.0, -80.0});
  o.initialCenter = {center.latitude, center.longitude};
  o.initialZoom = readPreference(c, Preferences::mapZoom, 2.43);
  return o;
}

}  // namespace

HomePage::HomePage(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock), cache_(container.read(mapTileCacheProvider)) {
  setObjectName(QStringLiteral("home_page"));
  // The gap between the pane and the map shows the surface.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  logger().debug(QStringLiteral("HomePage initState"));
  map_ = new MapView(homeMapOptions(container), *cache_, this);
  // The marker layer takes the map by reference, so the map has to be created first.
  markers_ = new QeltMarkersLayer(container, *map_);
  QPointer<HomePage> self(this);
  markers_->onOpenNodeList = [self] {
    if (self) self->openNodeList();
  };
  card_ = new ConnectionCard(container, this);
  pane_ = new DesktopServerPane(container, this);

  QeltButtonParams unlock;
  unlock.type = ButtonType::fulfill;
  unlock.size = ButtonSize::medium;
  unlock.backgroundColor = ui::argb(0xFFFC1482);
  unlock.icon = assets::svg::desktopUnlockBenefits;
  unlock.onPressed = [self] {
    if (!self) return;
    if (auto router = self->container().read(routerProvider))
      startTask("home_page: PurchaseBottomSheetRoute{}.pus", PurchaseBottomSheetRoute{}.push(*router));
  };
  unlock_ = new QeltButton(std::move(unlock), this);
  unlock_->setObjectName(QStringLiteral("desktop_unlock_benefits"));
  // Hidden and without a text until build() knows whether the user may be offered the plans and
  // has the translations.
  unlock_->hide();
  QeltButtonParams test;
  test.type = ButtonType::outline;
  test.size = ButtonSize::mini;
  test.onPressed = [self] {
    if (!self) return;
    if (auto router = self->container().read(routerProvider))
      startTask("home_page: FeatureTestPageRoute{}.push(*r", FeatureTestPageRoute{}.push(*router));
  };
  featureTest_ = new QeltButton(std::move(test), this);
  featureTest_->hide();
  // Both mode switches exist for the life of the page and layoutOverlay() shows one of them. They
  // take the page's clock, as the sheet does, so their timing follows the same source.
  desktopMode_ = new GlobalModeButton(container, true, this, clock);
  mobileMode_ = new GlobalModeButton(container, false, this, clock);
  lucky_ = new LuckyWheelButton(container, this);
  banner_ = new LotteryBanner(container, QStringLiteral("home_lottery_banner"), this);
  dimmer_ = new BackgroundDimmer(container, this);
  sheet_ = new DraggableBottomSheet(container, this, clock);
  // The banner rests on the collapsed sheet, whose height follows the
  // connection state and the texts.
  listen(connectionControllerProvider, [self](const auto&, const auto&) {
    if (self && !self->desktop_) self->layoutOverlay();
  });
  listen(translationsProvider, [self](const auto&, const auto&) {
    if (self && !self->desktop_) self->layoutOverlay();
  });
  reminder_ = new DesktopSplitTunnelingReminder(container, this);
  reminder_->hide();
  // The reminder only reports that its wish to be seen has changed. Whether it appears also
  // depends on the layout, so that is decided in layoutOverlay().
  reminder_->onWantedChanged = [self] {
    if (self) self->layoutOverlay();
  };

  auto zoomButton = [self](RoundedSignIcon::Sign sign, double levels) {
    ui::ZorvaIconButtonParams p;
    p.icon = new RoundedSignIcon(sign, 20);
    p.size = 36;
    p.iconSize = 20;
    p.borderRadius = 18;
    // The target is worked out at the press and not when the button is made: at zoom 3, plus leads
    // to 3.5 and minus to 2.5, around the centre of that moment.
    p.onPressed = [self, levels] {
      if (self)
        self->map_->animateTo(self->map_->center(), self->map_->zoom() + levels, ui::easeOutCubic(), 300);
    };
    return p;
  };
  zoomIn_ = new ui::ZorvaIconButton(zoomButton(RoundedSignIcon::Sign::plus, 0.5), this);
  zoomOut_ = new ui::ZorvaIconButton(zoomButton(RoundedSignIcon::Sign::minus, -0.5), this);
  zoomIn_->setObjectName(QStringLiteral("zoom_in"));
  zoomOut_->setObjectName(QStringLiteral("zoom_out"));

  // Runs from the destructor too, and the page may outlive its container
  // (a window deletes its pages after shut-down dropped it): only the
  // container is used, and only while it is there.
  auto write = [handle = container.handle()](const LatLng& center, double zoom) {
    // The handle is asked at the time of each write, and null means the container has gone. A
    // plain reference captured here could dangle by then.
    ProviderContainer* live = handle.get();
    if (!live) return;
    auto& c = *live;
    try {
      startTask("home_page: read", c.read(Preferences::mapCenter.notifier())->update(center));
      startTask("home_page: read", c.read(Preferences::mapZoom.notifier())->update(zoom));
    } catch (const std::exception&) {
      // No store (yet): the camera stays in memory only.
    }
  };
  auto updateZoom = [handle = container.handle()](double zoom) {
    if (ProviderContainer* live = handle.get()) live->read(mapZoomNotifierProvider.notifier())->updateZoom(zoom);
  };
  // Must exist before the camera listener below is added, because the listener uses camera_
  // without a null test.
  camera_ = std::make_unique<CameraPersistence>(clock, write, updateZoom);
  map_->addCameraListener([self] {
    if (!self) return;
    self->logger().debug(QStringLiteral("onPositionChanged: %1").arg(self->map_->zoom()));
    const GeoPoint c = self->map_->center();
    self->camera_->cameraChanged({c.latitude, c.longitude}, self->map_->zoom());
  });
  map_->setOnReady([self] {
    if (self) self->mapReady();
  });
  // The quota check when the user arrives first or another user comes in,
  // after the frame that shows it.
  listen(
      userControllerProvider,
      [self](const std::optional<AsyncValue<UserModel>>& before, const AsyncValue<UserModel>& next) {
        const UserModel* user = next.valueOrNull();
        // A reload that still carries the earlier user is skipped; the check waits for the settled
        // value.
        if (!user || next.isLoading()) return;
        const UserModel* was = before ? before->valueOrNull() : nullptr;
        // Decides whether this user counts as newly arrived. With no value before, user 7 is
        // checked; a following update from 7 to 7 is not, while 7 to 9 is. An update that comes
        // straight after a loading state counts as first even when the id is the same.
        const bool first = !before || before->isLoading() || !was;
        if (!first && was->id == user->id) return;
        // A copy, because the posted work runs after this callback has returned and `next` is only
        // a reference to its argument.
        const UserModel arrived = *user;
        QTimer::singleShot(0, self, [self, arrived] {
          if (self) self->container().read(connectGateProvider)->checkAndHandleQuotaStatusSync(self, arrived);
        });
      },
      true);
  // Comes last, since build() and the layout it calls use the child widgets without null tests.
  requestBuild();
}

HomePage::~HomePage() = default;

void HomePage::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  if (onboardingChecked_) return;
  // Set before the tests, so the check is made at the first show only, whatever its result.
  // Returning to the page does not bring the welcome sheet up again.
  onboardingChecked_ = true;
  // A first run while signed out: the welcome sheet, once the home frame is
  // on screen; the sheet itself records that it was shown.
  const auto auth = container().read(authNotifierProvider);
  // An auth state without a value does not count as signed out, so nothing is pushed while it is
  // unknown.
  const bool signedOut = auth.valueOrNull() && !auth.valueOrNull()->isAuthenticated;
  // If the preference cannot be read, the sheet counts as not shown yet.
  if (!signedOut || readPreference(container(), Preferences::onboardingShown, false)) return;
  QPointer<HomePage> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    if (auto router = self->container().read(routerProvider))
      startTask("home_page: OnboardingBottomSheetRoute{}.p", OnboardingBottomSheetRoute{}.push(*router));
  });
}

void HomePage::mapReady() {
  // From here on the map controller can move this map. It is attached only once the map reports
  // ready.
  container().read(mapControllerProvider.notifier())->attach(std::make_shared<MapViewCamera>(map_));
  // The stored camera is read a second time, so a preference that could not be read in the
  // constructor still takes effect.
  const MapOptions o = homeMapOptions(container());
  map_->move(o.initialCenter, o.initialZoom);
}

void HomePage::build() {
  map_->setTileLayers(watch(activeMapTileLayersProvider));
  const auto t = watch(translationsProvider);
  // Only a signed-in user known to hold no membership is offered the plans.
  const auto auth = watch(authNotifierProvider);
  const auto user = watch(userControllerProvider);
  // A reload of the auth state counts as not signed in here, which hides the unlock button until
  // the state settles.
  const bool signedIn = auth.valueOrNull() && !auth.isLoading() && auth.valueOrNull()->isAuthenticated;
  showUnlock_ = signedIn && user.valueOrNull() && !user.isLoading() && !user.hasError() &&
                !user.valueOrNull()->currMembershipLineType.has_value();
  auto* unlock = static_cast<QeltButton*>(unlock_);
  // The present parameters are read, changed and set again, so the icon, colours and press handler
  // given in the constructor stay. Starting from empty parameters would lose them.
  QeltButtonParams up = unlock->qeltParams();
  up.text = t->text(QStringLiteral("pages.desktopConnection.unlockBenefits"));
  unlock->setParams(std::move(up));
  unlock->setAccessibleName(t->text(QStringLiteral("pages.desktopConnection.unlockBenefits")));
  // The developer entry: the feature-test gate and the unlock flag, both followed.
  (void)watch(appInfoProvider);
  try {
    (void)watch(Preferences::featureTestPageUnlocked);
    // This call gets the container and not this widget, so the two watches above are what makes
    // the page build again when the app info or the flag changes.
    showFeatureTest_ = featureTestEntryVisible(container());
  } catch (const std::exception&) {
    showFeatureTest_ = false;  // no preference store yet
  }
  auto* test = static_cast<QeltButton*>(featureTest_);
  QeltButtonParams tp = test->qeltParams();
  tp.text = t->pages().featureTest().title();
  test->setParams(std::move(tp));
  test->setAccessibleName(t->pages().featureTest().title());
  // Runs after the flags and the button texts are set: visibility depends on the flags, and the
  // buttons' widths come from size hints that depend on the texts.
  layoutOverlay();
  zoomIn_->setAccessibleName(t->text(QStringLiteral("pages.desktopConnection.zoomIn")));
  zoomOut_->setAccessibleName(t->text(QStringLiteral("pages.desktopConnection.zoomOut")));
}

void HomePage::setExpandedDesktopLocation(std::optional<ExpandedLocation> location) {
  // The pane and the markers both report back through this setter. Stopping at an equal value
  // keeps a report of what is already open from going round again.
  if (location == expanded_) return;
  expanded_ = std::move(location);
  passExpandedLocation();
}

void HomePage::passExpandedLocation() {
  // Only the desktop layout has the location menu; the value survives a
  // switch to the narrow layout.
  if (!desktop_) {
    // The narrow layout clears only what the markers show and gives them no callback; expanded_ is
    // kept and passed on again when the page becomes wide.
    markers_->setExpandedLocation(std::nullopt, {});
    return;
  }
  QPointer<HomePage> self(this);
  // The pane knows only countries, so it gets just that part of the location. When the markers
  // open a city, the pane expands the city's country.
  pane_->setExpandedCountry(expanded_ ? std::optional<QString>(expanded_->country) : std::nullopt,
                            [self](std::optional<QString> country) {
                              if (self) self->setExpandedDesktopCountry(std::move(country));
                            });
  // The markers get the whole location, city included, and their answer is stored as it comes.
  markers_->setExpandedLocation(expanded_, [self](std::optional<ExpandedLocation> l) {
    if (self) self->setExpandedDesktopLocation(std::move(l));
  });
}

void HomePage::setExpandedDesktopCountry(std::optional<QString> country) {
  // A choice made in the pane carries no city, so it replaces an opened city by its whole country.
  // No country closes the location altogether.
  if (!country) setExpandedDesktopLocation(std::nullopt);
  else setExpandedDesktopLocation(ExpandedLocation{std::nullopt, *country});
}

void HomePage::openNodeList() {
  ProviderContainer* c = &container();
  // Measured once, when the sheet is opened. In a window 800 high the rows get at most 400; with
  // 450 offered, 450 - 112 = 338 is left and used. The builder captures the container pointer and
  // this number, not the page.
  const int half = window()->height() / 2;
  showNodeListBottomSheet(this, [c, half](QWidget* context, int listMaxHeight) -> QWidget* {
    auto* list = new NodeListView(*c, context);
    // The rows take half the window, the title row and the close bar the rest.
    list->setListHeight(std::min(half, std::max(0, listMaxHeight - 60 - 12 - 24 - 16)));
    return new QeltBottomSheetScaffold(list, false, ui::ZorvaInsets{}, context);
  });
}

void HomePage::resizeEvent(QResizeEvent* e) {
  const bool desktop = isDesktopHomeBody(e->size().width());
  // 960 is wide and 959 narrow. The location is passed on only when that answer changes, and
  // desktop_ is set first because both passExpandedLocation() and layoutOverlay() read it.
  if (desktop != desktop_) {
    desktop_ = desktop;
    passExpandedLocation();
  }
  layoutOverlay();
}

// Sets visibility, then geometry, then stacking, for the layout in force. It runs after builds,
// resizes and changes of the connection, the texts or the reminder, so it must give the same
// result when repeated and must not pile up effects or needless parameter changes.
void HomePage::layoutOverlay() {
  zoomIn_->setVisible(desktop_);
  zoomOut_->setVisible(desktop_);
  pane_->setVisible(desktop_);
  unlock_->setVisible(desktop_ && showUnlock_);
  featureTest_->setVisible(showFeatureTest_);
  desktopMode_->setVisible(desktop_);
  mobileMode_->setVisible(!desktop_);
  // One widget serves both layouts, and its object name changes with the layout.
  featureTest_->setObjectName(desktop_ ? QStringLiteral("desktop_feature_test_entry_button")
                                       : QStringLiteral("feature_test_entry_button"));
  // Wide: the medium outlined button of the overlay's column; narrow: the
  // mini one floating over the map on a faint shadow.
  auto* test = static_cast<QeltButton*>(featureTest_);
  // The parameters are set only when the size really differs, as this runs on every resize.
  if (const ButtonSize size = desktop_ ? ButtonSize::medium : ButtonSize::mini;
      test->qeltParams().size != size) {
    QeltButtonParams tp = test->qeltParams();
    tp.size = size;
    test->setParams(std::move(tp));
  }
  if (desktop_) {
    // Qt deletes the installed effect when it is replaced by null, so the narrow branch makes a
    // new one after a switch back. Its own test keeps it from making another at each layout.
    featureTest_->setGraphicsEffect(nullptr);
  } else if (!featureTest_->graphicsEffect()) {
    auto* shadow = new QGraphicsDropShadowEffect(featureTest_);
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(8);
    featureTest_->setGraphicsEffect(shadow);
  }
  reminder_->setVisible(desktop_ && reminder_->wanted());
  // Each branch places only the widgets its layout shows, besides the shared map and developer
  // entry. Hidden widgets keep their old geometry until their layout returns.
  if (desktop_) {
    // The pane, a gap of 24, then the map area with its overlay.
    const int left = DesktopServerPane::kWidth + 24;
    const QRect area(left, 0, std::max(0, width() - left), height());
    pane_->setGeometry(0, 0, DesktopServerPane::kWidth, height());
    map_->setGeometry(area);
    // The card's top lies at height - 136. The zoom buttons below are placed from the same bottom
    // edge, so a change of the card's height means changing their offsets too.
    card_->setGeometry(area.left() + 24, height() - 24 - 112, std::max(0, area.width() - 48), 112);
    zoomOut_->setGeometry(width() - 24 - 36, height() - 146 - 36, 36, 36);
    // Stacked above the other zoom button with a gap of 8: its top is at height - 226, the other's
    // at height - 182.
    zoomIn_->setGeometry(width() - 24 - 36, height() - 146 - 36 - 8 - 36, 36, 36);
    const QSize u = unlock_->sizeHint();
    unlock_->setGeometry(area.left() + 24, 24, u.width(), 36);
    const QSize m = desktopMode_->sizeHint();
    desktopMode_->setGeometry(width() - 24 - m.width(), 24, m.width(), m.height());
    // Below the unlock button when both show, else in its place.
    const int testTop = showUnlock_ ? 24 + 36 + 8 : 24;
    // The top is 68 under the unlock button and 24 without it.
    featureTest_->setGeometry(area.left() + 24, testTop, featureTest_->sizeHint().width(), 36);
    // Just above the card, clear of the zoom buttons on the right.
    const int reminderWidth = std::min(reminder_->sizeHint().width(), std::max(0, area.width() - 48 - 44 - 24));
    // The width limit is the map area less 116. In an area 800 wide the reminder is at most 684
    // and ends 92 from the right edge, while the zoom buttons begin 60 from it, so 32 stay free.
    reminder_->setGeometry(area.left() + 24, height() - 134 - DesktopSplitTunnelingReminder::kHeight, reminderWidth,
                           DesktopSplitTunnelingReminder::kHeight);
  } else {
    // Bottom to top: map, lucky wheel, mode switch, developer entry, banner,
    // dim, sheet.
    const double top = DraggableBottomSheet::topSafeAreaInset();
    map_->setGeometry(rect());
    const QSize m = mobileMode_->sizeHint();
    mobileMode_->setGeometry(width() - 20 - m.width(), int(top) + 4, m.width(), m.height());
    const QSize l = lucky_->sizeHint();
    // Placed under the mode switch with a gap of 16, using that switch's size hint, so a taller
    // switch pushes it down.
    lucky_->setGeometry(width() - 20 - l.width(), int(top) + 4 + m.height() + 16, l.width(), l.height());
    const QSize f = featureTest_->sizeHint();
    featureTest_->setGeometry(20, int(top) + 52, f.width(), f.height());
    // Its lowest 24 lie under the top of the collapsed sheet.
    const double collapsed = calculateConnectionSheetCollapsedHeight(this, container(), width());
    // Taller when its title wraps, growing upwards from the same bottom.
    const int bannerHeight = banner_->heightForWidth(std::max(0, width() - 40));
    // With a page 800 high and a collapsed height of 140, the banner ends at 800 - 116 = 684,
    // while the sheet begins at 660: the 24 between them are covered. A banner 80 high then starts
    // at 604.
    const int bannerBottom = height() - int(std::round(collapsed - 24));
    banner_->setGeometry(20, bannerBottom - bannerHeight, std::max(0, width() - 40), bannerHeight);
    dimmer_->setGeometry(rect());
    // The sheet gets the whole page as its body and works out its own place from it, so it is not
    // given a geometry here.
    sheet_->setBody(width(), height());
  }
  card_->setVisible(desktop_);
  lucky_->setVisible(!desktop_);
  banner_->setVisible(!desktop_);
  // The dim is switched through its own flag, unlike its neighbours, which are shown or hidden
  // directly.
  dimmer_->setActive(!desktop_);
  sheet_->setVisible(!desktop_);
  if (!desktop_) {
    // raise() puts a widget above its siblings, so the list reads from bottom to top and the sheet
    // ends above the dim. Moving the banner or the mode switch behind the dimmer in this list
    // would leave them undimmed.
    for (QWidget* w : {static_cast<QWidget*>(lucky_), static_cast<QWidget*>(mobileMode_), featureTest_,
                       static_cast<QWidget*>(banner_), static_cast<QWidget*>(dimmer_), static_cast<QWidget*>(sheet_)})
      w->raise();
    return;
  }
  // The same rule for the wide layout: the card is raised last and lies over whatever it meets.
  // The map and the pane are not raised and stay beneath.
  for (QWidget* w : {static_cast<QWidget*>(zoomIn_), static_cast<QWidget*>(zoomOut_), unlock_, featureTest_,
                     static_cast<QWidget*>(desktopMode_), static_cast<QWidget*>(mobileMode_),
                     static_cast<QWidget*>(reminder_), static_cast<QWidget*>(card_)})
    w->raise();
}

}  // namespace zorva
