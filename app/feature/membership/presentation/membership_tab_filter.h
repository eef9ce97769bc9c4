#pragma once

#include "core/model/enums.h"
#include "platform/state/notifier.h"

namespace zorva {

// The selected tab of the membership history.
class MembershipTabFilter : public Notifier<MembershipTabEnum> {
 public:
  MembershipTabEnum build() override { return MembershipTabEnum::all; }
  // What the tab bar sets when a tab is tapped.
  void set(MembershipTabEnum tab) { setState(tab); }
};

extern const NotifierProvider<MembershipTabFilter> membershipTabFilterProvider;

}  // namespace zorva
