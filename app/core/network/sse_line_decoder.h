#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace zorva {

class MalformedUtf8Error : public std::runtime_error {
 public:
  MalformedUtf8Error() : std::runtime_error("malformed UTF-8 in the event stream") {}
};

class SseLineTooLongError : public std::runtime_error {
 public:
  SseLineTooLongError() : std::runtime_error("event stream line longer than 1 MiB") {}
};

// Splits a byte stream into strict UTF-8 lines ending in LF, CR LF or CR.
// Bytes may arrive in any pieces: a character or a CR LF split across two
// pieces is joined. Malformed bytes throw MalformedUtf8Error, a line that
// never ends throws SseLineTooLongError.
class SseLineDecoder {
 public:
  static constexpr qsizetype kMaxLineBytes = 1 << 20;

  QStringList feed(const QByteArray& bytes);
  // The unterminated rest at the end of the stream, if any.
  QStringList finish();

  static bool isValidUtf8(const char* data, qsizetype size);

 private:
  QString take(qsizetype end);
  QByteArray pending_;
  bool skipLf_ = false;  // the last piece ended in CR
};

}  // namespace zorva
