#pragma once
// The settings pane's map theme tiles and the download progress toast. The
// catalogue, the running download and the choice itself belong to the map
// themes feature, which binds the three providers below; until it does the
// catalogue fails to load (the section says so) and nothing is chosen.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "platform/state/async_providers.h"
#include "platform/state/consumer_widget.h"
#include "platform/state/provider.h"

namespace zorva {

class QeltProgressToastController;

struct MapThemeCatalogueEntry {
  QString name;
  QString label;
  QString preview;  // a picture file or resource; empty draws a plain card
  bool operator==(const MapThemeCatalogueEntry&) const = default;
};

struct MapThemeDownload {
  QString theme;
  double progress = 0;  // 0..1
  bool operator==(const MapThemeDownload&) const = default;
};

extern const FutureProvider<std::vector<MapThemeCatalogueEntry>> settingsMapThemeCatalogueProvider;
// The running download, none when nothing downloads.
extern const StateProvider<std::optional<MapThemeDownload>> settingsMapThemeDownloadProvider;
// Selects a theme (downloads it first when needed) and stores "map_theme".
extern const Provider<std::function<QCoro::Task<>(QString name)>> settingsSelectMapThemeProvider;

class DesktopMapThemeSection : public ConsumerWidget {
 public:
  DesktopMapThemeSection(ProviderContainer& container, QString title, QWidget* parent = nullptr);
  ~DesktopMapThemeSection() override;

  QCoro::Task<> selectMapTheme(MapThemeCatalogueEntry entry);
  QeltProgressToastController* progressToast() const { return toast_.get(); }
  bool successShown() const { return success_; }

 protected:
  void build() override;

 private:
  void scheduleToastSync();
  void syncDownloadToast(std::optional<MapThemeDownload> download);
  void dismissDownloadToast();

  QString title_;
  std::shared_ptr<QeltProgressToastController> toast_;
  bool success_ = false;
  bool syncQueued_ = false;
  QPointer<QWidget> content_;
};

}  // namespace zorva
