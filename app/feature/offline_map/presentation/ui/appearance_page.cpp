/*
 * Shows two titled sections, map themes and application icons, in one scrolling page. The
 * constructor lays out the fixed frame once and asks for a build; build() then sets titles and
 * fills the sections. Each section keeps a text key of what it shows and replaces its cards only
 * when that key changes. Sizes are handled apart from content: applyWidths() runs after each build
 * and on each resize, and works on the cells and cards the builders left in the member lists.
 */
#include "feature/offline_map/presentation/ui/appearance_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/offline_map/presentation/controller/appearance_map_data.h"
#include "feature/offline_map/presentation/ui/appearance_layout.h"
#include "feature/offline_map/presentation/ui/icon_options_widget.h"
#include "feature/offline_map/presentation/ui/theme_option_widget.h"
#include "gen/translations.h"

namespace zorva {
namespace {

// Must agree with the 2 x 20 that themeCellWidth and iconCellWidth subtract, or three cells no
// longer fit the row as computed.
constexpr int kSideInset = 20;
constexpr int kSectionGap = 28;
constexpr int kTitleGap = 20;
constexpr int kRowGap = 8;

// takeAt hands the item to the caller, hence the delete. Widgets go through deleteLater because a
// rebuild may be running while one of them is still handling an event.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    // A nested row is emptied first: its cells are children of the section widget, not of the row,
    // and would stay on screen if only the row went.
    if (QLayout* l = item->layout()) {
      clearLayout(l);
      l->deleteLater();
    }
    delete item;
  }
}

}  // namespace

AppearancePage::AppearancePage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("appearance_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  // Created without a parent, then handed to the scroll view through sp.children below.
  auto* body = new QWidget();
  body->setObjectName(QStringLiteral("appearance_page.body"));
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(kSideInset, 0, kSideInset, kSideInset);
  bodyColumn->setSpacing(0);
  bodyColumn->addSpacing(kSectionGap);
  mapTitle_ = new QLabel(body);
  // Plain text keeps QLabel from reading markup into a translated string.
  mapTitle_->setTextFormat(Qt::PlainText);
  mapTitle_->setObjectName(QStringLiteral("appearance_page.map_theme_title"));
  bodyColumn->addWidget(mapTitle_);
  bodyColumn->addSpacing(kTitleGap);
  themes_ = new QWidget(body);
  themes_->setObjectName(QStringLiteral("appearance_page.themes"));
  auto* themesColumn = new QVBoxLayout(themes_);
  themesColumn->setContentsMargins(0, 0, 0, 0);
  themesColumn->setSpacing(kRowGap);
  bodyColumn->addWidget(themes_);
  bodyColumn->addSpacing(kSectionGap);
  iconTitle_ = new QLabel(body);
  iconTitle_->setTextFormat(Qt::PlainText);
  iconTitle_->setObjectName(QStringLiteral("appearance_page.app_icon_title"));
  bodyColumn->addWidget(iconTitle_);
  bodyColumn->addSpacing(kTitleGap);
  icons_ = new QWidget(body);
  icons_->setObjectName(QStringLiteral("appearance_page.icons"));
  auto* iconsRow = new QHBoxLayout(icons_);
  iconsRow->setContentsMargins(0, 0, 0, 0);
  iconsRow->setSpacing(0);
  bodyColumn->addWidget(icons_);

  QeltSnapScrollViewParams sp;
  sp.title = container.read(translationsProvider)->pages().profile().appearance().title();
  sp.children = {body};
  sp.onBack = std::move(onBack);
  scroll_ = new QeltSnapScrollView(std::move(sp), this);
  column->addWidget(scroll_);
  // Comes last, since build() uses the titles and both section widgets.
  requestBuild();
}

// The width formulas start from the whole window, so the top-level widget is measured, not this
// page.
double AppearancePage::windowWidth() const {
  const QWidget* w = window();
  return w ? w->width() : width();
}

// The watch on the translations makes a language change run this again, so the helpers can simply
// read them. applyWidths() must follow both builders, because new cards have no fixed size yet.
void AppearancePage::build() {
  const auto t = watch(translationsProvider);
  const auto& appearance = t->pages().profile().appearance();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  for (QLabel* title : {mapTitle_, iconTitle_}) {
    title->setFont(text.title.font());
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, c.textPrimary);
    title->setPalette(pal);
  }
  mapTitle_->setText(appearance.mapTheme());
  iconTitle_->setText(appearance.appIcon());
  buildThemeOptions();
  buildIconOptions();
  applyWidths();
}

