/*
 * Routes Qt messages and platform-layer errors into the app's logger.
 */
#include "core/logger/error_hooks.h"

#include <QtGlobal>

#include "core/logger/logger.h"
#include "platform/async/platform_error.h"

namespace zorva {
namespace {
QtMessageHandler previousHandler = nullptr;

void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    // Critical and fatal messages stop here and do not reach the previous handler.
    Logger::logFrameworkError(message, {});
    return;
  }
  if (previousHandler) previousHandler(type, context, message);
}
}  // namespace

void installErrorHooks() {
  QtMessageHandler previous = qInstallMessageHandler(handleQtMessage);
  // On a repeated install Qt returns this same handler; storing it would make the forwarding call
  // itself endlessly.
  if (previous != handleQtMessage) previousHandler = previous;
  setPlatformErrorHook([](std::exception_ptr error) { Logger::logPlatformDispatcherError(error); });
}

}  // namespace zorva
