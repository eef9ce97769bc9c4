/*
 * Builds the settings pane out of rows and picture tiles whose values come from watched providers,
 * so a change to one of them rebuilds the whole column. Handlers start coroutines that write
 * through the controller or service behind a setting, and the new value comes back to the pane
 * through its provider. The coroutines can outlast the pane: they take a guarded pointer before
 * the first wait and test it before they show a result. The tile, row and section helpers return
 * widgets without a parent, which the layout they are put in adopts.
 */
#include "screen/page/desktop_profile_settings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "components/display/zorva_card.h"
#include "components/display/zorva_list_item.h"
#include "components/selection/zorva_selector.h"
#include "components/selection/zorva_switch.h"
#include "core/auto_start/auto_start_notifier.h"
#include "core/error/failure.h"
#include "core/localization/locale_names.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/profile/profile_services.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/app_icon/presentation/app_icon_bottom_sheet.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/offline_map/presentation/ui/icon_options_widget.h"
#include "feature/offline_map/presentation/ui/theme_picture.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_box_decoration.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "screen/page/desktop_map_theme_section.h"

namespace zorva {

namespace {

// The order in which the selector offers the languages. A locale that is not listed here cannot be
// chosen in this pane.
const AppLocale kLocaleOrder[] = {AppLocale::zhHans, AppLocale::en, AppLocale::ru, AppLocale::zhHant};

// The icon tile's picture: the same asset the compact appearance page shows,
// so a name never stands beside another icon's colours.
class AppIconPreview : public QWidget {
 public:
  // The picture is loaded once here, so a repaint only draws it.
  AppIconPreview(const QString& asset, QWidget* parent)
      : QWidget(parent), picture_(themeAssetPixmap(asset)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    // Clipped by the card's radius, like the map previews.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(card, s.surfaceSubtle);
    // Centres a 60 by 60 icon. In a preview 140 wide and 88 high its corner lies at 70 - 30 = 40
    // and 44 - 30 = 14.
    const QRectF icon(width() / 2.0 - 30, height() / 2.0 - 30, 60, 60);
    // The hairline keeps the white icon's edge visible on the light surface.
    paintThemePicture(p, picture_, icon, 12, true, s.surfaceSubtle, s.border, 1);
  }

 private:
  QPixmap picture_;
};

}  // namespace

// One picture tile: a card with the preview, the outline when selected, the
// label below.
QWidget* makeAppearanceOption(const QString& label, bool selected, std::function<void()> onTap, QWidget* preview,
                              const QString& key, QWidget* self) {
  // The new tile has no parent yet, so the theme is looked up through self, which is used for
  // nothing else.
  const auto& s = ui::ZorvaSemanticThemeData::of(self);
  auto* tile = new QWidget();
  tile->setObjectName(key);
  tile->setAccessibleName(label);
  tile->setProperty("selected", selected);
  auto* column = new QVBoxLayout(tile);
  // The margin of 4 is the room the selection outline needs around the card. Unselected tiles keep
  // it too, so a tile does not change size when it is chosen.
  column->setContentsMargins(4, 4, 4, 0);
  column->setSpacing(8);
  ui::ZorvaCardParams cp;
  cp.child = preview;
  cp.onTap = std::move(onTap);
  cp.selected = selected;
  cp.semanticLabel = label;
  cp.height = 90;
  // The preview stays inside the border, so every tile shows its frame.
  cp.padding = ui::ZorvaInsets::all(1);
  ui::ZorvaBoxDecoration d;
  d.color = s.surface;
  d.borderColor = s.border;
  d.borderWidth = 1;
  d.radius = 12;
  cp.decoration = d;
  auto* card = new ui::ZorvaCard(std::move(cp));
  card->setObjectName(key + "_card");
  card->setAccessibleName(label);
  if (selected) {
    // The outline sits 4 outside the card and takes no input.
    class Outline : public QWidget {
     public:
      // A sibling of the card and not its child, since a child would be clipped to the card and
      // could not reach 4 beyond it.
      explicit Outline(QWidget* card) : QWidget(card->parentWidget()), card_(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card->installEventFilter(this);
      }

     protected:
      // Follows the card's geometry from the outside. A card at (4, 4) sized 140 by 90 gives an
      // outline at (0, 0) sized 148 by 98, which just fits the tile's margins.
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) {
          setGeometry(card_->geometry().adjusted(-4, -4, 4, 4));
          raise();
        }
        // False lets the event go on to the card, which still needs it.
        return false;
      }
      void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::ZorvaSemanticThemeData::of(this).textSecondary, 1.5));
        // The inset is half the pen's width of 1.5, so the stroke is not cut off at the widget's
        // edge. The radius of 16 is the card's 12 plus the gap of 4, which keeps the two curves
        // parallel.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 16, 16);
      }

     private:
      QWidget* card_;
    };
    // The card must enter the column first: that makes the tile its parent, and the outline takes
    // its own parent from the card. In the other order the outline would have no parent and become
    // a window of its own.
    column->addWidget(card);
    new Outline(card);
  } else {
    column->addWidget(card);
  }
  auto* text = profileLabel(label, textOf(self).body, s.textPrimary, tile);
  text->setAlignment(Qt::AlignHCenter);
  column->addWidget(text);
  return tile;
}