void AppearancePage::buildThemeOptions() {
  const auto catalogue = watch(appearanceMapDataProvider);
  // The key is "error", "loading", or one "name|label|image" entry for each model. A catalogue
  // that reloads with the same entries leaves the existing cards in place.
  QStringList key;
  if (catalogue.hasError()) {
    key << "error";
  } else if (!catalogue.hasValue()) {
    key << "loading";
  } else {
    for (const auto& m : *catalogue.valueOrNull()) key << m.name + "|" + m.label + "|" + m.image;
  }
  if (key == shownThemes_) return;
  shownThemes_ = key;
  auto* layout = static_cast<QVBoxLayout*>(themes_->layout());
  clearLayout(layout);
  // The old widgets are on their way to deletion, so their pointers must go now, before
  // applyWidths() walks the lists. In the error and loading cases both lists stay empty and its
  // loops do nothing.
  themeCards_.clear();
  themeCells_.clear();
  if (catalogue.hasError()) {
    auto* error = new QLabel(
        container().read(translationsProvider)->pages().profile().appearance().loadError(), themes_);
    error->setTextFormat(Qt::PlainText);
    error->setObjectName(QStringLiteral("appearance_page.load_error"));
    error->setAlignment(Qt::AlignCenter);
    layout->addWidget(error);
    return;
  }
  if (!catalogue.hasValue()) {
    layout->addWidget(new RotatingSpinner(24, 24, std::nullopt, 2, true, themes_), 0, Qt::AlignCenter);
    return;
  }
  const auto& models = *catalogue.valueOrNull();
  // Rows of three, the last one filled up with empty cells. Four models give cards 0 to 2 in the
  // first row, then card 3 and two empty cells, which keep card 3 in the first column.
  for (size_t start = 0; start < models.size(); start += 3) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    for (size_t i = start; i < start + 3; ++i) {
      if (i > start) row->addStretch(1);
      auto* cell = new QWidget(themes_);
      auto* cellColumn = new QVBoxLayout(cell);
      cellColumn->setContentsMargins(0, 0, 0, 0);
      if (i < models.size()) {
        auto* card = new ThemeOptionWidget(container(), static_cast<int>(i), models[i], cell);
        cellColumn->addWidget(card);
        themeCards_.push_back(card);
      }
      // Filling happens only after the last model, so card i sits in cell i; applyWidths() relies
      // on that.
      themeCells_.push_back(cell);
      row->addWidget(cell, 0, Qt::AlignTop);
    }
    layout->addLayout(row);
  }
}

void AppearancePage::buildIconOptions() {
  const auto t = container().read(translationsProvider);
  const auto data = getAppearanceIconData(*t);
  // Only labels enter the key, so the icon cards are replaced when a label changes, such as after
  // a language switch.
  QString key;
  for (const auto& m : data) key += m.label + "|";
  if (key == shownIcons_) return;
  shownIcons_ = key;
  auto* row = static_cast<QHBoxLayout*>(icons_->layout());
  clearLayout(row);
  iconCards_.clear();
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) row->addStretch(1);
    auto* card = new IconOptionsWidget(container(), data[i], icons_);
    iconCards_.push_back(card);
    row->addWidget(card);
  }
}

// Sets widths first, then row heights that depend on them. Rounding down keeps three cells within
// the row: at a window width of 390 a cell is 111, so three take 333 of the 350 between the insets
// and the two stretches share the remaining 17.
void AppearancePage::applyWidths() {
  const double w = windowWidth();
  const int cell = static_cast<int>(std::floor(themeCellWidth(w)));
  for (QWidget* c : themeCells_) c->setFixedWidth(cell);
  const int icon = static_cast<int>(std::floor(iconCellWidth(w)));
  for (QWidget* c : iconCards_) c->setFixedWidth(icon);
  // Cards of a row take the height of the tallest.
  for (size_t start = 0; start < themeCells_.size(); start += 3) {
    int tallest = 0;
    // Bounded by the cards, while the next loop is bounded by the cells. With four cards and six
    // cells the second row measures card 3 alone and gives its height to cells 3 to 5.
    for (size_t i = start; i < std::min(start + 3, themeCards_.size()); ++i)
      tallest = std::max(tallest, themeCards_[i]->preferredHeight(cell));
    for (size_t i = start; i < std::min(start + 3, themeCells_.size()); ++i)
      themeCells_[i]->setFixedHeight(tallest);
  }
  // The icons form a single row, so one height serves them all.
  int tallestIcon = 0;
  for (IconOptionsWidget* c : iconCards_) tallestIcon = std::max(tallestIcon, c->preferredHeight(icon));
  for (QWidget* c : iconCards_) c->setFixedHeight(tallestIcon);
  // Goes from the inside out: the body's size follows from its sections, so they are adjusted
  // first.
  themes_->adjustSize();
  icons_->adjustSize();
  if (QWidget* body = themes_->parentWidget()) body->adjustSize();
}

// A new size needs new widths and heights but no new cards, so build() is not involved.
void AppearancePage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  applyWidths();
}

}  // namespace zorva
