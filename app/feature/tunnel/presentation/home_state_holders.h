#pragma once

#include <QString>
#include <optional>

#include "platform/state/notifier.h"

namespace zorva {

// The map zoom that decides the marker level; follows the stored "map_zoom".
class MapZoomNotifier : public Notifier<double> {
 public:
  double build() override;
  // Sets the zoom only when it differs (a NaN always differs).
  void updateZoom(double zoom);
};
extern const NotifierProvider<MapZoomNotifier> mapZoomNotifierProvider;

struct DraggableSheetState {
  bool shouldCollapse = false;
  bool operator==(const DraggableSheetState&) const = default;
  QString toString() const {
    return QStringLiteral("DraggableSheetState(shouldCollapse: %1)").arg(shouldCollapse ? "true" : "false");
  }
};

// The collapse request of the mobile bottom sheet.
class DraggableSheet : public Notifier<DraggableSheetState> {
 public:
  DraggableSheetState build() override { return {}; }
  void collapse() { setState({true}); }
  void reset() { setState({false}); }
  // Writes the dim fraction of the sheet's extent; the notification goes no further.
  bool handleScrollNotification(double extent, ProviderContainer& container, double minSize, double maxSize);
};
extern const NotifierProvider<DraggableSheet> draggableSheetProvider;

// The dim fraction behind the sheet; 0 draws no dim.
class BackgroundDim : public Notifier<double> {
 public:
  double build() override { return 0; }
  void set(double fraction) { setState(fraction); }
};
extern const NotifierProvider<BackgroundDim> backgroundDimProvider;

// The country code of the group the user tapped on the map.
class CountryFilter : public Notifier<std::optional<QString>> {
 public:
  std::optional<QString> build() override { return std::nullopt; }
  void set(QString countryCode) { setState(std::move(countryCode)); }
};
extern const NotifierProvider<CountryFilter> countryFilterProvider;

}  // namespace zorva
