#pragma once

// Minimal: the uploaded image record as the image upload answers it. The
// support-ticket feature owns it and may extend it.

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "model/enums.h"
#include "shared/data/json_fields.h"

namespace zorva {

struct ImageAssetDto {
  QDateTime createdAt;
  std::int64_t id = 0;
  ImageType imageType = ImageType::avatar;
  QString imageUrl;
  std::int64_t userId = 0;

  bool operator==(const ImageAssetDto&) const = default;

  static ImageAssetDto fromJson(const json::Json& j) {
    json::requireObject(j, "image");
    return {json::requireDateTime(j, "createdAt"), json::requireTruncatedInt(j, "id"),
            json::requireEnum<ImageType>(j, "imageType"), json::requireString(j, "imageUrl"),
            json::requireTruncatedInt(j, "userId")};
  }
};

}  // namespace zorva
