/*
 * Unpacks a zip into a folder in two passes with libarchive, and tells whether a folder holds
 * usable tiles. The first pass goes through the headers and data and plans what to write; the
 * second opens the archive again and writes the planned entries, matched by their position in it.
 * Both passes read through one block reader that applies the size limits. Errors are thrown and
 * files written before one stay on disk, so the caller has to discard extractPath after a failure.
 */
#include "feature/offline_map/data/application/map_archive_extractor.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "feature/offline_map/data/application/archive_path_rules.h"

namespace zorva {
namespace {

// Closes and frees the reader on every way out, thrown errors included.
struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

ArchivePtr openZip(const QString& path) {
  ArchivePtr a(archive_read_new());
  // Entries come from the central directory only: a zip cut short (a body
  // that ended early) has none and is refused, where reading the local
  // headers one after another would take its first entries as the whole.
  archive_read_support_format_zip_seekable(a.get());
  // The error text belongs to the reader, so it is copied into the exception before unwinding
  // frees `a`.
  if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 64 * 1024) != ARCHIVE_OK)
    throw MapArchiveFormatError(QStringLiteral("Archive cannot be read: ") +
                                QString::fromUtf8(archive_error_string(a.get())));
  return a;
}

// An entry with neither form of name yields an empty string, which is left to the path rules to
// judge.
QString entryName(archive_entry* e) {
  if (const char* utf8 = archive_entry_pathname_utf8(e)) return QString::fromUtf8(utf8);
  if (const char* raw = archive_entry_pathname(e)) return QString::fromLocal8Bit(raw);
  return {};
}

int nextHeader(archive* a, archive_entry** e) {
  const int r = archive_read_next_header(a, e);
  if (r == ARCHIVE_EOF) return r;
  // libarchive's error codes are negative and fall with severity: a warning (-20) still gives a
  // usable header and passes, while failed (-25) and fatal (-30) throw.
  if (r < ARCHIVE_WARN)
    throw MapArchiveFormatError(QStringLiteral("Archive cannot be read: ") +
                                QString::fromUtf8(archive_error_string(a)));
  return r;
}

// Type 0 means the archive states no type and counts as a file. Hard links need their own test,
// because such an entry can look like a regular file.
void validateEntryType(archive_entry* e, const QString& name) {
  const auto type = archive_entry_filetype(e);
  const bool file = type == AE_IFREG || type == 0;
  const bool dir = type == AE_IFDIR;
  if ((!file && !dir) || archive_entry_hardlink(e) != nullptr)
    throw MapArchiveFormatError("Unsupported archive entry type: " + name);
}

struct Planned {
  // Position among all entries, skipped ones included, so that the second pass can count its way
  // to it.
  int index = 0;
  bool directory = false;
  QString name;
  QString relative;
};

constexpr qint64 kRatioFreeBytes = 1024 * 1024;

// Reads the entry's data in blocks, counting inflated bytes against the
// limits; `sink` gets each block (none during the first pass).
template <typename Sink>
void readEntry(archive* a, const QString& name, const MapArchiveLimits& limits, qint64 archiveSize,
               qint64& total, Sink&& sink) {
  // With a ratio of 100, a 5,000-byte archive gets the 1 MiB floor rather than 500,000 bytes, and
  // a 300,000-byte one may inflate to 30,000,000.
  const qint64 inflatable = std::max(kRatioFreeBytes, archiveSize * limits.inflationRatio);
  qint64 size = 0;
  char buffer[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0)
      throw MapArchiveFormatError(QStringLiteral("Archive entry cannot be read: ") + name + ": " +
                                  QString::fromUtf8(archive_error_string(a)));
    size += n;
    total += n;
    // The limits are tested before the sink runs, so the block that crosses one is never written.
    if (size > limits.entryBytes) throw MapArchiveFormatError("Archive entry is too large: " + name);
    if (total > limits.totalBytes) throw MapArchiveFormatError(QStringLiteral("Archive is too large"));
    if (total > inflatable) throw MapArchiveFormatError(QStringLiteral("Archive inflates beyond its size"));
    sink(buffer, n);
  }
}

// Nine digits at most keep the value within an int (999,999,999). Leading zeros pass, so "007"
// gives 7; `value` is left alone on failure.
bool isWholeNumber(const QString& s, int* value = nullptr) {
  if (s.isEmpty() || s.size() > 9) return false;
  for (QChar c : s)
    if (c < '0' || c > '9') return false;
  if (value) *value = s.toInt();
  return true;
}

}  // namespace

