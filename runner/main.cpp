#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "app_entry.h"
#include "core/host_window.h"
#include "core/instance_hand_off.h"
#include "core/instance_lock.h"
#include "core/launch_arguments.h"
#include "core/process_setup.h"
#include "core/runner_names.h"

using namespace zorva::runner;

int main(int argc, char** argv) {
  const LaunchArguments launch =
      launchArguments(argc > 0 ? argv[0] : kWindowTitle, processArguments(argc, argv), kUrlScheme);
  const QStringList& arguments = launch.app;
  ToolkitArgv toolkit(launch.toolkit);

  InstanceLock lock;
  switch (lock.acquire()) {
    case InstanceLock::Result::Failed:
      return kExitFailure;
    case InstanceLock::Result::AlreadyRunning: {
      // Wake the running instance and give it this start's arguments (a deep
      // link among them); nothing is shown here.
      QCoreApplication core(toolkit.argc(), toolkit.argv());
      wakeRunningInstanceWindow();
      handOffToRunningInstance(QString::fromStdString(handOffServerName()), arguments);
      return kExitOk;
    }
    case InstanceLock::Result::Acquired:
      break;
  }

  limitAllocatorArenas();
  attachConsole();
  ComApartment com;
  QApplication application(toolkit.argc(), toolkit.argv());

  // Listening before the window exists: a start in between waits in the
  // queue and reaches the app once it runs.
  HandOffServer handOff;
  handOff.listen(QString::fromStdString(handOffServerName()));

  HostWindow window(arguments);
  QObject::connect(&handOff, &HandOffServer::handOffReceived, &window, &HostWindow::receiveHandOff);
  if (!window.create(&zorva::appMain)) return kExitFailure;
  const int code = application.exec();
  zorva::appShutdown(window);
  return code == 0 ? kExitOk : code;
}
