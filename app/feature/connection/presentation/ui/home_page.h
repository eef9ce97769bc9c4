#pragma once
// The page of the home route: the world map with its markers. From 960 wide
// the server pane takes the left 250 and the desktop overlay (unlock button,
// zoom buttons, connection card) lies over the map beside it; below that the
// map fills the body under the narrow stack: the lucky wheel entry, the mode
// switch, the developer entry, the lottery banner resting on the collapsed
// sheet, the dim, and the draggable connection sheet on top.
// The camera lives in memory and reaches the preferences when it settles.
#include <QPointer>
#include <memory>
#include <optional>

#include "feature/connection/presentation/ui/expanded_location.h"
#include "core/logger/logger.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {
namespace ui {
class ZorvaIconButton;
}

class BackgroundDimmer;
class CameraPersistence;
class DraggableBottomSheet;
class LotteryBanner;
class LuckyWheelButton;
class ConnectionCard;
class DesktopServerPane;
class GlobalModeButton;
class DesktopSplitTunnelingReminder;
class MapTileCache;
class MapView;
class QeltButton;
class QeltMarkersLayer;

class HomePage : public ConsumerWidget, public PresLogger<HomePage> {
 public:
  explicit HomePage(ProviderContainer& container, QWidget* parent = nullptr, Clock& clock = Clock::system());
  ~HomePage() override;

  bool isDesktopLayout() const { return desktop_; }
  MapView* map() const { return map_; }
  QeltMarkersLayer* markers() const { return markers_; }
  ConnectionCard* card() const { return card_; }
  DesktopServerPane* serverPane() const { return pane_; }
  QWidget* unlockBenefitsButton() const { return unlock_; }
  QWidget* featureTestEntry() const { return featureTest_; }
  GlobalModeButton* modeSwitch() const { return desktop_ ? desktopMode_ : mobileMode_; }
  DesktopSplitTunnelingReminder* splitTunnelingReminder() const { return reminder_; }
  DraggableBottomSheet* sheet() const { return sheet_; }
  BackgroundDimmer* dimmer() const { return dimmer_; }
  LotteryBanner* lotteryBanner() const { return banner_; }
  LuckyWheelButton* luckyWheelButton() const { return lucky_; }
  const std::optional<ExpandedLocation>& expandedLocation() const { return expanded_; }
  void setExpandedDesktopLocation(std::optional<ExpandedLocation> location);
  void setExpandedDesktopCountry(std::optional<QString> country);

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent* e) override;

 private:
  void mapReady();
  void passExpandedLocation();
  void layoutOverlay();
  void openNodeList();

  Clock* clock_;
  std::shared_ptr<MapTileCache> cache_;
  MapView* map_;
  QeltMarkersLayer* markers_;
  ConnectionCard* card_;
  DesktopServerPane* pane_;
  QWidget* unlock_ = nullptr;
  DesktopSplitTunnelingReminder* reminder_ = nullptr;
  bool showUnlock_ = false;
  QWidget* featureTest_ = nullptr;
  GlobalModeButton* desktopMode_ = nullptr;
  GlobalModeButton* mobileMode_ = nullptr;
  bool showFeatureTest_ = false;
  ui::ZorvaIconButton* zoomIn_;
  ui::ZorvaIconButton* zoomOut_;
  LuckyWheelButton* lucky_;
  LotteryBanner* banner_;
  BackgroundDimmer* dimmer_;
  DraggableBottomSheet* sheet_;
  std::unique_ptr<CameraPersistence> camera_;
  std::optional<ExpandedLocation> expanded_;
  bool desktop_ = false;
  bool onboardingChecked_ = false;
};

}  // namespace zorva
