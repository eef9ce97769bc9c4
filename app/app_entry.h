#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

#if defined(_WIN32)
#if defined(ZORVA_APP_BUILDING)
#define ZORVA_APP_API __declspec(dllexport)
#else
#define ZORVA_APP_API __declspec(dllimport)
#endif
#else
#define ZORVA_APP_API __attribute__((visibility("default")))
#endif

namespace zorva {

namespace channel {
class MethodChannelRegistry;
}

// What the runner's window offers the application code.
class ZORVA_APP_API EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Shows the application's root view in the window's content area.
  virtual void mountRootView(QWidget* view) = 0;

  // The program's command-line arguments without the program path, in order.
  virtual QStringList arguments() const { return {}; }

  // The messenger on which the runner serves its channels (the app-icon
  // channel among them).
  virtual channel::MethodChannelRegistry& channels();

  // The program's top-level window, or none (tools and tests without one).
  virtual QWidget* hostWindow() { return nullptr; }

  // Restores a minimised window, shows a hidden one and brings it forward.
  virtual void activate() {}

  // Receives the arguments of every later start of the program (which only
  // wakes this instance); starts that arrived before a handler was set are
  // handed over, in order, as soon as it is.
  virtual void setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) { (void)handler; }

  // Runs `then` on the UI thread once the window's first frame is on screen,
  // so that start-up work does not hold that frame back; at once when the
  // frame is already shown or the host has no window.
  virtual void afterFirstFrame(std::function<void()> then) {
    if (then) then();
  }
};

// The one entry of the application code, called by the runner on the UI
// thread once the window exists.
ZORVA_APP_API void appMain(EngineHost& host);

// Ends the application code while the host still stands, once the event loop
// has returned: the root view first, then the providers it used (they borrow
// the host's channels).
ZORVA_APP_API void appShutdown(EngineHost& host);

}  // namespace zorva
