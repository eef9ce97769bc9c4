#pragma once
// One picked image of the create-ticket form: uploading, failed (no asset id
// after its upload) or uploaded.
#include <QString>
#include <cstdint>
#include <optional>

namespace zorva {

struct ImageUploadModel {
  std::optional<std::int64_t> backendAssetsID;
  QString localPath;
  bool isUploading = false;

  bool operator==(const ImageUploadModel&) const = default;
  bool uploading() const { return isUploading; }
  bool failed() const { return !isUploading && !backendAssetsID; }
  bool uploaded() const { return !isUploading && backendAssetsID.has_value(); }
  QString toString() const {
    return QStringLiteral("ImageUploadModel(backendAssetsID: %1, localPath: %2, isUploading: %3)")
        .arg(backendAssetsID ? QString::number(*backendAssetsID) : QStringLiteral("null"), localPath,
             isUploading ? QStringLiteral("true") : QStringLiteral("false"));
  }
};

}  // namespace zorva
