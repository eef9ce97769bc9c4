/*
 * Reads the list of images out of an upload answer, in the order sent.
 */
#pragma once

#include <vector>

#include "feature/ticket/data/image_asset_dto.h"

namespace zorva {

// The answer to an image upload.
struct ImageCreateResponse {
  std::vector<ImageAssetDto> images;

  bool operator==(const ImageCreateResponse&) const = default;
  static ImageCreateResponse fromJson(const json::Json& j) {
    json::requireObject(j, "image upload");
    // An empty list is accepted, but one entry that fails to parse fails the whole answer.
    const auto& images = json::required(j, "images");
    if (!images.is_array()) json::fail("images", "not a JSON list");
    ImageCreateResponse r;
    for (const auto& i : images) r.images.push_back(ImageAssetDto::fromJson(i));
    return r;
  }
};

}  // namespace zorva
