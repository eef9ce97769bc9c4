/*
 * Pairs a share status with the raw word for it; a value outside the enumeration ends up as
 * unavailable too.
 */
#include "platform/os/share_sheet.h"

namespace zorva {

ShareResult shareResultOf(ShareResultStatus status) {
  switch (status) {
    case ShareResultStatus::success:
      return {status, QStringLiteral("shared")};
    case ShareResultStatus::dismissed:
      return {status, QStringLiteral("dismissed")};
    case ShareResultStatus::unavailable:
      break;
  }
  return {ShareResultStatus::unavailable, QStringLiteral("unavailable")};
}

}  // namespace zorva
