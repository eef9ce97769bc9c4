/*
 * Turns the editor's picture into an upload: a still image becomes a JPEG, one with several frames
 * a GIF. cropImageData scales the crop frame to the picture's full size, then passes each decoded
 * frame through editFrame, which rotates, crops and resizes it, and on to the encoder.
 * cropImageDataInProcess runs the same work on a worker thread and carries failures back as text.
 * paintCropFrame stands apart and draws the frame on screen.
 */
#include "core/util/crop_editor_helper.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <cstdio>
#include <variant>

#include <jpeglib.h>
#include <qcoro/qcorofuture.h>

#include "core/util/gif_encoder.h"

namespace zorva {
namespace {

// JPEG at quality 100 with every component at full resolution (4:4:4), which
// Qt's writer does not offer.
QByteArray encodeJpeg444(const QImage& image) {
  // Three bytes per pixel in R, G, B order, matching the input_components and in_color_space set
  // below.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  // libjpeg ends the program on an error unless told otherwise.
  jerr.error_exit = [](j_common_ptr c) {
    char message[JMSG_LENGTH_MAX];
    (*c->err->format_message)(c, message);
    throw CropError(std::string("JPEG encoding failed: ") + message);
  };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  QByteArray out;
  try {
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already. It also picks halved chroma for colour input, so the
    // sampling factors have to be overridden after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    for (int i = 0; i < cinfo.num_components; ++i) {
      cinfo.comp_info[i].h_samp_factor = 1;
      cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Finishing stores the final address and size in buffer and size, so the copy is made after
    // it. The memory from jpeg_mem_dest belongs to the caller and is freed below.
    out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
  } catch (...) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    throw;
  }
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

// Rotation, crop and resize of one frame (its stored orientation is applied
// by the reader).
QImage editFrame(const QImage& frame, const CropEditorState::EditDetails& details, const QRectF& crop) {
  QImage image = frame;
  // Whole turns are skipped. Other angles enlarge the image to the bounding box of the rotated
  // one: 400 x 300 turned by 90 degrees becomes 300 x 400. The crop is therefore measured in the
  // rotated image.
  if (std::fmod(details.rotationRadians, 2 * M_PI) != 0) {
    const double degrees = details.rotationRadians * 180.0 / M_PI;
    image = image.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
  }
  if (details.needCrop) {
    // Fractions are cut off, and the width comes from the uncut edges: left 10.6 and right 20.4
    // give x = 10 and w = 9.
    const int x = int(crop.left()), y = int(crop.top());
    const int w = int(crop.right() - crop.left()), h = int(crop.bottom() - crop.top());
    if (w <= 0 || h <= 0) throw CropError("the crop frame is empty");
    image = image.copy(x, y, w, h);
  }
  // The aspect ratio is ignored, so a frame that is not square is stretched to fill the square.
  return image.scaled(kAvatarSide, kAvatarSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

EditImageInfo cropImageData(const CropEditorState& state) {
  if (!state.cropRect) throw CropError("the editor has no crop frame");
  if (!state.editDetails) throw CropError("the editor has no edit details");
  QRectF crop = *state.cropRect;
  // QBuffer needs a non-const array. The copy is declared before the buffer and reader, so it
  // outlives both.
  QByteArray raw = state.rawImageData;
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The reader refuses a picture beyond its allocation limit, so a huge
  // canvas fails here instead of exhausting memory.
  reader.setAutoTransform(true);
  if (!reader.canRead()) throw CropError("the image cannot be decoded");
  // The crop frame was drawn on a resized copy. For a 2000 x 1000 picture shown at 500 x 250 both
  // factors are 4, and edges at 50 and 150 move to 200 and 600.
  if (state.displayedSize && state.displayedSize->width() > 0 && state.displayedSize->height() > 0) {
    QSize full = reader.size();
    if (!full.isValid()) throw CropError("the image cannot be decoded");
    // size() ignores the stored orientation while read() applies it. The bit is set for each
    // quarter-turn orientation, 270 degrees and the mirrored ones included, so 4000 x 3000 is
    // treated as 3000 x 4000.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) full.transpose();
    const double sx = double(full.width()) / state.displayedSize->width();
    const double sy = double(full.height()) / state.displayedSize->height();
    crop = QRectF(QPointF(crop.left() * sx, crop.top() * sy), QPointF(crop.right() * sx, crop.bottom() * sy));
  }
  const bool animated = reader.supportsAnimation() && reader.imageCount() > 1;
  if (!animated) {
    QImage frame = reader.read();
    if (frame.isNull()) throw CropError("the image cannot be decoded: " + reader.errorString().toStdString());
    const QImage edited = editFrame(frame, *state.editDetails, crop);
    return {encodeJpeg444(edited), LocalImageType::jpg};
  }
  // One frame at a time: decoded, edited and encoded before the next.
  const int loops = reader.loopCount() < 0 ? 0 : reader.loopCount();
  GifEncoder gif(QSize(kAvatarSide, kAvatarSide), loops);
  while (true) {
    QImage frame = reader.read();
    // A null frame ends the animation once at least one frame is encoded and the reader names no
    // specific error or has nothing more to read. Otherwise, as with a bad first frame, the whole
    // crop fails.
    if (frame.isNull()) {
      if (reader.error() == QImageReader::UnknownError && gif.frameCount() > 0) break;  // no more frames
      if (gif.frameCount() > 0 && !reader.canRead()) break;
      throw CropError("the image cannot be decoded: " + reader.errorString().toStdString());
    }
    // Asked right after read(), so the delay is stored with the frame just decoded.
    const int delay = reader.nextImageDelay();
    gif.addFrame(editFrame(frame, *state.editDetails, crop), delay);
    if (!reader.canRead()) break;
  }
  return {gif.finish(), LocalImageType::gif};
}

QCoro::Task<EditImageInfo> cropImageDataInProcess(CropEditorState state) {
  using Outcome = std::variant<EditImageInfo, std::string>;
  // Errors cross back as values; the UI thread throws them.
  QFuture<Outcome> work = QtConcurrent::run([state = std::move(state)]() -> Outcome {
    try {
      return cropImageData(state);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  });
  Outcome outcome = co_await work;
  // A string in the outcome means failure; whatever the exception type was on the worker, the
  // caller sees a CropError with the same text.
  if (auto* error = std::get_if<std::string>(&outcome)) throw CropError(*error);
  co_return std::get<EditImageInfo>(std::move(outcome));
}

void paintCropFrame(QPainter& painter, const QRectF& rect, QColor lineColor, bool pointerDown) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(lineColor, 2));
  painter.drawRect(rect);
  if (pointerDown) {
    painter.setPen(QPen(lineColor, 0.6));
    // With left 10 and width 300, the vertical lines fall at 110 and 210.
    for (double f : {1.0 / 3, 2.0 / 3}) {
      const double x = rect.left() + rect.width() * f;
      const double y = rect.top() + rect.height() * f;
      painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
      painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    }
  }
  painter.restore();
}

}  // namespace zorva