QWidget* makeOptionSection(const QString& title, QWidget* content, QWidget* self) {
  const auto& s = ui::ZorvaSemanticThemeData::of(self);
  class Section : public QWidget {
   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      // A separator one pixel high along the bottom edge; the column's bottom margin of 16 keeps
      // the content clear of it.
      p.fillRect(QRect(0, height() - 1, width(), 1), ui::ZorvaSemanticThemeData::of(this).border);
    }
  };
  auto* section = new Section();
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 8, 0, 16);
  column->setSpacing(12);
  column->addWidget(profileLabel(title, sizedStyle(textOf(self).subtitle, 14, 18), s.textPrimary));
  column->addWidget(content);
  return section;
}

QWidget* makeOptionRow(const QList<QWidget*>& tiles) {
  auto* row = new QWidget();
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(20);
  // Without tiles the layout would give the row no height, so a fixed one holds its place.
  if (tiles.isEmpty()) row->setFixedHeight(118);
  // Equal stretch shares the width evenly: three tiles in a row 460 wide lose 40 to the two gaps
  // and get 140 each. The top alignment keeps each tile at its own height.
  for (auto* t : tiles) layout->addWidget(t, 1, Qt::AlignTop);
  return row;
}

DesktopProfileSettings::DesktopProfileSettings(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("desktop_profile_settings");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Comes after the layout is installed, because build() adds its column through layout().
  requestBuild();
}

void DesktopProfileSettings::build() {
  // The providers are all watched here, before any branch, so the pane follows each of them
  // whichever rows it ends up showing.
  const auto t = watch(translationsProvider);
  const bool splitAvailable = watch(splitTunnelingAvailableProvider);
  const auto language = watch(languageSettingsStateProvider);
  const auto autoStart = watch(autoStartNotifierProvider);
  const bool storedStartOnBoot = watch(Preferences::startOnBoot);
  const QString iconTheme = watch(Preferences::appIconTheme);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  QPointer<DesktopProfileSettings> self(this);

  auto pane = makePaneColumn(nullptr, "desktop_profile_settings_body");
  auto* column = pane.column;
  column->addWidget(profileLabel(t->pages().profile().settings().preferences().title(), sizedStyle(text.heading1, 28, 32),
                                 s.textPrimary));

  if (splitAvailable) {
    Router* r = router_;
    auto* arrow = new SvgImage(assets::svg::rightArrow, QSizeF(20, 20), s.textPrimary);
    column->addWidget(profileListRow(
        t->pages().desktopProfile().splitTunneling(), t->pages().desktopProfile().splitTunnelingDescription(),
        [r] {
          startTask("desktop_profile_settings: SplitTunnelingRoute{}.push(*r)",
                    SplitTunnelingRoute{}.push(*r));
        },
        "desktop_profile_split_tunneling_row", pane.body, arrow));
  }

  ui::ZorvaSelectorParams<AppLocale> sp;
  for (auto l : kLocaleOrder) sp.options.append({l, localeName(l), true});
  sp.value = language.currentLocale;
  // The selector is disabled while a language change runs, so a second one cannot be started from
  // here in the meantime.
  sp.enabled = !language.isChangingLocale;
  sp.width = 229;
  sp.semanticLabel = t->pages().profile().settings().preferences().items().languageSettings();
  // The locale arrives by reference, but saveLocale() takes it by value: the coroutine may still
  // run after the selector's argument is gone.
  sp.onChanged = [self](const AppLocale& l) {
    if (self) startTask("desktop_profile_settings: saveLocale", self->saveLocale(l));
  };
  auto* selector = new ui::ZorvaSelector<AppLocale>(sp);
  selector->setObjectName("desktop_profile_language_selector");
  selector->setFixedWidth(229);
  // The empty handler leaves the row itself inert; only the selector inside it reacts. The auto
  // start row works the same way.
  column->addWidget(profileListRow(t->pages().profile().settings().preferences().items().languageSettings(),
                                   t->pages().desktopProfile().languageDescription(), {},
                                   "desktop_profile_language_row", pane.body, selector));

  // A new section is made on each build, so what the old one held in its own fields does not carry
  // over.
  column->addWidget(new DesktopMapThemeSection(container(), t->pages().profile().appearance().mapTheme(), pane.body));

  QList<QWidget*> icons;
  for (const auto& entry : getAppearanceIconData(*t)) {
    // Copied out because the entry belongs to a list that lives only as long as this loop, while
    // the tap handler lives as long as the tile.
    const LineType lt = entry.lineType;
    icons.append(makeAppearanceOption(
        entry.label, iconTheme == appIconThemeValueFor(lt),
        [self, lt] {
          if (self) startTask("desktop_profile_settings: selectAppIcon", self->selectAppIcon(lt));
        },
        new AppIconPreview(entry.image, nullptr), "desktop_app_icon_" + appIconThemeValueFor(lt), this));
  }
  column->addWidget(makeOptionSection(t->pages().profile().appearance().appIcon(), makeOptionRow(icons), this));

  ui::ZorvaSwitchParams sw;
  // Until the notifier has a value the stored preference stands in for it. With a stored true and
  // a notifier still loading, the switch shows on and has no change handler.
  sw.value = autoStart.hasValue() ? *autoStart.valueOrNull() : storedStartOnBoot;
  sw.semanticLabel = t->pages().profile().settings().preferences().items().autoStart();
  if (!autoStart.isLoading()) {
    ProviderContainer* c = &container();
    sw.onChanged = [c](bool on) {
      auto notifier = c->read(autoStartNotifierProvider.notifier());
      if (on)
        startTask("desktop_profile_settings: enable",
                  notifier->enable());  // not awaited; the switch follows the provider
      else
        startTask("desktop_profile_settings: disable", notifier->disable());
    };
  }
  auto* toggle = new ui::ZorvaSwitch(sw);
  toggle->setObjectName("desktop_profile_auto_start_switch");
  // Still readable because sw was passed to the switch without being moved from; the label was set
  // above, so the optional is not empty.
  toggle->setAccessibleName(*sw.semanticLabel);
  column->addWidget(profileListRow(t->pages().profile().settings().preferences().items().autoStart(),
                                   t->pages().desktopProfile().launchAtStartupDescription(), {},
                                   "desktop_profile_auto_start_row", pane.body, toggle));
  column->addStretch(1);

  // The old column is hidden and detached before the new one goes in, so the two never share the
  // layout. Its deletion waits for the event loop.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = pane.scroll;
  layout()->addWidget(pane.scroll);
}

