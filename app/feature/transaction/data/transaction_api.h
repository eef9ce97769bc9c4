#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/data/dtos/page_dto.h"
#include "core/data/dtos/pagination_request.h"
#include "feature/transaction/data/transaction_dto.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// The user's orders. Throws rest::RestException for a failed exchange and
// std::invalid_argument for an unreadable answer.
class TransactionApi {
 public:
  explicit TransactionApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~TransactionApi() = default;
  virtual QCoro::Task<PageDto<TransactionDto>> listTransactionsByUser(PaginationRequest request);
  virtual QCoro::Task<TransactionDto> getTransactionById(std::int64_t id);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

extern const Provider<std::shared_ptr<TransactionApi>> transactionApiProvider;

}  // namespace zorva
