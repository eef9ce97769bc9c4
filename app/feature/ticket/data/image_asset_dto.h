#pragma once

// The uploaded image record as the image upload answers it.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

struct ImageAssetDto {
  // ISO-8601 text only: the other ticket date forms are not taken here.
  QDateTime createdAt;
  std::int64_t id = 0;
  ImageType imageType = ImageType::avatar;
  QString imageUrl;
  std::optional<std::int64_t> userId;

  bool operator==(const ImageAssetDto&) const = default;

  static ImageAssetDto fromJson(const json::Json& j) {
    json::requireObject(j, "image");
    return {json::requireDateTime(j, "createdAt"), json::requireTruncatedInt(j, "id"),
            json::requireEnum<ImageType>(j, "imageType"), json::requireLink(j, "imageUrl"),
            json::optTruncatedInt(j, "userId")};
  }
  json::OrderedJson toJson() const {
    json::OrderedJson j;
    j["createdAt"] = json::str(json::isoString(createdAt));
    j["id"] = id;
    j["imageType"] = json::str(wireName(imageType));
    j["imageUrl"] = json::str(imageUrl);
    if (userId) j["userId"] = *userId;
    return j;
  }
};

}  // namespace zorva
