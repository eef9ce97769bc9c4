#include "feature/sign_up/data/sign_up_records.h"

namespace zorva {

using json::str;

json::OrderedJson EmailVerificationRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["appVersionCode"] = appVersionCode;
  o["appVersionName"] = str(appVersionName);
  o["deviceIdentifier"] = str(deviceIdentifier);
  o["deviceModel"] = str(deviceModel);
  o["deviceType"] = str(wireName(deviceType));
  o["email"] = str(email);
  o["osType"] = str(wireName(osType));
  o["osVersion"] = str(osVersion);
  o["tzid"] = str(tzid);
  o["verificationCode"] = str(verificationCode);
  return o;
}

json::OrderedJson LogoutRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["appVersionCode"] = appVersionCode;
  o["appVersionName"] = str(appVersionName);
  o["deviceModel"] = str(deviceModel);
  o["osType"] = str(osType);
  o["osVersion"] = str(osVersion);
  o["tzid"] = str(tzid);
  o["deviceIdentifier"] = str(deviceIdentifier);
  return o;
}

}  // namespace zorva
