/*
 * Turns the application's facts into the texts and numbers other code needs: a debug dump, a user
 * agent, display strings and a numeric version code. Everything is computed from the fields on
 * each call, and nothing is cached.
 */
#include "core/app_info/app_info_entity.h"

#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

namespace zorva {

QString AppInfoEntity::toString() const {
  return QStringLiteral(
             "AppInfoEntity(name: %1, version: %2, buildNumber: %3, buildSource: %4, release: %5, "
             "operatingSystem: %6, operatingSystemVersion: %7, deviceType: %8, osType: %9, deviceModel: %10, "
             "deviceIdentifier: %11, environment: %12)")
      .arg(name, version, buildNumber, buildSource, enumText(release), operatingSystem,
           operatingSystemVersion, enumText(deviceType), enumText(osType))
      .arg(deviceModel, deviceIdentifier, enumText(environment));
}

QString AppInfoEntity::userAgent() const {
  return "ZorvaVPN/" + version + " (" + operatingSystem + ") client";
}

// Both checks are needed: the pattern admits only digits with an optional sign, and toInt()
// rejects what does not fit an int. "17" gives 17, while "2147483648" matches the pattern and
// still throws.
int AppInfoEntity::versionCode() const {
  static const QRegularExpression decimal("^[+-]?[0-9]+$");
  bool ok = false;
  int code = buildNumber.toInt(&ok);
  if (!decimal.match(buildNumber).hasMatch() || !ok)
    throw std::invalid_argument(("Invalid build number: " + buildNumber).toStdString());
  return code;
}

// Only prod shows the bare version; other builds append the environment's name so they can be told
// apart.
QString AppInfoEntity::presentVersion() const {
  if (environment == Environment::prod) return version;
  return version + " " + displayName(environment);
}

QString AppInfoEntity::buildSourceSuffix() const { return QString::fromUtf8(" \u00B7 ") + buildSource; }

QString AppInfoEntity::format() const {
  return name + " v" + version + " (" + buildNumber + ") [" + displayName(environment) + "]\n" +
         "Build source: " + buildSource + "\n" + enumName(release) + " release\n" + operatingSystem + " [" +
         operatingSystemVersion + "]";
}

// Hashes the same fields the defaulted operator== compares, so equal entities hash alike. A field
// that is left out of the comparison must be left out here too.
std::size_t qHash(const AppInfoEntity& e, std::size_t seed) {
  return qHashMulti(seed, e.name, e.version, e.buildNumber, e.buildSource, enumIndex(e.release),
                    e.operatingSystem, e.operatingSystemVersion, enumIndex(e.deviceType), enumIndex(e.osType),
                    e.deviceModel, e.deviceIdentifier, enumIndex(e.environment));
}

}  // namespace zorva
