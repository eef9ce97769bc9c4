/*
 * Provides the shared database object and the path it is built from. The path has a provider of
 * its own, which the database provider watches, so overriding the path is enough to place the file
 * elsewhere.
 */
#include "core/database/app_database_provider.h"

#include <QDir>
#include "core/directories/app_directories.h"

namespace zorva::db {

QString databaseFileIn(const QString& folder) {
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QString::fromUtf8(AppDatabase::fileName));
}

const Provider<QString> databaseFilePathProvider("databaseFilePathProvider", [](Ref) {
  return databaseFileIn(AppDirectories::getDatabaseDirectory());
});

const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider("appDatabaseProvider", [](Ref ref) {
  return std::make_shared<AppDatabase>(ref.watch(databaseFilePathProvider).toStdString());
});

}  // namespace zorva::db
