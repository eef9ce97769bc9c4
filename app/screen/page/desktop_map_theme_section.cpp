/*
 * Shows up to four map themes as preview cards and mirrors a theme download in a progress toast.
 * build() turns the catalogue into tiles, an error text or a spinner, while download changes take
 * a separate path that touches only the toast. A tap runs selectMapTheme(), which awaits the
 * function held by a provider and reports the outcome. Both paths share toast_ and success_, so
 * that a success message is not dismissed when the download state clears.
 */
#include "screen/page/desktop_map_theme_section.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "component/profile/profile_page_widgets.h"
#include "component/spinner/rotating_spinner.h"
#include "core/error/feature_not_available.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/profile/profile_services.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/qelt_progress_toast_controller.h"
#include "core/toast/toasts.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

const FutureProvider<std::vector<MapThemeCatalogueEntry>> settingsMapThemeCatalogueProvider(
    "settingsMapThemeCatalogueProvider", [](Ref) -> QCoro::Task<std::vector<MapThemeCatalogueEntry>> {
      // Ends up as the provider's error, which build() shows as the load error text.
      throw FeatureNotAvailable("the map theme catalogue");
      co_return {};
    });

// An empty value means that no download is running.
const StateProvider<std::optional<MapThemeDownload>> settingsMapThemeDownloadProvider(
    "settingsMapThemeDownloadProvider", [](Ref) { return std::optional<MapThemeDownload>(); });

namespace {

// The co_return is never reached but makes this a coroutine, so the exception is kept in the task
// and comes out at the caller's co_await.
QCoro::Task<> selectNotAvailable(QString) {
  throw FeatureNotAvailable("the map theme controller");
  co_return;
}

// The theme's preview covering the card, clipped by the card's radius.
class MapThemePreview : public QWidget {
 public:
  MapThemePreview(QString source, QWidget* parent) : QWidget(parent) {
    // An empty or unreadable source leaves the image null, and painting falls back to a plain
    // fill.
    if (!source.isEmpty()) image_ = QImage(source);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    p.setClipPath(clip);
    if (image_.isNull()) {
      p.fillRect(rect(), ui::ZorvaSemanticThemeData::of(this).surfaceSubtle);
      return;
    }
    // Scales to cover and centres the excess: a 400 x 200 image on a 100 x 100 card becomes 200 x
    // 100 and is drawn from x = -50, losing 50 on either side.
    const QSize scaled = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled), image_);
  }

 private:
  QImage image_;
};

}  // namespace

const Provider<std::function<QCoro::Task<>(QString name)>> settingsSelectMapThemeProvider(
    "settingsSelectMapThemeProvider", [](Ref) { return std::function<QCoro::Task<>(QString)>(selectNotAvailable); });

// Declared by hand and not through a header, so a changed parameter list shows up only when
// linking.
QWidget* makeAppearanceOption(const QString& label, bool selected, std::function<void()> onTap, QWidget* preview,
                              const QString& key, QWidget* self);
QWidget* makeOptionSection(const QString& title, QWidget* content, QWidget* self);
QWidget* makeOptionRow(const QList<QWidget*>& tiles);

DesktopMapThemeSection::DesktopMapThemeSection(ProviderContainer& container, QString title, QWidget* parent)
    : ConsumerWidget(container, parent), title_(std::move(title)) {
  setObjectName("desktop_map_theme_section");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The tiles do not show the progress: a progress step only reaches the
  // toast, at the end of the frame, without rebuilding the tiles.
  listen(settingsMapThemeDownloadProvider, [this](auto, const auto&) { scheduleToastSync(); });
  requestBuild();
}

// Merges the changes of one event loop turn into a single update that reads the latest value.
void DesktopMapThemeSection::scheduleToastSync() {
  if (syncQueued_) return;
  syncQueued_ = true;
  // End of the frame: a queued zero-time call that goes with the section.
  QTimer::singleShot(0, this, [this] {
    // Cleared before the update, so a change made during it can queue another.
    syncQueued_ = false;
    syncDownloadToast(container().read(settingsMapThemeDownloadProvider));
  });
}

DesktopMapThemeSection::~DesktopMapThemeSection() { dismissDownloadToast(); }

