/*
 * Shows the language list with a save button and asks before an unsaved choice is left behind.
 * Rows write to the controller, whose state provider triggers build, so the page holds no choice
 * of its own. The header, the keys, the mouse back button and the edge swipe meet in
 * handleBackIntent, which leaves at once or asks first. Saving goes through the controller, while
 * the loading dialog follows the state's changing flag and not save itself. Coroutines check a
 * QPointer after a wait, as the page can be gone by then.
 */
#include "feature/localization/presentation/language_settings_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "component/profile/profile_page_widgets.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/dialog/qelt_dialog.h"
#include "core/localization/locale_names.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"

namespace zorva {

namespace {

// Display order, independent of the enum's own; a locale not listed here gets no row and cannot be
// chosen on this page.
const AppLocale kRowOrder[] = {AppLocale::zhHans, AppLocale::en, AppLocale::ru, AppLocale::zhHant};

}  // namespace

LanguageSettingsPage::LanguageSettingsPage(ProviderContainer& container, std::function<void()> leave, QWidget* parent)
    : ConsumerWidget(container, parent), leave_(std::move(leave)), gesture_([this] { handleBackIntent(); }) {
  setObjectName("language_settings_page");
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Parented to this page, which deletes it; the gesture it points to is a member of the same
  // page.
  new EdgeBackGestureFilter(this, &gesture_);
  // Each visit starts on the language in use: a choice left unsaved on an
  // earlier visit was discarded with it.
  if (const auto state = container.read(languageSettingsStateProvider);
      state.hasUnsavedChange() && !state.isChangingLocale)
    container.read(languageSettingsControllerProvider)->selectLocale(state.currentLocale);
  // The dialog follows the controller's "changing" flag.
  QPointer<LanguageSettingsPage> self(this);
  // Starts at the flag's present value, so a page opened during a change shows no dialog for it.
  // The listener then acts only on the two edges, false to true and back.
  auto previous = std::make_shared<bool>(container.read(languageSettingsStateProvider).isChangingLocale);
  listen(languageSettingsStateProvider, [self, previous](auto, const auto& next) {
    if (!self) return;
    const bool was = *previous;
    *previous = next.isChangingLocale;
    if (!was && next.isChangingLocale)
      self->showLoadingDialog(self->container().read(translationsProvider)->pages().localization().changingLanguage());
    else if (was && !next.isChangingLocale)
      self->dismissLoadingDialog();
  });
  requestBuild();
}

void LanguageSettingsPage::build() {
  const auto t = watch(translationsProvider);
  const auto state = watch(languageSettingsStateProvider);
  logger().debug(QStringLiteral("build"));
  // The swipe works only while a choice is unsaved, and disabling it here also drops a drag under
  // way.
  gesture_.setEnabled(state.hasUnsavedChange());
  setProperty("zorvaRefusesPop", state.hasUnsavedChange());
  const auto& c = colorsOf(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.white);
  setPalette(pal);
  ProviderContainer* container = &this->container();
  QPointer<LanguageSettingsPage> self(this);

  auto* rows = new QWidget();
  auto* column = new QVBoxLayout(rows);
  column->setContentsMargins(0, 12, 0, 0);
  column->setSpacing(0);
  for (const AppLocale locale : kRowOrder) {
    auto* body = new QWidget();
    auto* line = new QHBoxLayout(body);
    line->setContentsMargins(20, 16, 20, 16);
    line->addWidget(profileLabel(localeName(locale), textOf(this).body, c.textPrimary, body), 1);
    const bool selected = state.selectedLocale == locale;
    auto* radio = new SvgImage(selected ? assets::svg::radioActive : assets::svg::radio, QSizeF(20, 20));
    radio->setObjectName(selected ? "language_radio_active" : "language_radio");
    line->addWidget(radio);
    QeltListItemWarpParams wp;
    wp.child = body;
    wp.padding = ui::ZorvaInsets{0, 0, 0, 0};
    // Captures the container instead of the page, and reads the controller at the tap, so building
    // the rows alone does not create it.
    wp.onTap = [container, locale] { container->read(languageSettingsControllerProvider)->selectLocale(locale); };
    auto* warp = new QeltListItemWarp(wp, rows, *container->read(userViewsClockProvider));
    warp->setObjectName("language_row_" + name(locale));
    warp->setAccessibleName(localeName(locale));
    warp->setProperty("selected", selected);
    column->addWidget(warp);
  }
  column->addStretch(1);

  auto* page = new QWidget();
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  QeltSnapScrollViewParams sp;
  sp.title = t->pages().profile().settings().preferences().items().languageSettings();
  sp.children = {rows};
  sp.onBack = [self] {
    if (self) self->handleBackIntent();
  };
  pageColumn->addWidget(new QeltSnapScrollView(std::move(sp), page), 1);
  QeltButtonParams bp;
  bp.text = t->pages().localization().save();
  bp.size = ButtonSize::large;
  bp.disabled = !state.hasUnsavedChange();
  bp.textStyle = textOf(this).title.withColor(c.textInverse);
  bp.onPressed = [self] {
    if (self) startTask("language_settings_page: save", self->save());
  };
  auto* button = new QeltButton(bp, page);
  button->setObjectName("language_save");
  button->setAccessibleName(bp.text);
  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(16, 8, 16, 16);
  bar->addWidget(button);
  pageColumn->addLayout(bar);

  // A row's tap can be what led to this rebuild, so the old content may still be running its
  // handler: it is hidden and detached at once but deleted only later, from the event loop.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = page;
  layout()->addWidget(page);
}

void LanguageSettingsPage::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
    handleBackIntent();
    return;
  }
  ConsumerWidget::keyPressEvent(e);
}

