/*
 * Builds the settings page as one column of rows inside a snap scroll view. The constructor sets
 * up only an empty layout and asks for a build; build() then makes the whole content from the
 * watched providers and puts it in place of the previous content. The switches write to their
 * notifiers and keep no setting here, so what a row shows comes from the provider values at the
 * next build.
 */
#include "screen/page/profile_setting_page.h"

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/selection/zorva_switch.h"
#include "core/auto_start/auto_start_notifier.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

ProfileSettingPage::ProfileSettingPage(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("profile_setting_page");
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void ProfileSettingPage::build() {
  const auto t = watch(translationsProvider);
  // The clock is read, not watched: the rows only need the object, so it gives no reason to build
  // again.
  Clock& taps = *container().read(userViewsClockProvider);
  const auto canVibrate = watch(canVibrateProvider);
  const bool haptic = watch(hapticServiceProvider);
  const auto autoStart = watch(autoStartNotifierProvider);
  const bool storedStartOnBoot = watch(Preferences::startOnBoot);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(pal);
  const auto& items = t->pages().profile().settings().preferences().items();
  // The row callbacks run long after build() has returned, so they capture these pointers by
  // value. Router and container must outlive the rows.
  Router* r = router_;
  ProviderContainer* c = &container();

  auto* rows = new QWidget();
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 12, 0, 0);
  column->setSpacing(0);
  // Refilled in step with the rows; without the clear, a second build would list every title
  // twice.
  titles_.clear();
  auto chevron = [] { return new SvgImage(assets::svg::arrowRight, QSizeF(20, 20)); };
  // Captures locals by reference, so it may only be called within build(). The row itself gets an
  // empty tap callback; changes arrive through the switch, named for example
  // "profile_setting_vibration_switch".
  auto addSwitch = [&](const QString& title, bool value, std::function<void(bool)> onChanged, const char* key) {
    ui::ZorvaSwitchParams sp;
    sp.value = value;
    sp.onChanged = std::move(onChanged);
    sp.semanticLabel = title;
    auto* sw = new ui::ZorvaSwitch(sp);
    sw->setObjectName(QByteArray(key) + "_switch");
    sw->setAccessibleName(title);
    column->addWidget(new ProfileTapRow(title, sw, {}, key, taps, rows));
    titles_ << title;
  };
  column->addWidget(new ProfileTapRow(
      items.languageSettings(), chevron(),
      [r] {
        startTask("profile_setting_page: LanguageSettingsRoute{}.push(*", LanguageSettingsRoute{}.push(*r));
      },
      "profile_setting_language", taps, rows));
  titles_ << items.languageSettings();
  column->addWidget(new ProfileTapRow(
      items.appearance(), chevron(),
      [r] { startTask("profile_setting_page: AppearanceRoute{}.push(*r)", AppearanceRoute{}.push(*r)); },
      "profile_setting_appearance", taps, rows));
  titles_ << items.appearance();
  // While the answer is pending or failed there is no value and the row is left out; a later build
  // adds it.
  if (canVibrate.valueOrNull() && *canVibrate.valueOrNull()) {
    addSwitch(
        items.vibration(), haptic,
        [c](bool on) {
          startTask("profile_setting_page: read",
                    c->read(hapticServiceProvider.notifier())->updatePreference(on));
        },
        "profile_setting_vibration");
  }
  // Until the notifier has a value, the stored preference stands in: stored true shows on, and a
  // later false from the notifier turns it off.
  const bool startValue = autoStart.hasValue() ? *autoStart.valueOrNull() : storedStartOnBoot;
  addSwitch(items.autoStart(), startValue, [c](bool on) {
    auto notifier = c->read(autoStartNotifierProvider.notifier());
    if (on)
      startTask("profile_setting_page: enable", notifier->enable());  // not awaited
    else
      startTask("profile_setting_page: disable", notifier->disable());
  }, "profile_setting_auto_start");
  column->addStretch(1);

  QeltSnapScrollViewParams sp;
  sp.title = t->pages().profile().settings().preferences().title();
  sp.children = {rows};
  // Without history, as when the page was reached by go() rather than push(), back leads to the
  // profile tab.
  sp.onBack = [r] {
    if (r->canPop())
      r->pop();
    else
      ProfileRoute{}.go(*r);
  };
  auto* scroll = new QeltSnapScrollView(std::move(sp));
  scroll->setObjectName("profile_setting_scroll");
  // The old content is deleted later, not at once, because a switch inside it may have caused this
  // build and still be running its handler. Removing the parent also takes it out of the layout.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = scroll;
  layout()->addWidget(scroll);
}

}  // namespace zorva
