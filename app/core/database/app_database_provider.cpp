#include "core/database/app_database_provider.h"

#include <QDir>
#include "core/directories/app_directories.h"

namespace zorva::db {

const Provider<QString> databaseFilePathProvider("databaseFilePathProvider", [](Ref) {
  const QString folder = AppDirectories::getDatabaseDirectory();
  return QDir(folder).filePath(QString::fromUtf8(AppDatabase::fileName));
});

const Provider<std::shared_ptr<AppDatabase>> appDatabaseProvider("appDatabaseProvider", [](Ref ref) {
  return std::make_shared<AppDatabase>(ref.watch(databaseFilePathProvider).toStdString());
});

}  // namespace zorva::db
