#pragma once
// The one answer to "may the developer page open": the channel must allow it,
// and a prod build only when it was built with the option for it. The router's
// guard, the home page's entry and the About page's entry all ask here.
#include "core/app_info/app_info_entity.h"

namespace zorva {

bool featureTestPageAllowed(DistributionChannel channel, Environment environment, bool enabledInProd);
// With this build's option.
bool featureTestPageAllowed(DistributionChannel channel, Environment environment);
bool featureTestPageAllowed(const AppInfoEntity& info);
bool featureTestPageEnabledInProdBuild();

}  // namespace zorva
