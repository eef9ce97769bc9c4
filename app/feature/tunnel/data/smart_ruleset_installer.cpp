/*
 * Copies the ruleset files a country needs from the bundled assets into a folder under the core's
 * asset directory. Callers either wait for the files, ask for a status, or warm them up in the
 * background; these paths look for missing files before they start an install. The running install
 * sits in running_, and its completer is shared with whoever waits for it. The copying itself runs
 * on a worker thread, and the outcome is recorded in the members before the waiters are woken. A
 * failure is kept in lastFailedCountry_ for a later status request.
 */
#include "feature/tunnel/data/smart_ruleset_installer.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrent>
#include <map>

#include "core/directories/app_directories.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

const QString kRulesetFolder = QStringLiteral("geo_rulesets_v3");
const QString kAssetPrefix = QStringLiteral("assets/core/geo_rulesets_v3/");

// Site lists that a country needs beyond its IP list.
const std::map<QString, QStringList>& extraSiteGroups() {
  // Keys are in the lower-case form that normalizeCountryCode gives; a key in capitals would never
  // match.
  static const std::map<QString, QStringList> table{
      {"ru",
       {"category-bank-ru", "category-ecommerce-ru", "category-entertainment-ru", "category-gov-ru",
        "category-media-ru", "category-retail-ru", "category-ru", "category-travel-ru", "mailru-group",
        "mailru", "tld-ru"}},
      {"ir",
       {"category-ads-ir", "category-bank-ir", "category-bourse-ir", "category-education-ir",
        "category-forums-ir", "category-gov-ir", "category-insurance-ir", "category-ir", "category-media-ir",
        "category-news-ir", "category-payment-ir", "category-scholar-ir", "category-shopping-ir",
        "category-social-media-ir", "category-tech-ir", "category-travel-ir"}},
      {"jp", {"category-bank-jp", "category-ntp-jp", "purikonejp"}},
      {"mm", {"category-bank-mm"}},
      {"gb", {"category-scholar-uk"}},
  };
  return table;
}

class ResourceAssetBundle : public AssetBundle {
 public:
  QByteArray load(const QString& key) override {
    // The ":/" prefix makes Qt read from the compiled-in resources.
    QFile f(":/" + key);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("asset not found: " + key.toStdString());
    return f.readAll();
  }
};

QString folderOf(const QString& assetDir) { return QDir(assetDir).filePath(kRulesetFolder); }

}  // namespace

std::shared_ptr<AssetBundle> rootAssetBundle() { return std::make_shared<ResourceAssetBundle>(); }

SmartRulesetInstaller::SmartRulesetInstaller(Ref ref, std::shared_ptr<AssetBundle> assetBundle)
    : ref_(std::move(ref)), assets_(assetBundle ? std::move(assetBundle) : rootAssetBundle()) {}

QString SmartRulesetInstaller::normalizeCountryCode(const QString& code) {
  const QString c = code.trimmed().toLower();
  // Blank input falls back to "cn", and " RU " becomes "ru". The country comparisons below rely on
  // codes in this form.
  return c.isEmpty() ? QStringLiteral("cn") : c;
}

QStringList SmartRulesetInstaller::requiredFilesForCountry(const QString& raw) {
  const QString code = normalizeCountryCode(raw);
  QStringList files{"manifest.json", "manifest.sig"};
  if (code == "cn") {
    files << "geoip-cn.ruleset"
          << "geosite-gfw.compiled.ruleset"
          << "geosite-cn.source.ruleset"
          << "geosite-gfw.source.ruleset"
          << "geosite-cn-minus-gfw.ruleset"
          << "geosite-cn.ruleset"
          << "geosite-gfw.ruleset";
  } else {
    files << "geoip-" + code + ".ruleset";
    const auto& table = extraSiteGroups();
    // A country without an entry, such as "de", needs three files: the two manifest files and
    // geoip-de.ruleset. "mm" has one group, which adds a compiled and a source file, five in all.
    if (auto it = table.find(code); it != table.end()) {
      for (const QString& group : it->second)
        files << "geosite-" + group + ".compiled.ruleset"
              << "geosite-" + group + ".source.ruleset";
    }
  }
  files.removeDuplicates();
  return files;
}

QStringList SmartRulesetInstaller::missingIn(const QString& folder, const QString& code) {
  QStringList missing;
  // Presence by name is the whole test here; copyAsset is where bytes are compared.
  for (const QString& name : requiredFilesForCountry(code))
    if (!QFile::exists(QDir(folder).filePath(name))) missing << name;
  return missing;
}

