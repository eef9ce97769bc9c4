/*
 * Lets the user browse the theme catalogue and apply the page in the middle. build() turns the
 * watched catalogue, stored theme, download state and device info into visible widgets: it picks
 * the loading, error or content view, rebuilds the pager's pages when needed and refreshes the
 * button. Pager callbacks go through setCurrentPage(), which records the index and runs build()
 * again, so the button follows the page. Pressing the button starts selectTheme() as a detached
 * task that holds no reference to the sheet.
 */
#include "feature/offline_map/presentation/ui/map_theme_bottom_sheet.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "component/spinner/rotating_spinner.h"
#include "core/app_info/app_info.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/controller/map_download_manager_controller.h"
#include "feature/offline_map/presentation/controller/map_theme_controller.h"
#include "feature/offline_map/presentation/ui/appearance_layout.h"
#include "feature/offline_map/presentation/ui/theme_pager.h"
#include "feature/offline_map/presentation/ui/theme_preview.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

constexpr int kSheetBarHeight = 60;
constexpr int kSheetSideInset = 20;
constexpr int kSheetBottomGap = 8;

QCoro::Task<> selectTheme(ProviderContainer* c, MapTheme theme) {
  co_await c->read(mapThemeControllerProvider.notifier())->selectActiveMap(theme);
}

}  // namespace

MapThemeBottomSheet::MapThemeBottomSheet(ProviderContainer& container, int initialIndex, QWidget* parent)
    : ConsumerWidget(container, parent), currentPageIndex_(initialIndex) {
  setObjectName(QStringLiteral("map_theme_bottom_sheet"));
  const auto& c = colorsOf(parent ? parent : this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setFixedHeight(kSheetBarHeight);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(kSheetSideInset, 0, kSheetSideInset, 0);
  QeltIconButtonParams closeParams;
  closeParams.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  closeParams.backgroundColor = c.white;
  closeParams.pressedColor = c.border;
  closeParams.onTap = [this] { popCurrentRoute(this); };
  close_ = new QeltIconButton(closeParams, bar);
  close_->setObjectName(QStringLiteral("map_theme_bottom_sheet.close"));
  barRow->addWidget(close_);
  barRow->addStretch(1);
  column->addWidget(bar);

  // body_, message_ and loading_ compete for the space under the bar; each build() leaves one of
  // them visible.
  body_ = new QWidget(this);
  auto* bodyColumn = new QVBoxLayout(body_);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(0);
  pager_ = new ThemePager(initialIndex, body_);
  pager_->setMinimumHeight(400);
  // A swipe has already moved the pager, so only the index is recorded; a click does not move it,
  // so setCurrentPage() has to animate there.
  pager_->onPageChanged = [this](int page) { setCurrentPage(page, false); };
  pager_->onPageClicked = [this](int page) { setCurrentPage(page, true); };
  bodyColumn->addWidget(pager_, 100);
  bodyColumn->addStretch(1);
  auto* buttonBox = new QWidget(body_);
  auto* buttonRow = new QVBoxLayout(buttonBox);
  buttonRow->setContentsMargins(kSheetSideInset, kSheetSideInset, kSheetSideInset, kSheetSideInset);
  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  bp.type = ButtonType::fulfill;
  bp.width = std::numeric_limits<double>::infinity();
  apply_ = new QeltButton(bp, buttonBox);
  apply_->setObjectName(QStringLiteral("map_theme_bottom_sheet.apply"));
  buttonRow->addWidget(apply_);
  bodyColumn->addWidget(buttonBox);
  bodyColumn->addSpacing(kSheetBottomGap);
  column->addWidget(body_, 1);

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("map_theme_bottom_sheet.message"));
  static_cast<QLabel*>(message_)->setTextFormat(Qt::PlainText);
  static_cast<QLabel*>(message_)->setAlignment(Qt::AlignCenter);
  message_->setMinimumHeight(200);
  column->addWidget(message_, 1);
  // A circular progress indicator in the centre while the themes load.
  loading_ = new QWidget(this);
  loading_->setObjectName(QStringLiteral("map_theme_bottom_sheet.loading"));
  loading_->setMinimumHeight(200);
  auto* loadingColumn = new QVBoxLayout(loading_);
  loadingColumn->addWidget(new RotatingSpinner(24, 24, std::nullopt, 2, true, loading_), 0, Qt::AlignCenter);
  loading_->hide();
  column->addWidget(loading_, 1);
  requestBuild();
}

void MapThemeBottomSheet::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  // After the first frame, as the sheet state's set-up does.
  if (!completionRegistered_) {
    // Show events can repeat, for instance after the window is restored, so the flag keeps
    // registration to once per sheet.
    completionRegistered_ = true;
    // Passing this as the context cancels the call if the sheet is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] { registerCompletionToast(); });
  }
}

