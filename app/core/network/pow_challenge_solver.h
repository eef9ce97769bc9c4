#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace zorva {

class PowSolveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Finds the smallest n such that SHA-256(challenge + decimal(n)) in hex starts
// with difficulty/4 zeros. The parallel search gives the same n as the
// sequential one: candidates are split into ordered blocks, and blocks are
// only abandoned once they lie above the best hit.
class PowChallengeSolver {
 public:
  // A server-chosen difficulty above this is refused rather than searched.
  static constexpr int kMaxDifficulty = 32;
  static constexpr std::chrono::seconds kMaxSearchTime{120};

  // Runs on a worker thread; throws PowSolveError on failure.
  static QCoro::Task<QString> solveChallengeAsync(QString challenge, int difficulty);
  // The search itself, on the calling thread plus `threads - 1` helpers (0 = all cores).
  static QString solveChallengeSync(const QString& challenge, int difficulty, int threads = 1,
                                    std::chrono::milliseconds limit = kMaxSearchTime);
  // The plain definition, one candidate after another (reference for tests).
  static QString solveSequentialReference(const QString& challenge, int difficulty);
  // Lower-case hex SHA-256 of the UTF-8 text.
  static QString sha256Hex(const QString& text);
};

}  // namespace zorva
