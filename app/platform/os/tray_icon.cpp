/*
 * Wraps Qt's tray icon and its menu: clicks go out to the registered listeners, and each new item
 * list rebuilds the menu. The icon and menu objects exist even on a desktop without a tray; the
 * icon is just not shown there. After destroy the guarded pointers are null, so later calls on the
 * icon or menu do nothing and the destructor may run destroy again.
 */
#include "platform/os/tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <algorithm>

namespace zorva {
namespace {

class SystemTrayIcon : public TrayIcon {
 public:
  SystemTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
      // Logged once per process: offscreen runs and some Linux desktops.
      static bool told = false;
      if (!told)
        qWarning("No system tray on this desktop; the window is reached by starting the program again");
      told = true;
    }
    icon_ = new QSystemTrayIcon();
    menu_ = new QMenu();
    icon_->setContextMenu(menu_);
    QObject::connect(icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      // Iterates over a copy, because a listener may add or remove listeners while it is being
      // called.
      const auto listeners = listeners_;
      for (TrayListener* l : listeners) {
        if (reason == QSystemTrayIcon::Trigger) l->onTrayIconMouseDown();
        if (reason == QSystemTrayIcon::Context) l->onTrayIconRightMouseDown();
      }
    });
  }
  ~SystemTrayIcon() override { destroy(); }

  void setIcon(const QString& assetPath) override {
    if (!icon_) return;
    icon_->setIcon(QIcon(":/" + assetPath));
    // Asked again at each call, so a tray that appeared after construction gets the icon with the
    // next setIcon.
    if (QSystemTrayIcon::isSystemTrayAvailable()) icon_->show();
  }
  void setContextMenu(std::vector<TrayMenuItem> items) override {
    if (!menu_) return;
    // Also deletes the old actions, which the menu owns, and with them their connections.
    menu_->clear();
    for (TrayMenuItem& item : items) {
      if (item.kind == TrayMenuItem::Kind::separator) {
        menu_->addSeparator();
        continue;
      }
      QAction* action = menu_->addAction(item.label);
      action->setObjectName(item.key);
      action->setEnabled(item.enabled);
      action->setCheckable(item.kind == TrayMenuItem::Kind::checkbox);
      action->setChecked(item.checked);
      // The callback is copied into the connection because the item list is gone when this method
      // returns.
      if (item.action) QObject::connect(action, &QAction::triggered, menu_, [run = item.action] { run(); });
    }
  }
  void popUpContextMenu() override {
    if (menu_) menu_->popup(QCursor::pos());
  }
  void destroy() override {
    if (icon_) icon_->hide();
    // The icon goes first, as it still refers to the menu; it does not own the menu, which
    // therefore needs its own delete.
    delete icon_;
    delete menu_;
  }
  void addListener(TrayListener* l) override {
    // A listener added twice is kept once, so it hears each click once.
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
  }
  void removeListener(TrayListener* l) override { std::erase(listeners_, l); }
  QSystemTrayIcon* systemTrayIcon() const override { return icon_.data(); }

 private:
  QPointer<QSystemTrayIcon> icon_;
  QPointer<QMenu> menu_;
  // Not owned: a listener has to be removed before it is destroyed.
  std::vector<TrayListener*> listeners_;
};

}  // namespace

std::shared_ptr<TrayIcon> makeSystemTrayIcon() { return std::make_shared<SystemTrayIcon>(); }

const Provider<std::shared_ptr<TrayIcon>> trayIconProvider("trayIconProvider",
                                                           [](Ref) { return makeSystemTrayIcon(); });

}  // namespace zorva