void DesktopMapThemeSection::build() {
  const auto catalogue = watch(settingsMapThemeCatalogueProvider);
  const QString stored = watch(Preferences::mapTheme);
  const auto t = watch(translationsProvider);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  QPointer<DesktopMapThemeSection> self(this);

  QWidget* content = nullptr;
  if (const auto* entries = catalogue.valueOrNull()) {
    QList<QWidget*> tiles;
    for (std::size_t i = 0; i < entries->size() && i < 4; ++i) {
      // Copied because the tap callback outlives the local catalogue.
      const auto entry = (*entries)[i];
      tiles.append(makeAppearanceOption(
          entry.label, stored == entry.name,
          [self, entry] {
            if (self) startTask("desktop_map_theme_section: selectMapTheme", self->selectMapTheme(entry));
          },
          new MapThemePreview(entry.preview, nullptr), "desktop_map_theme_" + entry.name, this));
    }
    content = makeOptionRow(tiles);
  } else if (catalogue.hasError()) {
    auto* label = profileLabel(t->pages().profile().appearance().loadError(),
                               sizedStyle(textOf(this).caption, 12, 16, 400), s.textTertiary);
    label->setObjectName("desktop_map_theme_error");
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(118);
    content = label;
  } else {
    auto* box = new QWidget();
    box->setObjectName("desktop_map_theme_loading");
    box->setFixedHeight(118);
    auto* l = new QVBoxLayout(box);
    l->addWidget(new RotatingSpinner(24, 24, s.accent, 2), 0, Qt::AlignCenter);
    content = box;
  }
  auto* section = makeOptionSection(title_, content, this);
  if (content_) {
    // The old tiles are detached now but deleted later, so a tap handler still running in one of
    // them can finish.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = section;
  layout()->addWidget(section);

  // Picks up a download that was already running before this section was built.
  scheduleToastSync();
}

void DesktopMapThemeSection::syncDownloadToast(std::optional<MapThemeDownload> download) {
  if (download) {
    success_ = false;
    if (!toast_ || toast_->dismissed()) {
      // The label callback holds the container and not the section, and reads the translations on
      // each call.
      ProviderContainer* c = &container();
      toast_ = showProgressToast(this, [c](int percent) {
        return c->read(translationsProvider)->pages().profile().appearance().toast().mapThemeDownloading(percent);
      }, download->progress);
    } else {
      toast_->update(download->progress);
    }
    return;
  }
  // The state can clear before selectMapTheme() resumes. Waiting one more turn gives it the chance
  // to set success_, and a new download started meanwhile also keeps the toast.
  QTimer::singleShot(0, this, [this] {
    if (!success_ && !container().read(settingsMapThemeDownloadProvider)) dismissDownloadToast();
  });
}

void DesktopMapThemeSection::dismissDownloadToast() {
  if (toast_) toast_->dismiss();
  toast_.reset();
}

// Does nothing if the theme is already stored or downloading. The entry is taken by value so that
// it survives the suspension.
QCoro::Task<> DesktopMapThemeSection::selectMapTheme(MapThemeCatalogueEntry entry) {
  QPointer<DesktopMapThemeSection> self(this);
  ProviderContainer* c = &container();
  if (c->read(Preferences::mapTheme) == entry.name) co_return;
  const auto running = c->read(settingsMapThemeDownloadProvider);
  if (running && running->theme == entry.name) co_return;
  auto select = c->read(settingsSelectMapThemeProvider);
  std::exception_ptr failed;
  try {
    co_await select(entry.name);
  } catch (...) {
    failed = std::current_exception();
  }
  // The section may have been deleted during the wait, so no member may be used before this check.
  if (!self) co_return;
  if (failed) {
    // An absent controller says so; a failed or cancelled download says nothing here.
    try {
      std::rethrow_exception(failed);
    } catch (const FeatureNotAvailable&) {
      showServiceNotAvailableToast(self);
    } catch (...) {
    }
    co_return;
  }
  // Another theme may have been stored meanwhile; then this one has no success to report.
  if (c->read(Preferences::mapTheme) != entry.name) co_return;
  const QString done = c->read(translationsProvider)->pages().profile().appearance().toast().mapThemeSuccess();
  if (!toast_ || toast_->dismissed()) {
    showSuccessToast(done, self);
  } else {
    // Set before the message changes, so the delayed check in syncDownloadToast() leaves the toast
    // open.
    success_ = true;
    toast_->showSuccess(done);
  }
}

}  // namespace zorva
