#include "core/router/switch_tab.h"

namespace zorva {

void switchTab(int index, NavigationShell& shell) {
  if (index == shell.currentIndex()) return;
  // Devices and Profile ask for the dark status-bar style; a desktop window
  // has no system status bar, so there is nothing to set.
  shell.goBranch(index);
}

}  // namespace zorva
