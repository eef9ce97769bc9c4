#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/async/cancellation.h"

namespace zorva::rest {

// A GET whose body goes straight to a file (written anew), never into memory.
struct FileDownload {
  // Absolute address.
  QString url;
  QString savePath;
  CancellationToken cancelToken;
  // (received bytes, total bytes); total is -1 when the answer has no length.
  std::function<void(qint64, qint64)> onReceiveProgress;
  // Bodies longer than this are refused: by their Content-Length before the
  // first byte is read, else as soon as the received bytes pass it.
  std::optional<qint64> maxBytes;
};

// A body longer than FileDownload::maxBytes; the transfer was aborted.
class DownloadTooLarge : public std::runtime_error {
 public:
  explicit DownloadTooLarge(qint64 limit)
      : std::runtime_error("The response body exceeds " + std::to_string(limit) + " bytes"), limit(limit) {}
  qint64 limit;
};

// The save path could not be written.
class DownloadFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zorva::rest
