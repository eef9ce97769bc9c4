#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/os/desktop_window_policy.h"
#include "platform/state/provider.h"

namespace zorva {

// What the window reports to its listeners.
class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void onWindowMove() {}
  virtual void onWindowResize() {}
  virtual void onWindowMaximize() {}
  virtual void onWindowEnterFullScreen() {}
  virtual void onWindowMinimize() {}
  // The close button while close prevention is on; the window stays.
  virtual void onWindowClose() {}
};

// The application's one desktop window as the shell drives it.
class WindowManager {
 public:
  virtual ~WindowManager() = default;

  virtual void show() = 0;  // restores a minimised window, shows it active
  virtual void focus() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
  virtual bool isFocused() const = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isFullScreen() const = 0;
  virtual bool isMinimized() const = 0;
  virtual WindowBounds bounds() const = 0;
  virtual void setBounds(const WindowBounds& bounds) = 0;
  virtual void setResizable(bool resizable) = 0;
  virtual void setPreventClose(bool prevent) = 0;
  virtual bool isPreventClose() const = 0;
  // Normal title bar, not full screen, maximised or minimised, in the task bar.
  virtual void prepareToShow() = 0;
  // Closes the window for good and ends the event loop.
  virtual void destroy() = 0;
  // Each display's visible area, in logical pixels.
  virtual std::vector<WorkArea> workAreas() const = 0;

  virtual void addListener(WindowListener* listener) = 0;
  virtual void removeListener(WindowListener* listener) = 0;
};

// Drives a real top-level widget: its events reach the listeners, a close
// with prevention on is ignored and reported. `endLoop` runs after destroy
// (the application's quit; tests pass their own).
std::shared_ptr<WindowManager> makeWidgetWindowManager(QWidget* window, std::function<void()> endLoop);

// Bound by start-up to the runner's window; without one reading it fails.
extern const Provider<std::shared_ptr<WindowManager>> windowManagerProvider;

}  // namespace zorva
