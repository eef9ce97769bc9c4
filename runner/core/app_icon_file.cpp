/*
 * Maps an icon id to its file name; unknown ids get the default icon.
 */
#include "shortcut_icons.h"

namespace zorva::runner {

const char* appIconFileName(int iconId) {
  switch (iconId) {
    case kIconVip:
      return "app_icon_vip.ico";
    case kIconSvip:
      return "app_icon_svip.ico";
    default:
      return "app_icon.ico";
  }
}

}  // namespace zorva::runner