void LanguageSettingsPage::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::BackButton) {
    handleBackIntent();
    return;
  }
  ConsumerWidget::mouseReleaseEvent(e);
}

void LanguageSettingsPage::handleBackIntent() {
  const auto state = container().read(languageSettingsStateProvider);
  if (!state.hasUnsavedChange()) {
    if (leave_) leave_();
    return;
  }
  // A second back request while the question is open is ignored. The flag is set before the task
  // starts, so that dialogs do not stack.
  if (confirmOpen_) return;
  confirmOpen_ = true;
  startTask("language_settings_page: confirmLeave", confirmLeave());
}

QCoro::Task<> LanguageSettingsPage::confirmLeave() {
  QPointer<LanguageSettingsPage> self(this);
  const bool leave = co_await showConfirmLeaveDialog(this, container());
  if (!self) co_return;
  confirmOpen_ = false;
  // The choice stays in the shared state when leaving; the constructor drops it on the next visit.
  if (leave && leave_) leave_();
}

QCoro::Task<> LanguageSettingsPage::save() {
  QPointer<LanguageSettingsPage> self(this);
  ProviderContainer* c = &container();
  // Checked again because the state may have changed since the button was built.
  if (!c->read(languageSettingsStateProvider).hasUnsavedChange()) co_return;
  auto controller = c->read(languageSettingsControllerProvider);
  const auto result = co_await controller->handleSave();
  if (!self) co_return;
  // Read now: on success these are already the new language's texts.
  const auto t = c->read(translationsProvider);
  if (const auto failure = result.failureOrNull()) {
    logger().error(QStringLiteral("updateLanguage -> result"), failure);
    showFailureToast(*failure, *t);
    co_return;
  }
  // Shown before leaving, since leave_ can take this page away.
  showSuccessToast(t->pages().localization().saveSuccess(), self);
  if (leave_) leave_();
}

void LanguageSettingsPage::showLoadingDialog(const QString& message) {
  if (loadingShown_) return;
  loadingShown_ = true;
  QPointer<LanguageSettingsPage> self(this);
  // The lambda captures nothing: page and text are parameters, which the coroutine frame keeps,
  // whereas captures would die with the temporary closure while the dialog is still open.
  startTask("language_settings_page: loading dialog",
            [](QPointer<LanguageSettingsPage> page, QString text) -> QCoro::Task<> {
              // The qualifier picks the free function over this method of the same name. The flag
              // is cleared after the wait too, which covers a dialog that closed without
              // dismissLoadingDialog.
              co_await zorva::showLoadingDialog(page, page->container(), text);
              if (page) page->loadingShown_ = false;
            }(self, message));
}

void LanguageSettingsPage::dismissLoadingDialog() {
  // Without this guard popRoute would run with no loading dialog of this page to close, as when
  // the page was opened during a change.
  if (!loadingShown_) return;
  if (auto* host = OverlayHost::nearest(this)) host->popRoute();
  loadingShown_ = false;
}

void registerLanguageSettingsPage(RoutePageRegistry& registry) {
  registerPage<LanguageSettingsRoute>(registry, [](const LanguageSettingsRoute&, const PageContext& c) -> QWidget* {
    Router* r = &c.router;
    return new LanguageSettingsPage(c.container, [r] {
      // With nothing to pop, the request to leave does nothing and the page stays.
      if (r->canPop()) r->pop();
    });
  });
}

}  // namespace zorva
