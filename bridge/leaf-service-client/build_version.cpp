/*
 * Joins library version, revision, build time and target as "version+revision (time; target)".
 */
#include "build_version.h"

#include "leaf_build_info.h"

namespace leaf::client {

std::string build_client_version() {
  return std::string(kClientLibraryVersion) + "+" + LEAF_BUILD_REVISION + " (" + LEAF_BUILD_TIME + "; " +
         LEAF_BUILD_TARGET + ")";
}

}  // namespace leaf::client
