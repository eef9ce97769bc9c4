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

// Splits a byte stream into strict UTF-8 lines ending in LF, CR LF or CR.
// Bytes may arrive in any pieces: a character or a CR LF split across two
// pieces is joined. Malformed bytes throw MalformedUtf8Error.
class SseLineDecoder {
 public:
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
