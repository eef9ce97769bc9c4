#include "core/preferences/shared_preferences_provider.h"

#include <QFile>

#include "core/directories/app_directories.h"
#include "core/logger/logger.h"

namespace zorva {

const Provider<QString> preferencesFilePathProvider("preferencesFilePathProvider",
                                                    [](Ref) { return PreferencesStore::defaultFilePath(); });

namespace {
QCoro::Task<std::shared_ptr<PreferencesStore>> openStore(Ref ref) {
  static const Logger logger("preferences");
  logger.debug("initializing preferences");
  const QString path = ref.read(preferencesFilePathProvider);
  std::exception_ptr firstError;
  try {
    co_return PreferencesStore::open(path);
  } catch (...) {
    firstError = std::current_exception();
  }
  logger.error("error initializing preferences", LogError(firstError));
  // The first reader may run before the directories are resolved.
  // The first reader may run before the directories are resolved; the file
  // lives in baseDir.
  co_await readFuture(ref.container(), appDirectoriesProvider);
  if (QFile::exists(path) && !QFile::remove(path))
    throw std::runtime_error(("cannot delete unreadable preferences file " + path).toStdString());
  co_return PreferencesStore::open(path);
}
}  // namespace

const FutureProvider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider("sharedPreferencesProvider",
                                                                                  openStore,
                                                                                  Lifetime::keepAlive);

}  // namespace zorva
