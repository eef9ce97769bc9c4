#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/state/provider.h"

namespace zorva {

// A failure of the platform's secure store (unavailable, access denied, ...).
class SecureStorageError : public std::runtime_error {
 public:
  SecureStorageError(int code, const QString& message)
      : std::runtime_error(message.toStdString()), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Secrets kept out of the preferences file. Failures propagate unchanged.
class ISecureStorage {
 public:
  virtual ~ISecureStorage() = default;
  // None when the key holds nothing.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<> write(QString key, QString value) = 0;
  virtual QCoro::Task<> remove(QString key) = 0;
};

// Options of the platform facility.
struct SecureStoreOptions {
  QString service = QStringLiteral("ZorvaVPN");
  bool insecureFallback = false;  // never keep secrets in a plain file
};

// The platform's credential store (Credential Manager, Secret Service) through QtKeychain.
class SecureStorage : public ISecureStorage {
 public:
  explicit SecureStorage(SecureStoreOptions options = {}) : options_(std::move(options)) {}
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;

 private:
  SecureStoreOptions options_;
};

// For unit tests.
class InMemorySecureStorage : public ISecureStorage {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;

 private:
  std::map<QString, QString> values_;
};

extern const Provider<SecureStoreOptions> secureStorageBackendProvider;
extern const Provider<std::shared_ptr<ISecureStorage>> secureStorageProvider;

}  // namespace zorva
