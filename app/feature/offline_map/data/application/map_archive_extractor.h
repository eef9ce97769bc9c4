#pragma once
// Unpacking a theme archive into a staging folder, on a worker thread. The
// first pass reads every entry, tests its type and name and counts its
// inflated bytes, and writes nothing; only an archive that passes all of it is
// written, in a second pass.
#include <QString>

namespace zorva {

// What an archive may hold, sized to the themes we build (a few MiB each).
// Sizes count inflated bytes as they are read, never what the headers claim.
// Past the first MiB, the inflated bytes may be at most inflationRatio times
// the archive's size: tiles are WebP and barely compress.
struct MapArchiveLimits {
  qint64 archiveBytes = 64LL * 1024 * 1024;
  int entries = 20'000;
  qint64 entryBytes = 8LL * 1024 * 1024;
  qint64 totalBytes = 64LL * 1024 * 1024;
  qint64 inflationRatio = 100;
  bool operator==(const MapArchiveLimits&) const = default;
};

// Unpacks the entries below `themeName` of the archive at zipPath into
// extractPath (created when missing). Two entries whose names differ only in
// case (as Windows compares them) refuse the archive. Throws
// MapArchiveFormatError for a refused archive, std::runtime_error for file errors. Touches no shared state.
void extractMapArchive(const QString& zipPath, const QString& extractPath, const QString& themeName,
                       const MapArchiveLimits& limits);

// The tile test: a zoom folder 1-5, a column folder, a non-empty "<row>.webp".
bool isMapValid(const QString& folder);

}  // namespace zorva
