/*
 * Declares the layers that produce a transfer code: API, repository and service, each holding the
 * one below by shared pointer. The first two report errors by exception, the service by Result.
 * Callers outside the data layer read transferCodeServiceProvider and need no request data of
 * their own.
 */
#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/app_info/app_info_entity.h"
#include "core/error/result.h"
#include "feature/transfer_code/data/transfer_code_records.h"
#include "platform/os/time_zone.h"
#include "platform/rest/rest_client.h"
#include "platform/state/provider.h"

namespace zorva {

// Its own table: the Google Play rows differ from the account-deletion one.
QString resolveTransferCodeDistributionChannel(const AppInfoEntity& appInfo);

class TransferCodeApi {
 public:
  explicit TransferCodeApi(std::shared_ptr<rest::RestClient> client) : client_(std::move(client)) {}
  virtual ~TransferCodeApi() = default;
  // The request is passed by value because a coroutine may still use it after the caller's
  // expression has ended.
  virtual QCoro::Task<GenerateTransferCodeResponseDto> generateTransferCode(
      GenerateTransferCodeRequestDto request);

 private:
  std::shared_ptr<rest::RestClient> client_;
};

// Throws FailureException.
class TransferCodeRepository {
 public:
  virtual ~TransferCodeRepository() = default;
  virtual QCoro::Task<TransferCodeModel> generateTransferCode(GenerateTransferCodeRequestDto request) = 0;
};

// Calls the API and rethrows whatever it throws through the shared repository error conversion.
class TransferCodeRepositoryImpl : public TransferCodeRepository {
 public:
  explicit TransferCodeRepositoryImpl(std::shared_ptr<TransferCodeApi> api) : api_(std::move(api)) {}
  QCoro::Task<TransferCodeModel> generateTransferCode(GenerateTransferCodeRequestDto request) override;

 private:
  std::shared_ptr<TransferCodeApi> api_;
};

// Takes no arguments: the implementation collects the request data itself, and callers check the
// Result instead of catching.
class TransferCodeService {
 public:
  virtual ~TransferCodeService() = default;
  virtual QCoro::Task<Result<TransferCodeModel>> generateTransferCode() = 0;
};

class TransferCodeServiceImpl : public TransferCodeService {
 public:
  TransferCodeServiceImpl(std::shared_ptr<TransferCodeRepository> repository, AppInfoEntity appInfo,
                          TimeZoneLookup timeZone)
      : repository_(std::move(repository)), appInfo_(std::move(appInfo)), timeZone_(std::move(timeZone)) {}
  QCoro::Task<Result<TransferCodeModel>> generateTransferCode() override;

 private:
  std::shared_ptr<TransferCodeRepository> repository_;
  // A copy fixed at construction; newer app info reaches requests only through a new service.
  AppInfoEntity appInfo_;
  // Kept as a lookup, not as a zone name, so that it can be called anew for each request.
  TimeZoneLookup timeZone_;
};

extern const Provider<std::shared_ptr<TransferCodeApi>> transferCodeApiProvider;
extern const Provider<std::shared_ptr<TransferCodeRepository>> transferCodeRepositoryProvider;
extern const Provider<std::shared_ptr<TransferCodeService>> transferCodeServiceProvider;

}  // namespace zorva
