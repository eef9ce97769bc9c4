/*
 * Refuses an edit that would leave more than kDeviceNameMaxLength graphemes; empty text is
 * Acceptable.
 */
#include "feature/device/presentation/device_name_limit.h"

#include "feature/device/presentation/device_names.h"

namespace zorva {

QValidator::State DeviceNameLimit::validate(QString& input, int&) const {
  return graphemeCount(input) <= kDeviceNameMaxLength ? Acceptable : Invalid;
}

}  // namespace zorva
