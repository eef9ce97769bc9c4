#include "feature/ticket/data/local/log_file_scrubbing.h"

#include <algorithm>
#include <stdexcept>

namespace zorva {
namespace {

// "password : value" is the widest secret with blanks in it: the key, the
// separator and a value of several words.
constexpr int kCarriedWords = LogLineScrubber::kPasswordWords + 2;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Where a piece of an over-long line may end: before its last few words.
// 0 when the piece has too few blanks; it then grows with the next read.
qsizetype carryCut(const QByteArray& piece) {
  qsizetype at = piece.size();
  for (int word = 0; word < kCarriedWords; ++word) {
    while (at > 0 && isBlank(piece[at - 1])) --at;
    while (at > 0 && !isBlank(piece[at - 1])) --at;
    if (at == 0) return 0;
  }
  return at;
}

void appendLine(QByteArray& out, const QByteArray& raw, const LogLineScrubber& scrubber) {
  qsizetype end = raw.size();
  while (end > 0 && (raw[end - 1] == '\n' || raw[end - 1] == '\r')) --end;
  out += scrubber.scrub(QString::fromUtf8(raw.constData(), end)).toUtf8();
  out += raw.mid(end);
}

}  // namespace

QByteArray scrubLogFile(QIODevice& file, qint64 listedSize, const LogLineScrubber& scrubber,
                        const std::function<void()>& checkStop) {
  QByteArray out;
  QByteArray pending;  // the current line's bytes not yet scrubbed
  QByteArray block(static_cast<qsizetype>(kLogScrubPieceBytes), Qt::Uninitialized);
  for (qint64 remaining = std::max<qint64>(listedSize, 0); remaining > 0;) {
    if (checkStop) checkStop();
    const qint64 n = file.read(block.data(), std::min(kLogScrubPieceBytes, remaining));
    if (n < 0) throw std::runtime_error("cannot read a log file for diagnostics");
    if (n == 0) break;  // shorter than listed
    remaining -= n;
    pending.append(block.constData(), n);
    qsizetype start = 0;
    for (qsizetype nl; (nl = pending.indexOf('\n', start)) >= 0; start = nl + 1)
      appendLine(out, pending.mid(start, nl + 1 - start), scrubber);
    pending.remove(0, start);
    if (pending.size() >= kLogScrubPieceBytes) {
      if (const qsizetype cut = carryCut(pending); cut > 0) {
        out += scrubber.scrub(QString::fromUtf8(pending.constData(), cut)).toUtf8();
        pending.remove(0, cut);
      }
    }
  }
  if (!pending.isEmpty()) appendLine(out, pending, scrubber);
  return out;
}

}  // namespace zorva
