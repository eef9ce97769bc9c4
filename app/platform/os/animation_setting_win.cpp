#include <windows.h>

#include "animation_setting.h"

namespace zorva {

bool platformAnimationsOff() {
  BOOL enabled = TRUE;
  // A failed read leaves animations on.
  if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &enabled, 0)) return false;
  return enabled == FALSE;
}

}  // namespace zorva