QCoro::Task<QString> SmartRulesetInstaller::assetDir(Ref ref) {
  const AppDirectoriesData d = co_await readFuture(ref.container(), appDirectoriesProvider);
  co_return d.assetDir;
}

QCoro::Task<QStringList> SmartRulesetInstaller::missingFilesForCountry(QString code) {
  const QString folder = folderOf(co_await assetDir(ref_));
  co_return missingIn(folder, code);
}

QCoro::Task<bool> SmartRulesetInstaller::isReadyForCountry(QString code) {
  co_return (co_await missingFilesForCountry(std::move(code))).isEmpty();
}

void SmartRulesetInstaller::clearFailureFor(const QString& code) {
  if (lastFailedCountry_ == code) lastFailedCountry_.reset();
}

SmartRulesetInstaller::Install SmartRulesetInstaller::startInstall(const QString& code) {
  // A running install is handed back whatever its country, so two copies never run side by side.
  if (running_) return *running_;
  Install install{Completer<>(), code, ++nextInstallId_};
  // Must be set before the task starts, because runInstall compares its id with this slot.
  running_ = install;
  clearFailureFor(code);
  startTask("smart_ruleset_installer: runInstall", runInstall(shared_from_this(), install));
  return install;
}

QCoro::Task<> SmartRulesetInstaller::runInstall(std::shared_ptr<Self> self, Install install) {
  std::exception_ptr error;
  try {
    const QString assets = co_await assetDir(self->ref_);
    // File copies run on a worker; what went wrong comes back as a value.
    QFuture<std::optional<RulesetFileSystemError>> copying =
        QtConcurrent::run([bundle = self->assets_, assets, country = install.country]() {
          try {
            installFiles(*bundle, assets, country);
            return std::optional<RulesetFileSystemError>();
          } catch (const RulesetFileSystemError& e) {
            return std::optional<RulesetFileSystemError>(e);
          } catch (const std::exception& e) {
            // Other errors, such as a missing asset, get the ruleset folder as their path, so that
            // one error type comes back from the worker.
            return std::optional<RulesetFileSystemError>(
                RulesetFileSystemError(QString::fromUtf8(e.what()), folderOf(assets)));
          }
        });
    const std::optional<RulesetFileSystemError> failed = co_await copying;
    if (failed) throw *failed;
  } catch (...) {
    error = std::current_exception();
  }
  // After a failed wait prepareWork may free the slot too, and a newer install may then hold it.
  // The id keeps this one from clearing or marking what belongs to another.
  const bool current = self->running_ && self->running_->id == install.id;
  if (error) {
    if (current) self->lastFailedCountry_ = install.country;
    self->logger_.warning("smart ruleset install failed for country=" + install.country, LogError(error));
  } else {
    self->clearFailureFor(install.country);
  }
  // Freed before the completer fires, so that a woken waiter can start its own install.
  if (current) self->running_.reset();
  if (error) {
    install.done.completeError(error);
  } else {
    install.done.complete();
  }
}

void SmartRulesetInstaller::installFiles(AssetBundle& bundle, const QString& assets, const QString& code) {
  const QString folder = folderOf(assets);
  if (!QDir().mkpath(folder)) throw RulesetFileSystemError("cannot create the ruleset folder", folder);
  for (const QString& name : requiredFilesForCountry(code)) copyAsset(bundle, folder, name);
  // The install counts as complete only when a fresh look at the folder finds every required file.
  const QStringList missing = missingIn(folder, code);
  if (!missing.isEmpty())
    throw RulesetFileSystemError("smart ruleset install incomplete; missing=" + missing.join(","), folder);
}

void SmartRulesetInstaller::copyAsset(AssetBundle& bundle, const QString& folder, const QString& name) {
  const QByteArray bytes = bundle.load(kAssetPrefix + name);
  const QString target = QDir(folder).filePath(name);
  {
    // Sizes are compared first, so a file of another length is not read. The enclosing block
    // closes the handle before the target is removed below, which Windows would refuse for an open
    // file.
    QFile existing(target);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
      return;
  }
  // Written beside the target first, so a failed write leaves the existing file as it was.
  const QString temporary = target + ".tmp";
  QFile tmp(temporary);
  if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate) || tmp.write(bytes) != bytes.size() ||
      !tmp.flush())
    throw RulesetFileSystemError("cannot write " + temporary, folder);
  tmp.close();
  // QFile::rename does not overwrite, so the old file has to go first.
  if (QFile::exists(target) && !QFile::remove(target))
    throw RulesetFileSystemError("cannot replace " + target, folder);
  if (!QFile::rename(temporary, target)) throw RulesetFileSystemError("cannot rename " + temporary, folder);
}