void extractMapArchive(const QString& zipPath, const QString& extractPath, const QString& themeName,
                       const MapArchiveLimits& limits) {
  const QFileInfo zipInfo(zipPath);
  if (!zipInfo.isFile()) throw std::runtime_error(("Zip file not found at " + zipPath).toStdString());
  const qint64 archiveSize = zipInfo.size();
  if (archiveSize > limits.archiveBytes) throw MapArchiveFormatError(QStringLiteral("Archive is too large"));
  if (!QDir().mkpath(extractPath))
    throw std::runtime_error(("Cannot create directory " + extractPath).toStdString());

  // First pass: nothing is written.
  std::vector<Planned> plan;
  {
    // This reader lives in its own block, so the file is closed before the second pass opens it.
    ArchivePtr a = openZip(zipPath);
    archive_entry* e = nullptr;
    qint64 total = 0;
    QSet<QString> names;
    for (int index = 0; nextHeader(a.get(), &e) != ARCHIVE_EOF; ++index) {
      // Skipped entries count too: with a limit of 20,000, indexes 0 to 19,999 pass and the next
      // entry is refused.
      if (index >= limits.entries)
        throw MapArchiveFormatError(QStringLiteral("Archive has too many entries"));
      const QString name = entryName(e);
      const char* link = archive_entry_symlink(e);
      if (link && *link)
        throw MapArchiveFormatError(QStringLiteral("Symbolic links are not allowed in offline map archives"));
      validateEntryType(e, name);
      const QString normalized = validatedPortableArchivePath(name);
      // System entries are read as well before being skipped, so they count against the limits and
      // damaged data in them still refuses the archive.
      readEntry(a.get(), name, limits, archiveSize, total, [](const char*, la_ssize_t) {});
      if (isSystemArchiveEntry(normalized)) continue;
      const QStringList segments = validatedThemeArchivePath(normalized, themeName);
      // On Windows the second would overwrite the first, or merge into it.
      const QString folded = segments.join('/').toCaseFolded();
      if (names.contains(folded)) throw MapArchiveFormatError("Archive entry name repeats: " + name);
      names.insert(folded);
      plan.push_back({index, archive_entry_filetype(e) == AE_IFDIR, name, segments.join('/')});
    }
  }

  // Second pass: the remembered entries, in the same order.
  const QString root = QDir::cleanPath(QDir(extractPath).absolutePath());
  ArchivePtr a = openZip(zipPath);
  archive_entry* e = nullptr;
  // Starts again from zero: the second pass gets the full allowance, not what the first one left
  // over.
  qint64 total = 0;
  size_t next = 0;
  for (int index = 0; next < plan.size() && nextHeader(a.get(), &e) != ARCHIVE_EOF; ++index) {
    // With planned indexes 0, 2 and 3, index 1 is passed over here and libarchive skips its data
    // at the next header.
    if (plan[next].index != index) continue;
    const Planned& p = plan[next++];
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(p.relative));
    // The slash matters: for root "/d/st", "/d/st/a" passes but "/d/st2/a" does not. The size test
    // also refuses the root itself.
    if (!target.startsWith(root + '/') || target.size() <= root.size() + 1)
      throw MapArchiveFormatError("Archive entry escapes extraction directory: " + p.name);
    if (p.directory) {
      if (!QDir().mkpath(target))
        throw std::runtime_error(("Cannot create directory " + target).toStdString());
      continue;
    }
    // An archive may list a file without listing its folders. If this fails, opening the file
    // below fails and reports it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw std::runtime_error(("Cannot create file " + target + ": " + out.errorString()).toStdString());
    readEntry(a.get(), p.name, limits, archiveSize, total, [&out, &target](const char* data, la_ssize_t n) {
      if (out.write(data, n) != n) throw std::runtime_error(("Cannot write file " + target).toStdString());
    });
  }
}

// Stops at the first match, so one tile such as "3/12/7.webp" is enough; the image data is not
// looked at.
bool isMapValid(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return false;
  for (const QFileInfo& zoom : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
    int z = 0;
    if (!isWholeNumber(zoom.fileName(), &z) || z < 1 || z > 5) continue;
    for (const QFileInfo& column :
         QDir(zoom.filePath()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)) {
      if (!isWholeNumber(column.fileName())) continue;
      for (const QFileInfo& tile : QDir(column.filePath()).entryInfoList(QDir::Files, QDir::NoSort)) {
        const QString n = tile.fileName();
        if (!n.endsWith(QLatin1String(".webp"))) continue;
        // Cutting the five characters of ".webp" leaves the row; a file named just ".webp" leaves
        // "" and does not count.
        if (isWholeNumber(n.chopped(5)) && tile.size() >= 1) return true;
      }
    }
  }
  return false;
}

}  // namespace zorva
