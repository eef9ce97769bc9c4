#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "core/app_info/build_settings.h"
#include "core/logger/error_hooks.h"
#include "core/theme/app_theme.h"
#include "platform/time/clock.h"
#include "platform/ui/toast_layer.h"

namespace zorva {
namespace {

// Stands in for the root view until the app shell exists.
QWidget* placeholderRootView(ProviderContainer&) {
  auto* view = new QWidget();
  view->setObjectName("placeholderView");
  auto* layout = new QVBoxLayout(view);
  auto* label = new QLabel("ZorvaVPN", view);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  // Toasts need the application's tokens where their cards are built.
  ui::ZorvaTheme::attach(view, std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(AppLocale::zhHans).qeltLightTheme()));
  ToastLayer::install(view, Clock::system());
  return view;
}

QCoro::Task<> start(EngineHost* host, Environment environment) {
  Bootstrap::Hooks hooks;
  hooks.makeRootView = placeholderRootView;
  hooks.installErrorHooks = installErrorHooks;
  try {
    co_await Bootstrap::lazyBootstrap(*host, environment, std::move(hooks));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Logger::logPlatformDispatcherError(error);
    // No window would ever appear: say why and end with an error code.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen")
      QMessageBox::critical(nullptr, "ZorvaVPN", "ZorvaVPN could not start:\n" + exceptionText(error));
    // Queued: the event loop may not be running yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  }
}

}  // namespace

// Command-line arguments are not read.
void appMain(EngineHost& host) { start(&host, environmentFromString(BuildSettings::environment())); }

}  // namespace zorva
