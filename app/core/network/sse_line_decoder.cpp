/*
 * Turns arbitrary pieces of bytes into decoded text lines. feed appends each piece to pending_,
 * cuts out the complete lines and leaves the unfinished rest for the next call; finish hands out
 * that rest once the stream has ended. skipLf_ carries over what pending_ cannot show: that the
 * last line was already closed by a CR at the very end of a piece.
 */
#include "core/network/sse_line_decoder.h"

namespace zorva {

bool SseLineDecoder::isValidUtf8(const char* data, qsizetype size) {
  const auto* s = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    // Tested before the following bytes are read, so a sequence cut off at the end is invalid: E2
    // announces three bytes, and E2 82 has only two.
    if (i + len > size) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (int k = 2; k < len; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

QString SseLineDecoder::take(qsizetype end) {
  const QByteArray line = pending_.left(end);
  // fromUtf8 would put a substitute character in place of bad bytes instead of failing, so the
  // check has to come first.
  if (!isValidUtf8(line.constData(), line.size())) throw MalformedUtf8Error();
  return QString::fromUtf8(line);
}

QStringList SseLineDecoder::feed(const QByteArray& bytes) {
  QStringList lines;
  qsizetype from = 0;
  // After "a\r" the line "a" is already out, so the LF that opens a next piece "\nb" would add a
  // false empty line. An empty piece leaves the flag set.
  if (skipLf_ && !bytes.isEmpty()) {
    skipLf_ = false;
    if (bytes.at(0) == '\n') from = 1;
  }
  pending_.append(bytes.constData() + from, bytes.size() - from);
  // CR and LF never occur inside a multi-byte character, so splitting on bytes is safe.
  qsizetype start = 0;
  for (qsizetype i = 0; i < pending_.size(); ++i) {
    const char c = pending_.at(i);
    if (c != '\n' && c != '\r') continue;
    // However the bytes were cut, a line longer than the limit is refused.
    if (i - start > kMaxLineBytes) throw SseLineTooLongError();
    const QByteArray line = pending_.mid(start, i - start);
    if (!isValidUtf8(line.constData(), line.size())) throw MalformedUtf8Error();
    lines.append(QString::fromUtf8(line));
    if (c == '\r') {
      if (i + 1 < pending_.size()) {
        if (pending_.at(i + 1) == '\n') ++i;
      } else {
        skipLf_ = true;
      }
    }
    start = i + 1;
  }
  pending_.remove(0, start);
  if (pending_.size() > kMaxLineBytes) throw SseLineTooLongError();
  // An incomplete character may wait for the next piece, but no more than 3 bytes of it.
  if (!pending_.isEmpty()) {
    // Walks back over trailing continuation bytes to the byte before them. For "a" E2 82, tail is
    // 1 and checked is 1, so only "a" is validated now and E2 82 waits. A last byte that is plain
    // ASCII holds nothing back.
    qsizetype tail = 0;
    while (tail < 3 && tail < pending_.size() &&
           (static_cast<unsigned char>(pending_.at(pending_.size() - 1 - tail)) & 0xC0) == 0x80)
      ++tail;
    const qsizetype checked = pending_.size() - tail - 1;
    const auto lead = static_cast<unsigned char>(pending_.at(checked < 0 ? 0 : checked));
    const bool leadStartsSequence = checked >= 0 && lead >= 0xC2 && lead <= 0xF4;
    const qsizetype complete = leadStartsSequence ? checked : pending_.size();
    if (!isValidUtf8(pending_.constData(), complete)) throw MalformedUtf8Error();
  }
  return lines;
}

QStringList SseLineDecoder::finish() {
  QStringList lines;
  skipLf_ = false;
  if (!pending_.isEmpty()) {
    lines.append(take(pending_.size()));
    pending_.clear();
  }
  return lines;
}

}  // namespace zorva
