/*
 * Turns the two ticket request bodies into JSON, with both id lists built by one shared helper.
 */
#include "feature/ticket/data/dtos/ticket_requests.h"

namespace zorva {
namespace {

// Starting from an explicit array makes an empty list come out as [] and not as null.
json::OrderedJson idList(const std::vector<std::int64_t>& ids) {
  json::OrderedJson out = json::OrderedJson::array();
  for (auto id : ids) out.push_back(id);
  return out;
}

}  // namespace

json::OrderedJson CreateTicketRequest::toJson() const {
  json::OrderedJson j;
  j["content"] = json::str(content);
  j["imageAssetIds"] = idList(imageAssetIds);
  j["issueType"] = json::str(wireName(issueType));
  // An unset list leaves the key out, while a set but empty one writes [].
  if (logAttachmentIds) j["logAttachmentIds"] = idList(*logAttachmentIds);
  return j;
}

json::OrderedJson UserReplyRequest::toJson() const {
  json::OrderedJson j;
  j["content"] = json::str(content);
  if (imageAssetIds) j["imageAssetIds"] = idList(*imageAssetIds);
  if (logAttachmentIds) j["logAttachmentIds"] = idList(*logAttachmentIds);
  return j;
}

}  // namespace zorva
