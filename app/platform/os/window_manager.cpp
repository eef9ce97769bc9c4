/*
 * Drives one QWidget for the shell and turns its Qt events into listener calls through an event
 * filter. The widget is held by a QPointer and not owned: once it is deleted, commands leave it
 * alone and queries return false or empty bounds. Close prevention ties both halves together,
 * since eventFilter stops a close while it is on and destroy has to switch it off first. Listeners
 * are plain pointers, so each has to be removed before it dies.
 */
#include "platform/os/window_manager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <stdexcept>

namespace zorva {
namespace {

class WidgetWindowManager : public QObject, public WindowManager {
 public:
  WidgetWindowManager(QWidget* window, std::function<void()> endLoop)
      : window_(window), endLoop_(std::move(endLoop)) {
    window_->installEventFilter(this);
  }
  ~WidgetWindowManager() override {
    if (window_) window_->removeEventFilter(this);
  }

  void show() override {
    if (!window_) return;
    // Clears only the minimised flag, so a window that was maximised before comes back maximised.
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
  }
  void focus() override {
    if (window_) window_->setFocus(Qt::ActiveWindowFocusReason);
  }
  void hide() override {
    if (window_) window_->hide();
  }
  bool isVisible() const override { return window_ && window_->isVisible(); }
  bool isFocused() const override { return window_ && window_->isActiveWindow(); }
  bool isMaximized() const override { return window_ && window_->isMaximized(); }
  bool isFullScreen() const override { return window_ && window_->isFullScreen(); }
  bool isMinimized() const override { return window_ && window_->isMinimized(); }
  WindowBounds bounds() const override {
    if (!window_) return {};
    // geometry leaves out the window frame, as setGeometry does, so bounds read here can be handed
    // back to setBounds without a shift.
    const QRect g = window_->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
  }
  void setBounds(const WindowBounds& b) override {
    if (window_) window_->setGeometry(qRound(b.left), qRound(b.top), qRound(b.width), qRound(b.height));
  }
  void setResizable(bool resizable) override {
    if (!window_) return;
    if (resizable) {
      // setFixedSize sets the minimum and the maximum to the same size, so both limits have to be
      // opened again.
      window_->setMinimumSize(0, 0);
      window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
      window_->setFixedSize(window_->size());
    }
  }
  void setPreventClose(bool prevent) override { preventClose_ = prevent; }
  bool isPreventClose() const override { return preventClose_; }
  void prepareToShow() override {
    if (!window_) return;
    window_->setWindowState(Qt::WindowNoState);
  }
  void destroy() override {
    // With prevention still on, eventFilter would ignore the close and the window would stay. The
    // loop is ended even when the widget is already gone.
    preventClose_ = false;
    if (window_) window_->close();
    if (endLoop_) endLoop_();
  }
  std::vector<WorkArea> workAreas() const override {
    std::vector<WorkArea> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
      QRect r = screen->availableGeometry();
      // Falls back to the whole screen when no available area is reported.
      if (r.isEmpty()) r = screen->geometry();
      // The last two values are the far edges, added up because QRect::right() is one less: x 0
      // and width 1920 give 1920, not 1919.
      areas.push_back({double(r.x()), double(r.y()), double(r.x() + r.width()), double(r.y() + r.height())});
    }
    return areas;
  }
  void addListener(WindowListener* listener) override {
    // A listener added twice is kept once, so it hears each event once.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
      listeners_.push_back(listener);
  }
  void removeListener(WindowListener* listener) override {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Move:
        notify(&WindowListener::onWindowMove);
        break;
      case QEvent::Resize:
        notify(&WindowListener::onWindowResize);
        break;
      case QEvent::WindowStateChange: {
        const Qt::WindowStates now = window_->windowState();
        // Comparing old and new flags reports only the entry into a state. Minimising a maximised
        // window whose maximised flag stays set calls onWindowMinimize alone.
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
          notify(&WindowListener::onWindowMinimize);
        if ((now & Qt::WindowFullScreen) && !(before & Qt::WindowFullScreen))
          notify(&WindowListener::onWindowEnterFullScreen);
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
          notify(&WindowListener::onWindowMaximize);
        break;
      }
      case QEvent::Close:
        if (preventClose_) {
          // Ignoring the event keeps the window open; returning true keeps the widget's own close
          // handling from seeing it.
          event->ignore();
          notify(&WindowListener::onWindowClose);
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A listener that another one removes during the round still gets this call, so it has to live
  // until the round ends.
  void notify(void (WindowListener::*call)()) {
    const auto listeners = listeners_;  // a listener may remove itself
    for (WindowListener* l : listeners) (l->*call)();
  }

  QPointer<QWidget> window_;
  std::function<void()> endLoop_;
  bool preventClose_ = false;
  std::vector<WindowListener*> listeners_;
};

}  // namespace

std::shared_ptr<WindowManager> makeWidgetWindowManager(QWidget* window, std::function<void()> endLoop) {
  // The constructor uses the pointer without a test of its own.
  if (!window) throw std::invalid_argument("no window to manage");
  return std::make_shared<WidgetWindowManager>(window, std::move(endLoop));
}

const Provider<std::shared_ptr<WindowManager>> windowManagerProvider(
    "windowManagerProvider", [](Ref) -> std::shared_ptr<WindowManager> {
      throw std::runtime_error("the runner's window is not available");
    });

}  // namespace zorva
