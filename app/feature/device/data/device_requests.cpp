/*
 * Renders the unbind request twice: as readable text and as the JSON body with its keys in a fixed
 * order.
 */
#include "feature/device/data/device_requests.h"

namespace zorva {

QString UnbindDeviceRequest::toString() const {
  return "UnbindDeviceRequest(deviceModel: " + deviceModel + ", osVersion: " + osVersion +
         ", appVersionCode: " + QString::number(appVersionCode) + ", appVersionName: " + appVersionName +
         ", tzid: " + tzid + ", deviceIdentifier: " + deviceIdentifier + ")";
}

json::OrderedJson UnbindDeviceRequest::toJson() const {
  using json::str;
  json::OrderedJson o = json::OrderedJson::object();
  // Every field is written, even an empty string; the version code stays a JSON number while the
  // rest are text.
  o["deviceModel"] = str(deviceModel);
  o["osVersion"] = str(osVersion);
  o["appVersionCode"] = appVersionCode;
  o["appVersionName"] = str(appVersionName);
  o["tzid"] = str(tzid);
  o["deviceIdentifier"] = str(deviceIdentifier);
  return o;
}

}  // namespace zorva
