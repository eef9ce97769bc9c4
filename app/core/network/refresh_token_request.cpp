/*
 * Gives the token refresh body its two forms: JSON for the request, with the real refresh token in
 * it, and a text in which a fixed placeholder stands for the token.
 */
#include "core/network/refresh_token_request.h"

namespace zorva {

using json::str;

QString RefreshTokenRequest::toString() const {
  return "RefreshTokenRequest(appVersionCode: " + QString::number(appVersionCode) +
         ", appVersionName: " + appVersionName + ", deviceModel: " + deviceModel + ", osType: " + osType +
         ", osVersion: " + osVersion + ", refreshToken: <hidden>, tzid: " + tzid +
         ", deviceIdentifier: " + deviceIdentifier + ")";
}

// Texts pass through str(), while the version code stays a number. A field added to the struct
// must be added here too, or it is not sent.
json::OrderedJson RefreshTokenRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["appVersionCode"] = appVersionCode;
  o["appVersionName"] = str(appVersionName);
  o["deviceModel"] = str(deviceModel);
  o["osType"] = str(osType);
  o["osVersion"] = str(osVersion);
  o["refreshToken"] = str(refreshToken);
  o["tzid"] = str(tzid);
  o["deviceIdentifier"] = str(deviceIdentifier);
  return o;
}

}  // namespace zorva
