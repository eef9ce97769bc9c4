#pragma once
// What a tap on a notification does in every view: an unread one is marked
// read without waiting (a failure shows the error toast while `context` is
// still shown), then its location, if it has one, is pushed.
#include <functional>

#include <QString>

#include "feature/notification/data/model/notification_model.h"

class QWidget;

namespace zorva {

class ProviderContainer;

using NotificationPush = std::function<void(const QString& location)>;

void activateNotification(ProviderContainer& container, const NotificationModel& notification,
                          QWidget* context, const NotificationPush& push);

// Pushes on the application's router.
NotificationPush routerPush(ProviderContainer& container);

}  // namespace zorva
