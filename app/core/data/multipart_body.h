#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

namespace zorva {

// One file of a multipart form: its bytes, the file name sent with it and
// its media type.
struct MultipartFilePart {
  QString fileName;
  QString contentType;
  QByteArray bytes;
  bool operator==(const MultipartFilePart&) const = default;
};

// One multipart/form-data body: text fields first, then file parts, each in
// the order given.
struct MultipartBody {
  QByteArray boundary;
  QByteArray bytes;
  QString contentType() const { return "multipart/form-data; boundary=" + QString::fromLatin1(boundary); }
};

MultipartBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields,
                                 const QString& fileField, const std::vector<MultipartFilePart>& files,
                                 const QByteArray& boundary);
// The same from local files, read here: for worker threads and tests. Throws
// std::runtime_error when a file cannot be read.
MultipartBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields,
                                 const QString& fileField, const QStringList& filePaths,
                                 const QByteArray& boundary);

// The media type that a file name's extension gives, else application/octet-stream.
QString mediaTypeForFileName(const QString& fileName);
// The largest file the backend takes in an upload (10 MB per image).
inline constexpr qint64 kMaxUploadFileBytes = 10ll * 1024 * 1024;

// A part read from a local file, named by the path's last segment. Blocking;
// throws std::runtime_error when the file cannot be read or is larger than
// kMaxUploadFileBytes (told by its size, before anything is read).
MultipartFilePart readMultipartFilePart(const QString& path);
// Every path read on a worker thread, in the given order; the first file that
// cannot be read fails the whole list.
QCoro::Task<std::vector<MultipartFilePart>> readMultipartFileParts(QStringList paths);
// A fresh random boundary.
QByteArray newMultipartBoundary();

}  // namespace zorva
