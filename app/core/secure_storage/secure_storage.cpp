/*
 * Turns each read, write and removal into one QtKeychain job, and offers the same contract over an
 * in-memory map. A keychain method creates a job that its coroutine owns, applies the service name
 * and fallback option, awaits it through a shared helper, and only then inspects the error. For
 * reads and removals a missing entry is a normal outcome; other errors are thrown.
 */
#include "core/secure_storage/secure_storage.h"

#include <qt6keychain/keychain.h>

#include "core/secure_storage/keychain_job.h"

namespace zorva {

const Provider<SecureStoreOptions> secureStorageBackendProvider(
    "secureStorageBackendProvider", [](Ref) { return SecureStoreOptions{}; }, Lifetime::autoDispose);
const Provider<std::shared_ptr<ISecureStorage>> secureStorageProvider(
    "secureStorageProvider", [](Ref ref) -> std::shared_ptr<ISecureStorage> {
      return std::make_shared<SecureStorage>(ref.watch(secureStorageBackendProvider));
    });

namespace {
template <typename J>
QCoro::Task<> runJob(J* job) {
  // QtKeychain jobs delete themselves after finishing by default. The callers hold the job in a
  // unique_ptr and read its error afterwards, so self-deletion would mean a second delete.
  job->setAutoDelete(false);
  co_await startAndWaitForFinish(job, &QKeychain::Job::finished);
}
}  // namespace

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key) {
  auto job = std::make_unique<QKeychain::ReadPasswordJob>(options_.service);
  job->setInsecureFallback(options_.insecureFallback);
  job->setKey(key);
  co_await runJob(job.get());
  if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
  if (job->error() != QKeychain::NoError) throw SecureStorageError(job->error(), job->errorString());
  co_return job->textData();
}

QCoro::Task<> SecureStorage::write(QString key, QString value) {
  auto job = std::make_unique<QKeychain::WritePasswordJob>(options_.service);
  job->setInsecureFallback(options_.insecureFallback);
  job->setKey(key);
  job->setTextData(value);
  co_await runJob(job.get());
  if (job->error() != QKeychain::NoError) throw SecureStorageError(job->error(), job->errorString());
}

QCoro::Task<> SecureStorage::remove(QString key) {
  auto job = std::make_unique<QKeychain::DeletePasswordJob>(options_.service);
  job->setInsecureFallback(options_.insecureFallback);
  job->setKey(key);
  co_await runJob(job.get());
  // Removing an absent key counts as success, so a removal can be repeated without checking first.
  if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
    throw SecureStorageError(job->error(), job->errorString());
}

QCoro::Task<std::optional<QString>> InMemorySecureStorage::read(QString key) {
  auto it = values_.find(key);
  if (it == values_.end()) co_return std::nullopt;
  std::optional<QString> copy = it->second;  // co_return of an lvalue would move from the map
  co_return copy;
}

QCoro::Task<> InMemorySecureStorage::write(QString key, QString value) {
  // Inserts or overwrites, so a second write to a key replaces its value.
  values_[key] = value;
  co_return;
}

QCoro::Task<> InMemorySecureStorage::remove(QString key) {
  values_.erase(key);
  co_return;
}

}  // namespace zorva
