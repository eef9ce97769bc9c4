#include "host_window.h"

#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>

#include "apk_install_channel_handler.h"
#include "app_icon_channel_handler.h"
#include "runner_names.h"
#include "shortcut_icons.h"
#include "window_messages.h"

namespace zorva::runner {
namespace {

// How long what waits for the first frame waits for a window that is never
// exposed.
constexpr int kFirstFrameWaitMs = 1000;

}  // namespace

HostWindow::HostWindow(QStringList arguments, QWidget* parent)
    : QWidget(parent), arguments_(std::move(arguments)) {
  setObjectName(QStringLiteral("hostWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

HostWindow::~HostWindow() {
  // The channel goes before the view it might reach.
  appIcon_.reset();
  apkInstall_.reset();
}

bool HostWindow::create(const AppEntry& entry) {
  setWindowTitle(QString::fromLatin1(kWindowTitle));
  // Logical pixels: the toolkit applies the screen's scale (1.5 at 144 dpi).
  move(kWindowX, kWindowY);
  resize(kWindowWidth, kWindowHeight);

  appIcon_ = std::make_unique<AppIconChannelHandler>(
      channels_, *this, &AppIconChannelHandler::builtInIcon,
      [](int iconId) { updateShortcutIcons(iconId, currentProgramPath()); });
  apkInstall_ =
      std::make_unique<ApkInstallChannelHandler>(channels_, ApkInstallChannelHandler::defaultUpdateDir());

  try {
    if (entry) entry(*this);
  } catch (const std::exception&) {
    return false;
  }
  // Shown before the event loop first turns: nothing the entry queued (the
  // secure store's first read loads its backend library, for one) and none of
  // the toolkit's own start in exec() comes before the window.
  showFirstFrame();
  return true;
}

void HostWindow::showFirstFrame() {
  if (shownOnce_) return;
  ensurePolished();
  if (layout()) layout()->activate();
  showNormal();
  if (activateWhenShown_) activate();
  // The first frame is painted while the toolkit handles the window's first
  // exposure; a window that is never exposed (started minimised by the
  // desktop) must not hold back what waits for that frame.
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  QTimer::singleShot(kFirstFrameWaitMs, this, &HostWindow::finishFirstFrame);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    watched->removeEventFilter(this);
    // Queued: the toolkit paints and flushes the frame once this returns.
    QMetaObject::invokeMethod(this, &HostWindow::finishFirstFrame, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void HostWindow::finishFirstFrame() {
  if (frameShown_) return;
  frameShown_ = true;
  const auto waiting = std::move(afterFirstFrame_);
  afterFirstFrame_.clear();
  for (const auto& then : waiting) then();
  // Decoding the icon file loads the image plugins: after the first frame,
  // and behind the start-up work that was waiting for it.
  QTimer::singleShot(0, this, [this] {
    const QIcon classIcon = AppIconChannelHandler::builtInIcon(kIconDefault);
    // An icon the app set meanwhile (through its channel) stays.
    if (!classIcon.isNull() && windowIcon().isNull()) setWindowIcon(classIcon);
  });
  emit firstFrameShown();
}

void HostWindow::afterFirstFrame(std::function<void()> then) {
  if (!then) return;
  if (frameShown_) {
    then();
    return;
  }
  afterFirstFrame_.push_back(std::move(then));
}

void HostWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The native window exists but is not on screen yet: the program file's
  // icon now, the toolkit's own once decoded after the first frame.
  if (!shownOnce_ && windowIcon().isNull()) applyProgramIcon(reinterpret_cast<void*>(winId()));
  applyWindowFrameTheme(reinterpret_cast<void*>(winId()));
  if (!shownOnce_) {
    shownOnce_ = true;
    emit firstShown();
  }
}

void HostWindow::activate() {
  if (!shownOnce_) {
    // Not on screen yet: it comes up on its own, in front.
    activateWhenShown_ = true;
    return;
  }
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
  bringToForeground(reinterpret_cast<void*>(winId()));
}

void HostWindow::receiveHandOff(const QStringList& arguments) {
  activate();
  if (launchHandler_) {
    launchHandler_(arguments);
  } else {
    pendingLaunches_.append(arguments);
  }
}

void HostWindow::setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) {
  launchHandler_ = std::move(handler);
  if (!launchHandler_) return;
  const auto pending = std::move(pendingLaunches_);
  pendingLaunches_.clear();
  for (const QStringList& arguments : pending) launchHandler_(arguments);
}

void HostWindow::mountRootView(QWidget* view) {
  if (view == rootView_) return;
  if (rootView_) {
    layout()->removeWidget(rootView_);
    rootView_->hide();
    rootView_->deleteLater();
  }
  rootView_ = view;
  if (view) {
    layout()->addWidget(view);
    view->show();
  }
}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  switch (classifyNativeMessage(message)) {
    case NativeWindowEvent::Activate:
      activate();
      *result = 0;
      return true;
    case NativeWindowEvent::ThemeChanged:
      applyWindowFrameTheme(reinterpret_cast<void*>(winId()));
      break;
    case NativeWindowEvent::None:
      break;
  }
  return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace zorva::runner
