/*
 * Converts the larger user requests to JSON objects and reads the image upload reply back into a
 * struct. Text goes through one string helper and enums through their wire names, while reading
 * checks the shape before touching any element.
 */
#include "feature/user/data/user_requests.h"

namespace zorva {

using json::str;

json::OrderedJson toJson(const CacheWarmupRequest& r) {
  json::OrderedJson o = json::OrderedJson::object();
  o["appVersionCode"] = r.appVersionCode;
  o["appVersionName"] = str(r.appVersionName);
  o["deviceIdentifier"] = str(r.deviceIdentifier);
  o["deviceModel"] = str(r.deviceModel);
  o["osVersion"] = str(r.osVersion);
  o["refreshToken"] = str(r.refreshToken);
  o["tzid"] = str(r.tzid);
  return o;
}

json::OrderedJson ConfirmAccountDeletionRequest::toJson() const {
  auto text = [](const QString& s) { return str(s); };
  json::OrderedJson o = json::OrderedJson::object();
  // Optional fields go through json::putOptional with a converter for the contained value, so a
  // converter never has to deal with an empty optional itself.
  json::putOptional(o, "appVersionCode", appVersionCode, [](std::int64_t v) { return v; });
  o["appVersionName"] = str(appVersionName);
  json::putOptional(o, "deletionReason", deletionReason,
                    [](AccountDeletionReason r) { return str(wireName(r)); });
  json::putOptional(o, "deletionReasonText", deletionReasonText, text);
  o["deviceIdentifier"] = str(deviceIdentifier);
  o["deviceModel"] = str(deviceModel);
  json::putOptional(o, "distributionChannel", distributionChannel, text);
  o["osType"] = str(wireName(osType));
  o["osVersion"] = str(osVersion);
  o["tzid"] = str(tzid);
  o["verificationCode"] = str(verificationCode);
  return o;
}

UserImageCreateResponse UserImageCreateResponse::fromJson(const json::Json& j) {
  const auto& images = json::required(json::requireObject(j, "upload"), "images");
  // The type is checked before the loop because a JSON object can be iterated too. An empty list
  // passes and gives an empty vector.
  if (!images.is_array()) json::fail("images", "not a list");
  UserImageCreateResponse r;
  for (const auto& i : images) r.images.push_back(ImageAssetDto::fromJson(i));
  return r;
}

}  // namespace zorva
