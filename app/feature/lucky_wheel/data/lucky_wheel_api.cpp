/*
 * Sends the lucky wheel's requests through the HTTP client and turns the answers into DTOs. The
 * calls follow one path: build the request, wait for fetch, then let readJson apply the DTO's
 * fromJson. A failure at either wait reaches whoever awaits the task.
 */
#include "feature/lucky_wheel/data/lucky_wheel_api.h"

#include <QUrl>

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {
namespace {

// The zone goes into a query string, where a bare plus could be read as a space: "Etc/GMT+5"
// becomes "Etc%2FGMT%2B5". The encoded form is pure ASCII, so Latin-1 reads it without loss.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

QCoro::Task<CheckInSummaryDto> LuckyWheelApi::checkIn(json::OrderedJson body) {
  // A local copy keeps the client alive in the coroutine frame, so the request can finish even if
  // this object is released during the wait. The other calls do the same.
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("POST", "/api/v1/private/checkins", body));
  co_return co_await readJson<CheckInSummaryDto>(response, CheckInSummaryDto::fromJson);
}

QCoro::Task<CheckInSummaryDto> LuckyWheelApi::lottery(json::OrderedJson body) {
  auto client = client_;
  const auto response = co_await client->fetch(jsonRequest("POST", "/api/v1/private/lotteries", body));
  co_return co_await readJson<CheckInSummaryDto>(response, CheckInSummaryDto::fromJson);
}

QCoro::Task<CheckInSummaryDto> LuckyWheelApi::getLotteryBalance(QString tzid) {
  auto client = client_;
  const auto response = co_await client->fetch(
      jsonRequest("GET", "/api/v1/private/users/me/lottery-balance?tzid=" + encoded(tzid)));
  co_return co_await readJson<CheckInSummaryDto>(response, CheckInSummaryDto::fromJson);
}

QCoro::Task<CheckInHistoryDto> LuckyWheelApi::getCheckInHistory(QString tzid) {
  auto client = client_;
  const auto response = co_await client->fetch(
      jsonRequest("GET", "/api/v1/private/users/me/checkins?tzid=" + encoded(tzid) + "&page=1&size=20"));
  co_return co_await readJson<CheckInHistoryDto>(response, CheckInHistoryDto::fromJson);
}

const Provider<std::shared_ptr<LuckyWheelApi>> luckyWheelApiProvider(
    "luckyWheelApiProvider",
    [](Ref ref) { return std::make_shared<LuckyWheelApi>(ref.watch(httpClientProvider)); },
    Lifetime::autoDispose);

}  // namespace zorva
