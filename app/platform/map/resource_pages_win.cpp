#include "platform/map/resource_pages.h"

namespace zorva {

// The working set of a mapped view is trimmed by the system as it needs.
void releaseResourcePages(const QString&) {}

}  // namespace zorva
