/*
 * Defines the auto-disposed provider through which widgets share the selected history tab.
 */
#include "feature/membership/presentation/membership_tab_filter.h"

namespace zorva {

const NotifierProvider<MembershipTabFilter> membershipTabFilterProvider("membershipTabFilterProvider",
                                                                        Lifetime::autoDispose);

}  // namespace zorva
