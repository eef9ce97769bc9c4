#include <QCoreApplication>
#include <QMessageBox>

#include "app_entry.h"
#include "bootstrap/bootstrap.h"
#include "bootstrap/program_root_view.h"
#include "core/app_info/build_settings.h"
#include "core/logger/error_hooks.h"
#include "platform/async/detached_task.h"
#include "platform/ui/platform_animation_setting.h"

namespace zorva {
namespace {

QCoro::Task<> start(EngineHost* host, Environment environment) {
  Bootstrap::Hooks hooks;
  hooks.makeRootView = programRootView;
  hooks.installErrorHooks = installErrorHooks;
  try {
    co_await Bootstrap::lazyBootstrap(*host, environment, std::move(hooks));
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Logger::logPlatformDispatcherError(error);
    // No window would ever appear: say why and end with an error code.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen") {
      // The error's text may quote a server or a file: shown as typed.
      QMessageBox box(QMessageBox::Critical, "ZorvaVPN",
                      "ZorvaVPN could not start:\n" + exceptionText(error));
      box.setTextFormat(Qt::PlainText);
      box.exec();
    }
    // Queued: the event loop may not be running yet.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
  }
}

}  // namespace

// Links among the command-line arguments reach the deep-link service.
void appMain(EngineHost& host) {
  // The desktop's "animations off" setting stands for reduced motion; its
  // reader starts a worker thread and a settings tool: after the first frame.
  host.afterFirstFrame([] { followPlatformAnimationSetting(QCoreApplication::instance()); });
  startTask("main: start", start(&host, environmentFromString(BuildSettings::environment())));
}

void appShutdown(EngineHost& host) {
  host.mountRootView(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Bootstrap::shutdown();
}

}  // namespace zorva
