#pragma once
// Writes an animated GIF frame by frame, so that a long animation never sits
// in memory as pictures: each frame is reduced to 256 colours and compressed
// as it is added.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace zorva {

class GifEncoder {
 public:
  // `loops` 0 repeats for ever.
  explicit GifEncoder(QSize size, int loops = 0);
  // A frame of the encoder's size, shown for `delayMs` (rounded to 10 ms).
  void addFrame(const QImage& frame, int delayMs);
  int frameCount() const { return frames_; }
  // The file; the encoder takes no more frames after it.
  QByteArray finish();

 private:
  QSize size_;
  QByteArray out_;
  int frames_ = 0;
  bool finished_ = false;
};

}  // namespace zorva
