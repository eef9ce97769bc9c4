#pragma once
// One row of the notification page: the content in the interface language,
// the creation time with the time of day, and the unread dot.
#include <QWidget>
#include <functional>

#include "feature/notification/data/model/notification_model.h"
#include "i18n/app_locale.h"

namespace zorva {

class QeltListItemWarp;

struct NotificationListTileParams {
  NotificationModel notification;
  AppLocale locale = AppLocale::en;
  // None for the skeleton's rows.
  std::function<void(const NotificationModel&)> onTap;
};

class NotificationListTile : public QWidget {
 public:
  explicit NotificationListTile(NotificationListTileParams params, QWidget* parent = nullptr);
  const NotificationModel& notification() const { return p_.notification; }
  QeltListItemWarp* row() const { return row_; }
  bool showsUnreadDot() const;
  QString title() const;

 private:
  NotificationListTileParams p_;
  QeltListItemWarp* row_;
};

}  // namespace zorva
