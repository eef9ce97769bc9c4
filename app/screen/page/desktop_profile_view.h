#pragma once
// The profile area of the wide layout: a navigation column of four
// destinations and the pane of the current one. The view keeps no navigation
// state: each destination is a location, and choosing one goes there (no
// history entry), so the selection always follows the route.
#include <QPointer>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/enum/enum_meta.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

ZORVA_ENUM(DesktopProfileDestination, account, settings, help, about)

QString destinationLocation(DesktopProfileDestination d);

class DesktopProfileNavigation : public ConsumerWidget {
 public:
  static constexpr int kWidth = 169;
  DesktopProfileNavigation(ProviderContainer& container, DesktopProfileDestination selected,
                           std::function<void(DesktopProfileDestination)> onChoose, QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  DesktopProfileDestination selected_;
  std::function<void(DesktopProfileDestination)> onChoose_;
  QPointer<QWidget> content_;
};

// The account pane: avatar with its edit badge, user name, e-mail (masked
// until shown), account deletion. A reload keeps the last user's pane.
class DesktopProfileAccountPane : public ConsumerWidget, public PresLogger<DesktopProfileAccountPane> {
 public:
  DesktopProfileAccountPane(ProviderContainer& container, Router& router, QWidget* parent = nullptr);

  bool emailShown() const { return emailShown_; }
  // The edit badge's action: pick, copy into a folder of our own, edit.
  QCoro::Task<> pickAvatar();
  // For tests: where the last picked image was copied.
  QString lastPreparedPath() const { return lastPreparedPath_; }

 protected:
  void build() override;
  void hideEvent(QHideEvent* e) override;

 private:
  Router* router_;
  bool emailShown_ = false;
  QString lastPreparedPath_;
  QPointer<QWidget> content_;
};

class DesktopProfileView : public QWidget {
 public:
  DesktopProfileView(ProviderContainer& container, Router& router, DesktopProfileDestination destination,
                     QWidget* parent = nullptr);
  DesktopProfileDestination destination() const { return destination_; }
  QWidget* pane() const { return pane_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DesktopProfileDestination destination_;
  QWidget* pane_ = nullptr;
};

}  // namespace zorva
