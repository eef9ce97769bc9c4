#pragma once

#include <QByteArray>
#include <QIODevice>
#include <functional>

#include "feature/ticket/data/local/log_line_scrubber.h"

namespace zorva {

// Lines longer than this are scrubbed in pieces.
inline constexpr qint64 kLogScrubPieceBytes = 1 << 20;

// Reads at most listedSize bytes of file (a log that grows after it was
// listed keeps its listed size) and scrubs it line by line; line ends stay
// as they were. A longer line is cut at a blank, and its last few words go
// on into the next piece, so a secret and the key or scheme that names it
// are never split. checkStop may throw to abandon the work. Throws
// std::runtime_error when the file cannot be read.
QByteArray scrubLogFile(QIODevice& file, qint64 listedSize, const LogLineScrubber& scrubber,
                        const std::function<void()>& checkStop = {});

}  // namespace zorva
