#pragma once
// Turns the avatar editor's picture and crop frame into the bytes to upload:
// the cropped, rotated image at 512 x 512, a JPEG (quality 100, full chroma)
// for a still picture or an animated GIF, frame by frame with its delays. The
// work runs on a worker thread; the editor's state comes in as a record.
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSize>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"

class QPainter;

namespace zorva {

struct EditImageInfo {
  QByteArray data;
  LocalImageType imageType = LocalImageType::jpg;
  bool operator==(const EditImageInfo&) const = default;
};

// What the editor holds when the user saves.
struct CropEditorState {
  QByteArray rawImageData;
  // The crop frame, in the pixels of the picture the editor shows.
  std::optional<QRectF> cropRect;
  // Set when the editor shows a resized copy: that copy's size.
  std::optional<QSize> displayedSize;
  struct EditDetails {
    double rotationRadians = 0;
    bool needCrop = true;
  };
  std::optional<EditDetails> editDetails;
};

// Why a crop failed: no frame or details, undecodable bytes (or a picture
// beyond the reader's allocation limit), or a failed encoding.
class CropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kAvatarSide = 512;

QCoro::Task<EditImageInfo> cropImageDataInProcess(CropEditorState state);

// The same work, on the calling thread; throws CropError.
EditImageInfo cropImageData(const CropEditorState& state);

// The editor's crop frame: the rectangle stroked 2 wide and, while the pointer
// is down, the rule-of-thirds grid 0.6 wide, in the editor's line colour.
void paintCropFrame(QPainter& painter, const QRectF& rect, QColor lineColor, bool pointerDown);

}  // namespace zorva
