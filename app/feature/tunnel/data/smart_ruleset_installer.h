#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/async/completer.h"
#include "platform/state/provider.h"

namespace zorva {

// Where the installer reads the bundled ruleset files from.
class AssetBundle {
 public:
  virtual ~AssetBundle() = default;
  // The bytes of an asset ("assets/core/..."); throws when there is none.
  // Called from a worker thread.
  virtual QByteArray load(const QString& key) = 0;
};

// The application's own assets, compiled in as resources.
std::shared_ptr<AssetBundle> rootAssetBundle();

// A file-system step of an install failed; carries the folder it concerns.
class RulesetFileSystemError : public std::runtime_error {
 public:
  RulesetFileSystemError(const QString& message, QString path)
      : std::runtime_error(message.toStdString()), path(std::move(path)) {}
  QString path;
};

enum class SmartRulesetPreparationStatus { preparing, ready, failed };

// Copies the per-country routing rulesets that smart mode needs beside the
// core's assets. One install runs at a time for the whole installer.
class SmartRulesetInstaller : public std::enable_shared_from_this<SmartRulesetInstaller> {
 public:
  explicit SmartRulesetInstaller(Ref ref, std::shared_ptr<AssetBundle> assetBundle = nullptr);

  static QString normalizeCountryCode(const QString& code);
  static QStringList requiredFilesForCountry(const QString& code);

  QCoro::Task<QStringList> missingFilesForCountry(QString code);
  QCoro::Task<bool> isReadyForCountry(QString code);
  // The asset folder, once the country's files are present; install errors reach the caller.
  QCoro::Task<QString> ensureCountrySmartRulesets(QString code);
  // Never waits for a new install to finish.
  QCoro::Task<SmartRulesetPreparationStatus> prepareForSmartMode(QString code);
  // Installs in the background; a failure is only logged.
  void warmUpForCountry(const QString& code);

 private:
  struct Install {
    Completer<> done;
    QString country;
    int id = 0;
  };
  using Self = SmartRulesetInstaller;

  static QCoro::Task<QString> ensureWork(std::shared_ptr<Self> self, QString code);
  static QCoro::Task<SmartRulesetPreparationStatus> prepareWork(std::shared_ptr<Self> self, QString code);
  static QCoro::Task<> runInstall(std::shared_ptr<Self> self, Install install);
  static QCoro::Task<> warmUpWork(std::shared_ptr<Self> self, QString code);
  static QCoro::Task<QString> assetDir(Ref ref);
  Install startInstall(const QString& code);
  // Worker-side: no member state is touched.
  static void installFiles(AssetBundle& bundle, const QString& assetDir, const QString& code);
  static void copyAsset(AssetBundle& bundle, const QString& folder, const QString& name);
  static QStringList missingIn(const QString& folder, const QString& code);
  void clearFailureFor(const QString& code);

  Ref ref_;
  std::shared_ptr<AssetBundle> assets_;
  Logger logger_{QStringLiteral("SmartRulesetInstaller")};
  std::optional<Install> running_;
  std::optional<QString> lastFailedCountry_;
  int nextInstallId_ = 0;
};

extern const Provider<std::shared_ptr<SmartRulesetInstaller>> smartRulesetInstallerProvider;

}  // namespace zorva
