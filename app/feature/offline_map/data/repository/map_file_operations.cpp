/*
 * Carries out the store's folder operations with Qt's file classes, one call each, turning failed
 * creations and renames into exceptions.
 */
#include "feature/offline_map/data/repository/map_file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

namespace zorva {

bool MapFileOperations::exists(const QString& path) const { return QFileInfo::exists(path); }

bool MapFileOperations::makePath(const QString& path) { return QDir().mkpath(path); }

QString MapFileOperations::createTempDir(const QString& parent, const QString& prefix) {
  // Qt replaces the six X's with characters that make the name unique.
  QTemporaryDir dir(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
  if (!dir.isValid())
    throw std::runtime_error(
        ("Cannot create a temporary directory in " + parent + ": " + dir.errorString()).toStdString());
  // Otherwise the folder would be deleted as `dir` goes out of scope on return.
  dir.setAutoRemove(false);
  return dir.path();
}

void MapFileOperations::rename(const QString& from, const QString& to) {
  // QDir reports failure only as false; throwing keeps a swap from going on after a failed step.
  if (!QDir().rename(from, to))
    throw std::runtime_error(("Cannot rename " + from + " to " + to).toStdString());
}

// A folder that does not exist counts as removed.
bool MapFileOperations::removeRecursively(const QString& path) { return QDir(path).removeRecursively(); }

bool MapFileOperations::removeFile(const QString& path) { return QFile::remove(path); }

std::shared_ptr<MapFileOperations> defaultMapFileOperations() {
  return std::make_shared<MapFileOperations>();
}

}  // namespace zorva
