/*
 * Registers the app_assets resources once per process, through a static initialiser.
 */
#include "core/asset/asset_refs.h"

#include <QtGlobal>

// Defined outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void initAppAssets() { Q_INIT_RESOURCE(app_assets); }

namespace zorva {

void ensureAppAssets() {
  static const bool once = [] {
    initAppAssets();
    return true;
  }();
  (void)once;
}

}  // namespace zorva
