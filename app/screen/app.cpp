#include "screen/app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "components/modal/zorva_dialog.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/router/deep_link_service.h"
#include "core/router/router_provider.h"
#include "core/theme/app_text_theme.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_preferences.h"
#include "feature/notification/presentation/notification_receiver.h"
#include "foundation/theme/zorva_style.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/time/clock.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/screen_adaptation.h"
#include "platform/ui/toast_layer.h"

namespace zorva {

QString formattingLocaleName(AppLocale locale) { return languageCode(locale); }

App::App(ProviderContainer& container, RootViewHosts hosts, QWidget* parent)
    : ConsumerWidget(container, parent), hosts_(std::move(hosts)) {
  setObjectName("app");
  setWindowTitle("ZorvaVPN");
  // Views that hold no container (haptics, form fields, dialogs opened from a
  // context widget) find this one: in the tree, and for windows of their own.
  setProviderScope(this, &container);
  setDefaultProviderScope(&container);
  ui::ZorvaStyle::install();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Clicks on local notifications open their page on this view's router.
  new NotificationReceiver(container, this, [this](const QString& location) {
    if (!router_) return false;
    startTask("app: push", router_->push(location));
    return true;
  });
  qApp->installEventFilter(this);
  requestBuild();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  bool back = false;
  if (event->type() == QEvent::MouseButtonPress) {
    back = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    back = key->key() == Qt::Key_Back ||
           (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
    // Escape goes back only once no view below the window took it, and
    // never for a sheet or dialog: those decide about Escape themselves.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && watched == window() && router_)
      back = !dynamic_cast<ui::ZorvaDialogRoute*>(router_->topRouteWidget());
  }
  if (!back || !router_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != window()) return false;
  router_->maybePop();
  return true;
}

App::~App() {
  // The router's view is a child of this view; let it go with us.
  router_.reset();
  if (providerScopeOf(nullptr) == &container()) setDefaultProviderScope(nullptr);
}

void App::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  requestBuild();
}

void App::build() {
  ++builds_;
  auto router = watch(routerProvider);
  const AppLocale locale = watch(localePreferencesProvider);
  // Every mode shows the one light theme; watched so a stored mode is read.
  (void)watch(themePreferencesProvider);
  // Keeps the deep-link service alive as long as this view.
  (void)watch(deepLinkServiceProvider);

  const AppTheme theme = AppTheme::forLocale(locale);
  if (themedLocale_ != locale) {
    themedLocale_ = locale;
    ui::ZorvaThemeHost::instance().setTheme(theme.qeltLightTheme());
    QFont font = AppTextTheme::create(theme.fontFamilies()).body.font();
    QApplication::setFont(font);
  }
  const QString formatting = formattingLocaleName(locale);
  QLocale::setDefault(QLocale(formatting));
  DateTimeFormatter::setDefaultLanguage(formatting);

  const QSizeF size = this->size();
  ScreenAdaptation::setCurrent(ScreenAdaptation(size, size, true));

  if (router != router_) mountRouter(std::move(router));
}

void App::mountRouter(std::shared_ptr<Router> router) {
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
    content_ = nullptr;
  }
  router_ = std::move(router);
  if (!router_) return;
  QWidget* routed = router_->view();
  ToastLayer::install(routed, Clock::system());
  QWidget* content = routed;
  for (const auto& wrap :
       {hosts_.updateReminderHost, hosts_.notificationReceiver, hosts_.trayWrapper, hosts_.windowWrapper})
    if (wrap) content = wrap(content);
  content_ = content;
  layout()->addWidget(content_);
}

}  // namespace zorva
