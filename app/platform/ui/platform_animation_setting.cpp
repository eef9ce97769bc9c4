/*
 * Asks on a pool thread whether animations are off and hands the answer to the theme host.
 * Construction and each activation of the application call refresh(), which starts a read unless
 * one is running. The watcher reports back on the follower's own thread, where the result is
 * applied and the next read allowed.
 */
#include "platform/ui/platform_animation_setting.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "foundation/theme/zorva_theme.h"
#include "platform/os/animation_setting.h"

namespace zorva {
namespace {

class AnimationSettingFollower : public QObject {
 public:
  AnimationSettingFollower(std::function<bool()> read, QObject* parent)
      : QObject(parent), read_(std::move(read)) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) refresh();
    });
    refresh();
  }

 private:
  void refresh() {
    // One read at a time; a newer ask while one runs is covered by it.
    if (running_) return;
    running_ = true;
    auto* watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so that a read that finishes at once is not missed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
      running_ = false;
      ui::ZorvaThemeHost::instance().setDisableAnimations(watcher->result());
      watcher->deleteLater();
    });
    // The worker holds its own copy of read_ and does not touch the follower, which may be deleted
    // meanwhile.
    watcher->setFuture(QtConcurrent::run([read = read_] {
      try {
        return read();
      } catch (...) {
        return false;  // an unreadable setting leaves animations on
      }
    }));
  }

  std::function<bool()> read_;
  bool running_ = false;
};

}  // namespace

QObject* followPlatformAnimationSetting(QObject* parent, std::function<bool()> read) {
  return new AnimationSettingFollower(read ? std::move(read) : std::function<bool()>(platformAnimationsOff),
                                      parent);
}

}  // namespace zorva
