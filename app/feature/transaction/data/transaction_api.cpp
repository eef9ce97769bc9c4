/*
 * Fetches the user's transactions over HTTP, one page at a time or singly by id, and decodes the
 * JSON answers into DTOs.
 */
#include "feature/transaction/data/transaction_api.h"

#include "core/data/json_reading.h"
#include "core/data/json_request.h"
#include "core/network/http_client_provider.h"

namespace zorva {

QCoro::Task<PageDto<TransactionDto>> TransactionApi::listTransactionsByUser(PaginationRequest request) {
  // The local copy lives in the coroutine frame and keeps the client alive during the await, even
  // if this object is destroyed.
  auto client = client_;
  const QString path =
      QStringLiteral("/api/v1/private/transactions?page=%1&size=%2").arg(request.page).arg(request.size);
  const auto response = co_await client->fetch(jsonRequest("GET", path));
  // The requested size goes along to the page reader, as the response alone is not its only input.
  co_return co_await readJsonPage<TransactionDto>(response, request.size,
                                                  PageDto<TransactionDto>::objectReader(TransactionDto::fromJson));
}

QCoro::Task<TransactionDto> TransactionApi::getTransactionById(std::int64_t id) {
  auto client = client_;
  const auto response =
      co_await client->fetch(jsonRequest("GET", "/api/v1/private/transactions/" + QString::number(id)));
  co_return co_await readJson<TransactionDto>(response, TransactionDto::fromJson);
}

const Provider<std::shared_ptr<TransactionApi>> transactionApiProvider("transactionApiProvider", [](Ref ref) {
  return std::make_shared<TransactionApi>(ref.watch(httpClientProvider));
});

}  // namespace zorva
