/*
 * Holds small pieces of home screen state in separate providers. The map zoom starts from the
 * stored preference and can then be overridden in memory. Scrolling the sheet writes to the dim
 * provider, not to the sheet's own state.
 */
#include "feature/tunnel/presentation/home_state_holders.h"

#include <cmath>

#include "core/preferences/preferences.h"

namespace zorva {

// Watching makes a changed preference rerun build, which replaces a zoom set through updateZoom.
double MapZoomNotifier::build() { return ref().watch(Preferences::mapZoom); }

void MapZoomNotifier::updateZoom(double zoom) {
  if (!std::isnan(zoom) && !std::isnan(state()) && zoom == state()) return;
  setState(zoom);
}

bool DraggableSheet::handleScrollNotification(double extent, ProviderContainer& container, double minSize,
                                              double maxSize) {
  // A sheet with a single size has nothing to dim by (and no range to divide by).
  const double range = maxSize - minSize;
  // With sizes 0.2 to 0.8, an extent of 0.5 gives a fraction of 0.5.
  double fraction = range > 0 ? (extent - minSize) / range : 0;
  // Rounding residue near the smallest size becomes exactly 0, the value that draws no dim.
  if (std::abs(fraction) < 0.00001) fraction = 0;
  container.read(backgroundDimProvider.notifier())->set(fraction);
  return true;
}

const NotifierProvider<MapZoomNotifier> mapZoomNotifierProvider("mapZoomNotifierProvider");
const NotifierProvider<DraggableSheet> draggableSheetProvider("draggableSheetProvider",
                                                              Lifetime::autoDispose);
const NotifierProvider<BackgroundDim> backgroundDimProvider("backgroundDimProvider");
const NotifierProvider<CountryFilter> countryFilterProvider("countryFilterProvider");

}  // namespace zorva
