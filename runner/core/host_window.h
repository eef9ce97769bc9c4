#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app_entry.h"
#include "platform/channel/method_channel.h"

namespace zorva::runner {

class AppIconChannelHandler;
class ApkInstallChannelHandler;

// The program's one top-level window: it hosts the application's root view,
// serves the runner's channels and wakes up when a later start hands off.
class HostWindow : public QWidget, public EngineHost {
  Q_OBJECT

 public:
  using AppEntry = std::function<void(EngineHost&)>;

  explicit HostWindow(QStringList arguments, QWidget* parent = nullptr);
  ~HostWindow() override;

  // Sizes the window (1024 by 720 logical pixels at 10, 10, scaled with the
  // screen), installs the channels, runs the application's entry and shows
  // the window as soon as the entry returns: before the event loop runs, so
  // before anything the entry queued, with the entry's first view laid out.
  // Its icon follows the first frame. False when the entry fails (the window
  // then stays hidden).
  bool create(const AppEntry& entry);

  // Restores a minimised window, shows a hidden one (closed to the tray),
  // raises it and takes the foreground.
  void activate() override;

  // The arguments of a later start: wake up and pass them to the app.
  void receiveHandOff(const QStringList& arguments);

  // EngineHost
  void mountRootView(QWidget* view) override;
  QStringList arguments() const override { return arguments_; }
  QWidget* hostWindow() override { return this; }
  channel::MethodChannelRegistry& channels() override { return channels_; }
  void setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) override;
  void afterFirstFrame(std::function<void()> then) override;

  QWidget* rootView() const { return rootView_; }

 signals:
  // Emitted once, when the window first becomes visible.
  void firstShown();
  // Emitted once, when the first frame is on screen (or, for a window that is
  // never exposed, once the wait for it has run out).
  void firstFrameShown();

 protected:
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFirstFrame();
  void finishFirstFrame();

  QStringList arguments_;
  channel::MethodChannelRegistry channels_;
  std::unique_ptr<AppIconChannelHandler> appIcon_;
  std::unique_ptr<ApkInstallChannelHandler> apkInstall_;
  QPointer<QWidget> rootView_;
  std::function<void(const QStringList&)> launchHandler_;
  QList<QStringList> pendingLaunches_;
  std::vector<std::function<void()>> afterFirstFrame_;
  bool shownOnce_ = false;
  bool activateWhenShown_ = false;
  bool frameShown_ = false;
};

}  // namespace zorva::runner
