/*
 * Sends the notification requests through the shared REST client and turns the answers into typed
 * objects. Each call suspends for the exchange and, where an answer is wanted, again for reading
 * it; errors from either step pass to the caller.
 */
#include "feature/notification/data/source/remote/notification_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<PageDto<NotificationDto>> NotificationApi::getUserNotifications(int page, int size) {
  // The local copy keeps the client alive during the request even if this object is destroyed
  // meanwhile.
  auto client = client_;
  const QString path = QStringLiteral("/api/v1/private/notifications?page=%1&size=%2").arg(page).arg(size);
  const auto response = co_await client->fetch(jsonRequest("GET", path));
  co_return co_await readJsonPage<NotificationDto>(response, size,
                                                   PageDto<NotificationDto>::objectReader(NotificationDto::fromJson));
}

QCoro::Task<> NotificationApi::markAllNotificationsAsRead() {
  auto client = client_;
  co_await client->fetch(jsonRequest("PATCH", "/api/v1/private/notifications"));
}

QCoro::Task<NotificationDto> NotificationApi::markNotificationAsRead(std::int64_t id) {
  auto client = client_;
  const auto response =
      co_await client->fetch(jsonRequest("PATCH", "/api/v1/private/notifications/" + QString::number(id)));
  // The answer is decoded even though the repository discards the result, so an unreadable one
  // counts as a failure and makes the repository roll its local change back.
  co_return co_await readJson<NotificationDto>(response, NotificationDto::fromJson);
}

const Provider<std::shared_ptr<NotificationApi>> notificationApiProvider(
    "notificationApiProvider",
    [](Ref ref) { return std::make_shared<NotificationApi>(ref.watch(httpClientProvider)); },
    Lifetime::autoDispose);

}  // namespace zorva
