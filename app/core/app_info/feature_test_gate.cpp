/*
 * Decides whether the developer page may open, with each shorter overload filling in one more
 * input from the build or the app info.
 */
#include "core/app_info/feature_test_gate.h"

#ifndef ZORVA_FEATURE_TEST_PAGE
#define ZORVA_FEATURE_TEST_PAGE 0
#endif

namespace zorva {

bool featureTestPageEnabledInProdBuild() { return ZORVA_FEATURE_TEST_PAGE != 0; }

bool featureTestPageAllowed(DistributionChannel channel, Environment environment, bool enabledInProd) {
  // The channel is checked first, so the build option cannot open the page on a refused channel.
  if (!allowsFeatureTestPage(channel)) return false;
  return environment != Environment::prod || enabledInProd;
}

bool featureTestPageAllowed(DistributionChannel channel, Environment environment) {
  return featureTestPageAllowed(channel, environment, featureTestPageEnabledInProdBuild());
}

bool featureTestPageAllowed(const AppInfoEntity& info) {
  return featureTestPageAllowed(info.release, info.environment);
}

}  // namespace zorva
