#pragma once

#include <QString>

namespace zorva {

// Hands back the memory pages that reading a resource of a mapped .rcc file
// brought into the process. The file stays mapped and the pages stay cached
// by the system; they are read again should the resource be read again. Map
// tiles are read once and decoded, and their bytes would otherwise stay
// resident: some MiB once the first map is drawn. Paths that are not
// resources are left alone.
void releaseResourcePages(const QString& path);

}  // namespace zorva
