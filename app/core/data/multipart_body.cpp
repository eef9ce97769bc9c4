/*
 * Builds multipart/form-data bodies in memory and reads the files that go into them. File paths
 * become parts first, either on the calling thread or on a worker, and the parts are then joined
 * with the text fields around a boundary chosen by the caller. File size is checked while reading,
 * not while joining. Failures to read are thrown as std::runtime_error, and their messages carry
 * the file name without its folder.
 */
#include "core/data/multipart_body.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>
#include <QtConcurrent/QtConcurrent>
#include <stdexcept>

#include <qcoro/qcorofuture.h>

namespace zorva {
namespace {

QByteArray quotedFormValue(const QString& s) {
  // Quotes and line breaks would end the header value early.
  QString safe = s;
  // For example, a name of a"b is sent as "a%22b", so the quote inside it cannot close the value.
  safe.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
  return '"' + safe.toUtf8() + '"';
}

// Line breaks are removed here, not encoded, because one left in would start a new header line.
QByteArray safeHeaderText(const QString& s) {
  QString safe = s;
  safe.remove('\r').remove('\n');
  return safe.toUtf8();
}

}  // namespace

// Values and file bytes are copied in as they are, so the boundary must occur in none of them.
MultipartBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields,
                                 const QString& fileField, const std::vector<MultipartFilePart>& files,
                                 const QByteArray& boundary) {
  MultipartBody m{boundary, {}};
  const QByteArray dash = "--" + boundary + "\r\n";
  for (const auto& [name, value] : fields) {
    m.bytes += dash + "Content-Disposition: form-data; name=" + quotedFormValue(name) + "\r\n\r\n" +
               value.toUtf8() + "\r\n";
  }
  for (const auto& file : files) {
    // The part gets a Content-Type line in either case; an empty type falls back to plain binary.
    const QString type = file.contentType.isEmpty() ? QStringLiteral("application/octet-stream") : file.contentType;
    m.bytes += dash + "Content-Disposition: form-data; name=" + quotedFormValue(fileField) +
               "; filename=" + quotedFormValue(file.fileName) + "\r\nContent-Type: " + safeHeaderText(type) +
               "\r\n\r\n" + file.bytes + "\r\n";
  }
  // The two dashes after the boundary mark the end of the form. Without fields or files this line
  // is the whole body.
  m.bytes += "--" + boundary + "--\r\n";
  return m;
}

MultipartBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields,
                                 const QString& fileField, const QStringList& filePaths,
                                 const QByteArray& boundary) {
  std::vector<MultipartFilePart> files;
  files.reserve(filePaths.size());
  for (const QString& path : filePaths) files.push_back(readMultipartFilePart(path));
  return buildMultipartBody(fields, fileField, files, boundary);
}

QString mediaTypeForFileName(const QString& fileName) {
  static const QMimeDatabase mimes;
  // MatchExtension decides by the name alone, so the file need not exist and its content is not
  // looked at.
  const auto mime = mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  return mime.isDefault() ? QStringLiteral("application/octet-stream") : mime.name();
}

MultipartFilePart readMultipartFilePart(const QString& path) {
  const QFileInfo info(path);
  const QString fileName = info.fileName();
  QFile file(path);
  // isFile also refuses a folder and a path that does not exist.
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("cannot read the file to upload: " + fileName.toStdString());
  }
  // The limit itself is allowed: 10485760 bytes pass, 10485761 do not.
  if (file.size() > kMaxUploadFileBytes) {
    throw std::runtime_error("the file to upload is larger than 10 MB: " + fileName.toStdString());
  }
  // One byte past the limit tells a file that grew since.
  MultipartFilePart part{fileName, mediaTypeForFileName(fileName), file.read(kMaxUploadFileBytes + 1)};
  // read() reports a failure only through error(); without this test a failed read would pass as
  // an empty or short file.
  if (file.error() != QFileDevice::NoError) {
    throw std::runtime_error("cannot read the file to upload: " + fileName.toStdString());
  }
  if (part.bytes.size() > kMaxUploadFileBytes) {
    throw std::runtime_error("the file to upload is larger than 10 MB: " + fileName.toStdString());
  }
  return part;
}

// The paths are taken by value, so they stay valid in the coroutine while it is suspended.
QCoro::Task<std::vector<MultipartFilePart>> readMultipartFileParts(QStringList paths) {
  struct Outcome {
    std::vector<MultipartFilePart> parts;
    std::exception_ptr error;
  };
  // The worker hands its error back as a value: QtConcurrent would wrap it.
  QFuture<Outcome> future = QtConcurrent::run([paths] {
    Outcome out;
    try {
      out.parts.reserve(paths.size());
      for (const QString& p : paths) out.parts.push_back(readMultipartFilePart(p));
    } catch (...) {
      out.error = std::current_exception();
    }
    return out;
  });
  Outcome out = co_await future;
  // Parts read before the failure are dropped with the outcome, so the caller gets the whole list
  // or an exception.
  if (out.error) std::rethrow_exception(out.error);
  co_return std::move(out.parts);
}

QByteArray newMultipartBoundary() {
  // Id128 gives 32 hex digits without braces or dashes, so the boundary is 38 plain ASCII
  // characters and needs no quoting in the header.
  return "zorva-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
}

}  // namespace zorva
