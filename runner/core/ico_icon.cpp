#include "ico_icon.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>
#include <algorithm>

namespace zorva::runner {

namespace {

constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kEntrySize = 16;

// Read as `format` and nothing else. With detection on, a reader asks every
// image plugin whether it handles the format, which loads them all.
QImage decodeAs(QByteArray bytes, const char* format) {
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QImage decodeEntry(const QByteArray& file, const char* entry) {
  const quint32 size = qFromLittleEndian<quint32>(entry + 8);
  const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
  if (offset > quint64(file.size()) || size > quint64(file.size()) - offset) return {};
  const QByteArray image = file.mid(offset, size);
  static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
  if (image.startsWith(pngSignature)) return decodeAs(image, "png");
  // A bitmap entry: an .ico file of that one entry, for the ICO reader.
  QByteArray single(kHeaderSize + kEntrySize, '\0');
  qToLittleEndian<quint16>(1, single.data() + 2);
  qToLittleEndian<quint16>(1, single.data() + 4);
  std::copy(entry, entry + 12, single.data() + kHeaderSize);
  qToLittleEndian<quint32>(quint32(kHeaderSize + kEntrySize), single.data() + kHeaderSize + 12);
  return decodeAs(single + image, "ico");
}

}  // namespace

QIcon iconFromIcoFile(const QByteArray& file) {
  if (file.size() < kHeaderSize) return {};
  const char* data = file.constData();
  if (qFromLittleEndian<quint16>(data) != 0 || qFromLittleEndian<quint16>(data + 2) != 1) return {};
  const quint16 count = qFromLittleEndian<quint16>(data + 4);
  if (kHeaderSize + qsizetype(count) * kEntrySize > file.size()) return {};
  QIcon icon;
  for (quint16 i = 0; i < count; ++i) {
    const QImage image = decodeEntry(file, data + kHeaderSize + i * kEntrySize);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace zorva::runner
