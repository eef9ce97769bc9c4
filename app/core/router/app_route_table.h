#pragma once
// The router's route tree: the shell with its five branches, then the
// top-level routes in their listed order, with page kinds and width rules.
#include "platform/router/route_definition.h"

namespace zorva {

// The desktop layout starts at this logical window width.
inline constexpr int kDesktopMinWidth = 960;
inline bool isDesktopWidth(int logicalWidth) { return logicalWidth >= kDesktopMinWidth; }

// `dismissLabel` names the backdrop of dialogs that keep it unnamed by default;
// it is asked on every resolution, so it follows the interface language.
RouteTable appRouteTable(std::function<QString()> dismissLabel = {});

// Shell branch indices.
enum ShellBranch { kHomeBranch = 0, kDevicesBranch = 1, kProfileBranch = 2, kMembershipBranch = 3, kInviteBranch = 4 };

}  // namespace zorva
