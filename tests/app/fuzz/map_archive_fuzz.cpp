// Map theme archives as downloaded: the entry-name rules on their own (first
// byte even) and the extractor over zip bytes (first byte odd). Whatever an
// archive holds, extraction refuses it or writes regular files below the
// target folder only, within the limits.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "feature/offline_map/data/application/archive_path_rules.h"
#include "feature/offline_map/data/application/map_archive_extractor.h"
#include "fuzz_check.h"

namespace {

using namespace zorva;

void checkName(const QString& name) {
  FUZZ_CHECK(posix_path::normalize(posix_path::normalize(name)) == posix_path::normalize(name));
  FUZZ_CHECK(windows_path::normalize(windows_path::normalize(name)) == windows_path::normalize(name));
  QString normalized;
  try {
    normalized = validatedPortableArchivePath(name);
  } catch (const MapArchiveFormatError&) {
    return;
  }
  // An accepted name is relative, stays below any root on either system and
  // names no device.
  FUZZ_CHECK(!normalized.isEmpty());
  FUZZ_CHECK(!posix_path::isAbsolute(normalized) && !windows_path::isAbsolute(normalized));
  FUZZ_CHECK(!hasWindowsDrivePrefix(normalized));
  FUZZ_CHECK(posix_path::normalize(normalized) == normalized);
  for (const QString& segment : normalized.split('/')) {
    FUZZ_CHECK(segment != QLatin1String("..") && segment != QLatin1String(".") && !segment.isEmpty());
    FUZZ_CHECK(!isWindowsUnsafeSegment(segment));
  }
  FUZZ_CHECK(
      posix_path::isWithin("/srv/maps", posix_path::normalize(posix_path::join("/srv/maps", normalized))));
  FUZZ_CHECK(windows_path::isWithin("D:\\maps",
                                    windows_path::normalize(windows_path::join("D:\\maps", normalized))));
}

qint64 checkTree(const QString& root) {
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  qint64 bytes = 0;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    FUZZ_CHECK(!info.isSymLink());
    FUZZ_CHECK(info.isFile() || info.isDir());
    FUZZ_CHECK(info.canonicalFilePath().startsWith(canonicalRoot + '/'));
    if (info.isFile()) bytes += info.size();
  }
  return bytes;
}

void checkArchive(const char* bytes, size_t size) {
  static QTemporaryDir dir;
  const QString zip = dir.filePath("theme.zip");
  const QString staging = dir.filePath("staging");
  QDir(staging).removeRecursively();
  {
    QFile file(zip);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes, static_cast<qint64>(size));
  }
  MapArchiveLimits limits;
  limits.entries = 64;
  limits.entryBytes = 64 * 1024;
  limits.totalBytes = 256 * 1024;
  try {
    extractMapArchive(zip, staging + "/out", QStringLiteral("dark"), limits);
  } catch (const MapArchiveFormatError&) {
  } catch (const std::runtime_error&) {
  }
  // Nothing beside the target folder, nothing more than the limits allow.
  const QStringList top = QDir(staging).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  FUZZ_CHECK(top.isEmpty() || top == QStringList{"out"});
  FUZZ_CHECK(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() == 2);
  FUZZ_CHECK(checkTree(staging) <= limits.totalBytes);
  (void)isMapValid(staging + "/out/dark");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  if (data[0] % 2 == 0) {
    checkName(QString::fromUtf8(rest, static_cast<qsizetype>(size - 1)));
  } else {
    checkArchive(rest, size - 1);
  }
  return 0;
}
