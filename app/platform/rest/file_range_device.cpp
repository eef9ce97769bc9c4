/*
 * Presents a slice of a file as a device whose positions start at 0. openRange has to succeed
 * before reading: it checks the slice, places the file at the offset and then opens the device.
 * After that seek moves file and device together, and readData continues where the file stands.
 */
#include "platform/rest/file_range_device.h"

namespace zorva::rest {

FileRangeDevice::FileRangeDevice(const QString& path, qint64 offset, qint64 length, ChunkCallback onChunk)
    : file_(path), offset_(offset), length_(length), onChunk_(std::move(onChunk)) {}

bool FileRangeDevice::openRange() {
  if (offset_ < 0 || length_ < 0) {
    setErrorString(QStringLiteral("negative file range"));
    return false;
  }
  if (!file_.open(QIODevice::ReadOnly)) {
    setErrorString(file_.errorString());
    return false;
  }
  // A slice may end exactly at the file's end: in 100 bytes, offset 60 with length 40 passes,
  // length 41 does not.
  if (offset_ + length_ > file_.size()) {
    setErrorString(QStringLiteral("file range beyond the end of the file"));
    file_.close();
    return false;
  }
  if (!file_.seek(offset_)) {
    setErrorString(file_.errorString());
    file_.close();
    return false;
  }
  // Unbuffered stops QIODevice from reading ahead, which would report bytes to onChunk before the
  // reader asks for them.
  return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool FileRangeDevice::seek(qint64 pos) {
  if (pos < 0 || pos > length_ || !file_.isOpen()) return false;
  if (!file_.seek(offset_ + pos)) return false;
  return QIODevice::seek(pos);
}

void FileRangeDevice::close() {
  QIODevice::close();
  file_.close();
}

qint64 FileRangeDevice::readData(char* data, qint64 maxSize) {
  // Caps the read at the slice: at position 90 of 100, a request for 64 bytes gets at most 10.
  const qint64 left = length_ - pos();
  if (left <= 0) return -1;
  const qint64 n = file_.read(data, std::min(left, maxSize));
  if (n < 0) {
    setErrorString(file_.errorString());
    return -1;
  }
  // A file that shrank under us ends the body early; the server sees a short
  // body against its Content-Length and refuses it.
  if (n == 0) return -1;
  if (onChunk_) onChunk_(n);
  return n;
}

}  // namespace zorva::rest
