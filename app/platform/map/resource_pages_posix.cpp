#include "platform/map/resource_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QResource>

namespace zorva {

void releaseResourcePages(const QString& path) {
  if (!path.startsWith(QLatin1Char(':'))) return;
  const QResource resource(path);
  if (!resource.isValid() || resource.size() <= 0) return;
  // Only pages wholly inside the resource: its neighbours may be in use. The
  // mapping is the file's, read-only, so a page given back is only read again.
  const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<quintptr>(resource.data());
  const quintptr first = (begin + page - 1) & ~(page - 1);
  const quintptr end = (begin + static_cast<quintptr>(resource.size())) & ~(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace zorva
