#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "feature/notification/data/dtos/notification_dto.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The notification endpoints. Throws rest::RestException for a failed
// exchange and std::invalid_argument for an unreadable answer (one bad item
// fails the whole page).
class NotificationApi {
 public:
  explicit NotificationApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~NotificationApi() = default;

  // GET /api/v1/private/notifications?page=&size= (page from 1).
  virtual QCoro::Task<PageDto<NotificationDto>> getUserNotifications(int page, int size);
  // The answer body is ignored.
  virtual QCoro::Task<> markAllNotificationsAsRead();
  // An answer without a body is a failure.
  virtual QCoro::Task<NotificationDto> markNotificationAsRead(std::int64_t id);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

// Auto-disposed; a new HTTP client gives a new API object.
extern const Provider<std::shared_ptr<NotificationApi>> notificationApiProvider;

}  // namespace zorva
