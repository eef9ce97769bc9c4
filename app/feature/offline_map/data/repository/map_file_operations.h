#pragma once
// The folder operations the archive store uses to swap themes in place,
// behind a seam so that a test can make one of them fail.
#include <QString>
#include <memory>

namespace zorva {

class MapFileOperations {
 public:
  virtual ~MapFileOperations() = default;
  virtual bool exists(const QString& path) const;
  virtual bool makePath(const QString& path);
  // A new, empty, uniquely named folder inside `parent` whose name begins
  // with `prefix` (kept: it is not removed by itself). Throws on failure.
  virtual QString createTempDir(const QString& parent, const QString& prefix);
  // Throws std::runtime_error when the rename fails.
  virtual void rename(const QString& from, const QString& to);
  // Deletes a folder with all its contents (blocking: call from a worker).
  virtual bool removeRecursively(const QString& path);
  virtual bool removeFile(const QString& path);
};

std::shared_ptr<MapFileOperations> defaultMapFileOperations();

}  // namespace zorva