void MapThemeBottomSheet::registerCompletionToast() {
  auto manager = container().read(mapDownloadManagerControllerProvider.notifier());
  QPointer<MapThemeBottomSheet> self(this);
  ProviderContainer* c = &container();
  // The controller outlives the sheet: the callback checks that it is shown.
  manager->onDownloadComplete = [self, c](MapTheme) {
    if (!self || !self->isVisible()) return;
    showSuccessToast(c->read(translationsProvider)->pages().profile().appearance().toast().mapThemeSuccess(),
                     self);
  };
}

// The index is stored first because build() reads it to choose the theme and state of the button.
void MapThemeBottomSheet::setCurrentPage(int index, bool animate) {
  currentPageIndex_ = index;
  if (animate) pager_->animateToPage(index);
  build();
}

void MapThemeBottomSheet::build() {
  // All five values are watched before the early returns, so a build that ends in the loading or
  // error view still depends on the same set.
  const auto t = watch(translationsProvider);
  const auto catalogue = watch(appearanceMapDataProvider);
  const QString stored = watch(Preferences::mapTheme);
  const auto download = watch(mapDownloadManagerControllerProvider);
  const auto info = watch(appInfoProvider);
  auto* label = static_cast<QLabel*>(message_);
  // An error takes precedence: a catalogue that has one shows the message even if it also holds a
  // value.
  if (catalogue.hasError() || !catalogue.hasValue()) {
    body_->hide();
    message_->setVisible(catalogue.hasError());
    loading_->setVisible(!catalogue.hasError());
    // The fixed text, the same in every locale.
    label->setText(catalogue.hasError() ? QStringLiteral("Error loading map themes") : QString());
    return;
  }
  message_->hide();
  loading_->hide();
  body_->show();
  const auto& models = *catalogue.valueOrNull();
  // Until the device info has loaded without error the phone pictures are used; the pages are
  // rebuilt if the device then proves to be a tablet.
  const bool tablet =
      info.hasValue() && !info.hasError() && isPadDeviceModel(info.valueOrNull()->deviceModel);
  // A key for the pages on show. Builds caused by download progress or a page change leave it
  // equal, so the existing page widgets are kept and only the button is refreshed.
  QStringList names;
  for (const auto& m : models) names << m.name + "|" + m.label + "|" + m.slideImage;
  if (names != shownNames_ || tablet != shownTablet_) {
    shownNames_ = names;
    shownTablet_ = tablet;
    std::vector<QWidget*> pages;
    for (int i = 0; i < int(models.size()); ++i) {
      const auto& m = models[i];
      auto* page = new ThemePreview(
          tablet ? m.slideImageIpad : m.slideImage, m.label, m.description,
          [this, i] { setCurrentPage(i, true); }, pager_);
      page->setObjectName(QStringLiteral("map_theme_bottom_sheet.page.") + m.name);
      pages.push_back(page);
    }
    pager_->setPages(std::move(pages));
  }
  // Must precede the clamp: with no models its upper bound would be -1, below the lower bound,
  // which std::clamp does not allow.
  if (models.empty()) return;
  // The index may lie past the end of the catalogue: 5 with three models becomes 2.
  currentPageIndex_ = std::clamp(currentPageIndex_, 0, int(models.size()) - 1);
  std::optional<int> inUse;
  for (int i = 0; i < int(models.size()); ++i)
    if (models[i].name == stored) inUse = i;
  const MapTheme theme = mapThemeByName(models[currentPageIndex_].name).value_or(MapTheme::mapDynamicSummer);
  const ApplyButtonState state = applyButtonState(currentPageIndex_, inUse, theme, download, *t);
  // Starts from the button's present parameters to keep the size, type and width set in the
  // constructor.
  QeltButtonParams bp = apply_->qeltParams();
  bp.text = state.text;
  bp.icon = state.showsDownloadIcon ? std::optional<SvgGenImage>(assets::svg::mapDownloading) : std::nullopt;
  bp.progress = state.progress;
  bp.disabled = state.kind == ApplyButtonState::Kind::loading;
  // The copied parameters still carry the previous handler, so it is cleared before a new one is
  // set; otherwise a state that is not enabled would keep the handler of an earlier page.
  bp.onPressed = nullptr;
  if (state.enabled) {
    ProviderContainer* c = &container();
    bp.onPressed = [c, theme] { startTask("map_theme_bottom_sheet: selectTheme", selectTheme(c, theme)); };
  }
  apply_->setParams(bp);
}

void openMapThemeBottomSheet(QWidget* context, ProviderContainer& container, int initialIndex) {
  ProviderContainer* c = &container;
  showMapThemeBottomSheet(context, initialIndex, [c](QWidget* parent, int index) -> QWidget* {
    return new MapThemeBottomSheet(*c, index, parent);
  });
}

}  // namespace zorva
