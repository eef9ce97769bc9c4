/*
 * Turns pictures into one GIF byte stream held in out_. The constructor writes the header and the
 * repeat block, addFrame appends the blocks of one picture, and finish adds the trailer, after
 * which addFrame throws. For each frame paletted() yields 8-bit indices with a colour table, and a
 * fresh LzwWriter compresses the indices straight into the same buffer. The order of the appends
 * is the file format, so none may move.
 */
#include "core/util/gif_encoder.h"

#include <QHash>
#include <stdexcept>
#include <unordered_map>

namespace zorva {
namespace {

// Low byte first, as GIF stores numbers: 300 becomes 0x2C 0x01. Bits above the lower 16 are lost,
// so a value beyond 65535 does not fit.
void put16(QByteArray& out, int v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}

// GIF's variable-width LZW over 8-bit indices, packed into sub-blocks.
class LzwWriter {
 public:
  explicit LzwWriter(QByteArray& out) : out_(out) {}

  void encode(const uchar* data, qsizetype n) {
    reset();
    putCode(kClear);
    if (n == 0) {
      putCode(kEnd);
      flush();
      return;
    }
    int prefix = data[0];
    for (qsizetype i = 1; i < n; ++i) {
      const int c = data[i];
      const int key = (prefix << 8) | c;
      auto it = table_.find(key);
      if (it != table_.end()) {
        prefix = it->second;
        continue;
      }
      putCode(prefix);
      table_.emplace(key, next_++);
      // The reader builds its table one entry behind, so the width grows one entry late: adding
      // code 511 makes next_ 512 and keeps 9 bits, adding 512 makes it 513 and moves to 10.
      if (next_ > (1 << width_) && width_ < 12) ++width_;
      // A full table starts over, as readers expect.
      if (next_ == 4096) {
        // The clear code must go out before reset(), while the width is still the 12 bits the
        // reader expects.
        putCode(kClear);
        reset();
      }
      prefix = c;
    }
    putCode(prefix);
    putCode(kEnd);
    flush();
  }

 private:
  static constexpr int kClear = 256;
  static constexpr int kEnd = 257;

  void reset() {
    table_.clear();
    next_ = 258;
    width_ = 9;
  }
  void putCode(int code) {
    // New codes go above the bits still waiting; at most 7 wait and a code has at most 12, so 19
    // of the 32 bits are enough.
    bits_ |= quint32(code) << nbits_;
    nbits_ += width_;
    while (nbits_ >= 8) {
      byte(char(bits_ & 0xFF));
      bits_ >>= 8;
      nbits_ -= 8;
    }
  }
  void byte(char b) {
    block_.append(b);
    if (block_.size() == 255) writeBlock();
  }
  void writeBlock() {
    out_.append(char(block_.size()));
    out_.append(block_);
    block_.clear();
  }
  void flush() {
    if (nbits_ > 0) byte(char(bits_ & 0xFF));
    bits_ = 0;
    nbits_ = 0;
    if (!block_.isEmpty()) writeBlock();
    out_.append(char(0));  // end of the image data
  }

  QByteArray& out_;
  QByteArray block_;
  std::unordered_map<int, int> table_;
  int next_ = 258;
  int width_ = 9;
  quint32 bits_ = 0;
  int nbits_ = 0;
};

// 256 colours or fewer keep their exact values (all clear pixels share one
// entry); more are reduced to Qt's palette with error diffusion, opaque.
QImage paletted(const QImage& frame) {
  const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
  QHash<QRgb, int> index;
  QList<QRgb> table;
  QImage out(argb.size(), QImage::Format_Indexed8);
  bool fits = true;
  for (int y = 0; fits && y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* line = out.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = qAlpha(in[x]) < 128 ? qRgba(0, 0, 0, 0) : (in[x] | 0xFF000000u);
      auto it = index.constFind(c);
      if (it == index.constEnd()) {
        if (table.size() == 256) {
          // The 257th colour ends the scan; the half-filled image is dropped and the frame is
          // dithered below instead.
          fits = false;
          break;
        }
        it = index.insert(c, int(table.size()));
        table.append(c);
      }
      line[x] = uchar(*it);
    }
  }
  if (fits) {
    out.setColorTable(table);
    return out;
  }
  return argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

}  // namespace

GifEncoder::GifEncoder(QSize size, int loops) : size_(size) {
  out_.append("GIF89a");
  put16(out_, size.width());
  put16(out_, size.height());
  out_.append(char(0));  // no global colour table
  out_.append(char(0));
  out_.append(char(0));
  // Repeat: the application extension every viewer reads.
  out_.append("\x21\xFF\x0B", 3);
  out_.append("NETSCAPE2.0");
  out_.append("\x03\x01", 2);
  put16(out_, loops);
  out_.append(char(0));
}

void GifEncoder::addFrame(const QImage& frame, int delayMs) {
  if (finished_) throw std::logic_error("the GIF is finished");
  const QImage indexed = paletted(frame.size() == size_ ? frame : frame.scaled(size_));
  QList<QRgb> colours = indexed.colorTable();
  int transparent = -1;
  for (int i = 0; i < colours.size(); ++i)
    if (qAlpha(colours[i]) < 128) {
      transparent = i;
      break;
    }
  // The descriptor below promises 256 entries, so even a frame of 3 colours writes 768 bytes of
  // table.
  colours.resize(256, qRgb(0, 0, 0));
  // Graphic control: delay, transparency; each frame replaces the last.
  out_.append("\x21\xF9\x04", 3);
  out_.append(char((1 << 2) | (transparent >= 0 ? 1 : 0)));
  // Hundredths of a second, rounded: 33 ms gives 3, 45 ms gives 5, and a negative delay gives 0.
  put16(out_, (std::max(delayMs, 0) + 5) / 10);
  out_.append(char(transparent >= 0 ? transparent : 0));
  out_.append(char(0));
  // Image descriptor with a local table of 256 colours.
  out_.append(char(0x2C));
  put16(out_, 0);
  put16(out_, 0);
  put16(out_, size_.width());
  put16(out_, size_.height());
  out_.append(char(0x80 | 7));
  for (QRgb c : colours) {
    out_.append(char(qRed(c)));
    out_.append(char(qGreen(c)));
    out_.append(char(qBlue(c)));
  }
  out_.append(char(8));  // LZW minimum code size
  QByteArray pixels;
  pixels.reserve(qsizetype(size_.width()) * size_.height());
  // QImage pads its rows to 4 bytes, so a row of 5 pixels takes 8; copying only the width keeps
  // the padding out of the compressed data.
  for (int y = 0; y < size_.height(); ++y)
    pixels.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), size_.width());
  LzwWriter(out_).encode(reinterpret_cast<const uchar*>(pixels.constData()), pixels.size());
  ++frames_;
}

QByteArray GifEncoder::finish() {
  if (!finished_) {
    out_.append(char(0x3B));
    finished_ = true;
  }
  return out_;
}

}  // namespace zorva
