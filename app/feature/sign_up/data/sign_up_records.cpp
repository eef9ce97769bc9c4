/*
 * Writes the two larger request records as text and as JSON. The text form hides the verification
 * code, while the JSON form is the request body and carries it. Both list the fields by hand, so a
 * new field must be added to each, whereas the defaulted comparison picks it up by itself.
 */
#include "feature/sign_up/data/sign_up_records.h"

namespace zorva {

using json::str;

QString EmailVerificationRequest::toString() const {
  return "EmailVerificationRequest(appVersionCode: " + QString::number(appVersionCode) +
         ", appVersionName: " + appVersionName + ", deviceIdentifier: " + deviceIdentifier +
         ", deviceModel: " + deviceModel + ", deviceType: " + enumText(deviceType) + ", email: " + email +
         ", osType: " + enumText(osType) + ", osVersion: " + osVersion + ", tzid: " + tzid +
         ", verificationCode: <hidden>)";
}

QString LogoutRequest::toString() const {
  return "LogoutRequest(appVersionCode: " + QString::number(appVersionCode) + ", appVersionName: " +
         appVersionName + ", deviceModel: " + deviceModel + ", osType: " + osType + ", osVersion: " + osVersion +
         ", tzid: " + tzid + ", deviceIdentifier: " + deviceIdentifier + ")";
}

json::OrderedJson EmailVerificationRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["appVersionCode"] = appVersionCode;
  o["appVersionName"] = str(appVersionName);
  o["deviceIdentifier"] = str(deviceIdentifier);
  o["deviceModel"] = str(deviceModel);
  // Enum fields go out as wireName text; toString uses enumText instead, so the two forms may
  // differ.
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
  // osType is already text in this record, so it needs no wireName.
  o["osType"] = str(osType);
  o["osVersion"] = str(osVersion);
  o["tzid"] = str(tzid);
  o["deviceIdentifier"] = str(deviceIdentifier);
  return o;
}

}  // namespace zorva