QCoro::Task<> DesktopProfileSettings::saveLocale(AppLocale locale) {
  QPointer<DesktopProfileSettings> self(this);
  // Taken before the wait, because container() may not be called on a pane that has been destroyed
  // in the meantime.
  ProviderContainer* c = &container();
  auto controller = c->read(languageSettingsControllerProvider);
  // The choice has to be set on the controller first, since handleSave() is given no locale.
  controller->selectLocale(locale);
  const auto result = co_await controller->handleSave();
  // Closing the pane does not stop the save; it only drops the failure toast.
  if (!self) co_return;
  if (const auto failure = result.failureOrNull()) showFailureToast(*failure, *c->read(translationsProvider));
}

QCoro::Task<> DesktopProfileSettings::selectAppIcon(LineType type) {
  QPointer<DesktopProfileSettings> self(this);
  ProviderContainer* c = &container();
  // Tapping the tile already in use ends here, with no access check and no toast.
  if (c->read(Preferences::appIconTheme) == appIconThemeValueFor(type)) co_return;
  auto service = c->read(appIconServiceProvider);
  const auto user = c->read(userControllerProvider);
  // Copies the user, or passes none while no user value is available; canUseIcon() has to decide
  // for both cases.
  const std::optional<UserModel> current =
      user.valueOrNull() ? std::optional<UserModel>(*user.valueOrNull()) : std::nullopt;
  const auto t = c->read(translationsProvider);
  // A refusal opens the upgrade sheet and ends the change before apply() is called, so the current
  // icon stays.
  if (!service->canUseIcon(current, type)) {
    showAppIconUpgradeSheet(this, *c, type, false);
    co_return;
  }
  // The result is kept in a flag so that the check of self below comes before either toast. Only
  // ChannelCallFailed is turned into a message; another exception leaves through the task.
  bool failed = false;
  try {
    co_await service->apply(type);
  } catch (const ChannelCallFailed&) {
    failed = true;
  }
  if (!self) co_return;
  // The standard icon has its own pair of messages; the other icons share a second pair. Both use
  // the translations read before the wait.
  const bool standard = type == LineType::standard;
  if (failed) {
    showErrorToast(standard ? t->pages().profile().appearance().toast().fail() : t->pages().appIcon().changeFailed(),
                   self);
    co_return;
  }
  showSuccessToast(standard ? t->pages().profile().appearance().toast().success() : t->pages().appIcon().changeSuccess(),
                   self);
}

}  // namespace zorva
