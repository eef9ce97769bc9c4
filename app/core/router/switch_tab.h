#pragma once
// Changes the shell branch, as the shell layouts do when a destination is
// picked. The current index does nothing.
#include "platform/router/navigation_shell.h"

namespace zorva {

void switchTab(int index, NavigationShell& shell);

}  // namespace zorva