QCoro::Task<QString> SmartRulesetInstaller::ensureCountrySmartRulesets(QString code) {
  // The work is a static coroutine that holds a shared pointer, which keeps the installer alive
  // across its suspensions. The installer must therefore be owned by a shared_ptr.
  return ensureWork(shared_from_this(), std::move(code));
}

QCoro::Task<QString> SmartRulesetInstaller::ensureWork(std::shared_ptr<Self> self, QString raw) {
  const QString code = normalizeCountryCode(raw);
  if (self->running_) {
    // Taken before the wait, because runInstall resets running_ in the meantime.
    Completer<> other = self->running_->done;
    const bool sameCountry = self->running_->country == code;
    try {
      co_await other.wait();
    } catch (...) {
      // The running install's failure is this request's when it served the
      // same country; another country's failure is its own, and this one
      // checks and installs below.
      if (sameCountry) throw;
    }
  }
  const QString assets = co_await assetDir(self->ref_);
  // After a successful wait for the same country this normally finds nothing missing, and no
  // second install starts.
  if (!missingIn(folderOf(assets), code).isEmpty()) {
    Completer<> done = self->startInstall(code).done;
    co_await done.wait();
  }
  co_return assets;
}

QCoro::Task<SmartRulesetPreparationStatus> SmartRulesetInstaller::prepareForSmartMode(QString code) {
  return prepareWork(shared_from_this(), std::move(code));
}

QCoro::Task<SmartRulesetPreparationStatus> SmartRulesetInstaller::prepareWork(std::shared_ptr<Self> self,
                                                                              QString raw) {
  const QString code = normalizeCountryCode(raw);
  auto dir = assetDir(self->ref_);
  const QString folder = folderOf(co_await std::move(dir));
  if (missingIn(folder, code).isEmpty()) {
    self->clearFailureFor(code);
    co_return SmartRulesetPreparationStatus::ready;
  }
  if (!self->running_) {
    // A failure is reported once. If an install for "ru" fails after a call returned preparing,
    // the next call for "ru" returns failed and drops the mark, and the one after that starts a
    // new install.
    if (self->lastFailedCountry_ == code) {
      self->lastFailedCountry_.reset();
      co_return SmartRulesetPreparationStatus::failed;
    }
    self->startInstall(code);
    co_return SmartRulesetPreparationStatus::preparing;
  }
  // A copy, since the slot may be emptied or refilled during the wait.
  const Install running = *self->running_;
  std::exception_ptr error;
  try {
    co_await running.done.wait();
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    if (self->running_ && self->running_->id == running.id) self->running_.reset();
    // This call already reports the failure, so the mark is dropped; otherwise the next call would
    // report it again.
    self->clearFailureFor(code);
    self->logger_.warning("smart ruleset install failed for country=" + code + " dir=" + folder +
                              " missing=[" + missingIn(folder, code).join(", ") + "]",
                          LogError(error));
    co_return SmartRulesetPreparationStatus::failed;
  }
  // The finished install may have served another country, so the files are checked again. Files
  // still missing after an install for this same country mean failed; after one for another
  // country, this one's install is started.
  const QStringList missing = missingIn(folder, code);
  if (missing.isEmpty()) {
    self->clearFailureFor(code);
    co_return SmartRulesetPreparationStatus::ready;
  }
  if (running.country == code) {
    self->logger_.warning("smart ruleset install completed but files are missing for country=" + code +
                          " dir=" + folder + " missing=[" + missing.join(", ") + "]");
    co_return SmartRulesetPreparationStatus::failed;
  }
  self->startInstall(code);
  co_return SmartRulesetPreparationStatus::preparing;
}

void SmartRulesetInstaller::warmUpForCountry(const QString& code) {
  startTask("smart_ruleset_installer: warmUpWork",
            warmUpWork(shared_from_this(), normalizeCountryCode(code)));
}

QCoro::Task<> SmartRulesetInstaller::warmUpWork(std::shared_ptr<Self> self, QString code) {
  try {
    co_await ensureWork(self, code);
  } catch (...) {
    // The error stops here, but the mark runInstall set stays, so the next prepareForSmartMode for
    // that country can still return failed.
    self->logger_.warning("smart ruleset warmup failed for country=" + code,
                          LogError(std::current_exception()));
  }
}

// The installer has to outlive single calls, since the one-install rule and the failure mark live
// in its members.
const Provider<std::shared_ptr<SmartRulesetInstaller>> smartRulesetInstallerProvider(
    "smartRulesetInstallerProvider", [](Ref ref) { return std::make_shared<SmartRulesetInstaller>(ref); },
    Lifetime::keepAlive);

}  // namespace zorva
