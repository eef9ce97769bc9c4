#pragma once

#include <vector>

#include "feature/split_tunneling/data/split_tunneling_rule.h"

namespace zorva {

// What the split-tunnelling views show. `reminderDismissed` lives only here:
// false again after every start and every rebuild of the controller.
struct SplitTunnelingState {
  bool enabled = false;
  std::vector<SplitTunnelingRule> rules;
  bool reminderDismissed = false;

  static SplitTunnelingState fromSnapshot(SplitTunnelingSnapshot snapshot, bool reminderDismissed = false) {
    return {snapshot.enabled, std::move(snapshot.rules), reminderDismissed};
  }
};

}  // namespace zorva
