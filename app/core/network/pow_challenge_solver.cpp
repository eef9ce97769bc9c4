/*
 * Finds a decimal nonce that, appended to the challenge, gives a SHA-256 digest with enough
 * leading hex zeros. The challenge's full 64-byte blocks are hashed once, then threads claim
 * ranges of nonces from a shared counter and hash only the remaining tail with each candidate.
 * They share the lowest hit so far and a stop flag for the deadline. The async form runs this on a
 * worker thread and carries failures back as data.
 */
#include "core/network/pow_challenge_solver.h"

#include <qcoro/qcorofuture.h>
#include <QCryptographicHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "core/network/sha256_block.h"

namespace zorva {
namespace {

// Nonces claimed at a time: 16384. The deadline is checked once per claim, so a thread can overrun
// it by one block.
constexpr uint64_t kBlock = 1 << 14;
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// True when the digest, whose big-endian words are h, starts with `zeros` hex zeros.
inline bool meets(const SHA_LONG* h, int zeros) {
  // With zeros = 5 the loop is skipped and h[0] >> 12 must be 0, which tests the top 20 bits. With
  // zeros = 8 the loop checks h[0], and the zero test then avoids a shift by 32, which is
  // undefined.
  int i = 0;
  for (; zeros >= 8; zeros -= 8, ++i) {
    if (h[i] != 0) return false;
  }
  return zeros == 0 || (h[i] >> (32 - 4 * zeros)) == 0;
}

// Digits come out lowest first and are reversed on copying: 120 is collected as 0, 2, 1. The do
// loop makes 0 yield one digit. No terminator is written.
inline int writeDecimal(uint64_t n, unsigned char* out) {
  char tmp[24];
  int len = 0;
  do {
    tmp[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  for (int i = 0; i < len; ++i) out[i] = static_cast<unsigned char>(tmp[len - 1 - i]);
  return len;
}

// The hash of challenge + digits, computed as the state after the challenge's
// full 64-byte blocks plus the last one or two padded blocks, which are built
// here and compressed directly: no buffering or output conversion per candidate.
struct Search {
  const Sha256Block* sha = nullptr;
  SHA256_CTX prefix{};  // state after the challenge's full blocks
  unsigned char tail[64]{};
  size_t tailLength = 0;
  uint64_t totalPrefixBytes = 0;
  int zeros = 0;
  std::atomic<uint64_t> nextBlock{0};
  std::atomic<uint64_t> best{kNone};
  std::atomic<bool> stop{false};
  std::chrono::steady_clock::time_point deadline;

  // Hashes one candidate; the digest words land in work.h.
  inline void hash(uint64_t n, SHA256_CTX& work, unsigned char* blocks) const {
    const int len = writeDecimal(n, blocks + tailLength);
    size_t used = tailLength + static_cast<size_t>(len);
    // SHA-256 padding: a 0x80 byte, zeros, then the message length in bits as eight big-endian
    // bytes. A 50-byte tail with 5 digits uses 56 bytes here and fits one block; a 51-byte tail
    // uses 57 and needs two.
    blocks[used++] = 0x80;
    const size_t total = used + 8 <= 64 ? 64 : 128;
    std::memset(blocks + used, 0, total - used - 8);
    const uint64_t bits = (totalPrefixBytes + static_cast<uint64_t>(len)) * 8;
    for (int i = 0; i < 8; ++i) blocks[total - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    // Only the chaining words are reset, because the length is already in the padding.
    std::memcpy(work.h, prefix.h, sizeof(work.h));
    sha->transform(&work, blocks);
    if (total == 128) sha->transform(&work, blocks + 64);
  }

  void work() {
    SHA256_CTX ctx = prefix;
    unsigned char blocks[128];
    std::memcpy(blocks, tail, tailLength);
    while (!stop.load(std::memory_order_relaxed)) {
      const uint64_t b = nextBlock.fetch_add(1, std::memory_order_relaxed);
      const uint64_t start = b * kBlock;
      // Blocks are claimed in ascending order, so one starting above the best hit cannot improve
      // it. Lower blocks already claimed are still searched: after a hit at 20000, the thread on
      // block 0 may yet lower it to 9000.
      if (start > best.load(std::memory_order_acquire)) return;
      if (std::chrono::steady_clock::now() > deadline) {
        stop = true;
        return;
      }
      for (uint64_t n = start; n < start + kBlock; ++n) {
        hash(n, ctx, blocks);
        if (meets(ctx.h, zeros)) {
          uint64_t cur = best.load();
          // A failed exchange reloads cur, so the loop ends once n is stored or a lower hit is
          // there.
          while (n < cur && !best.compare_exchange_weak(cur, n)) {
          }
          // Later nonces in this block are larger, so the first hit is enough.
          break;
        }
      }
    }
  }
};

}  // namespace

QString PowChallengeSolver::sha256Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Tries nonces in ascending order with no time limit or difficulty cap, so the result is the
// smallest match.
QString PowChallengeSolver::solveSequentialReference(const QString& challenge, int difficulty) {
  const QString prefix(std::max(0, difficulty / 4), QChar('0'));
  for (uint64_t n = 0;; ++n) {
    if (sha256Hex(challenge + QString::number(n)).startsWith(prefix)) return QString::number(n);
  }
}

QString PowChallengeSolver::solveChallengeSync(const QString& challenge, int difficulty, int threads,
                                               std::chrono::milliseconds limit) {
  if (difficulty > kMaxDifficulty) {
    throw PowSolveError(QStringLiteral("challenge difficulty %1 exceeds the limit %2")
                            .arg(difficulty)
                            .arg(kMaxDifficulty)
                            .toStdString());
  }
  // Difficulty counts bits but is rounded down to whole hex digits: 22 gives 5 zeros. Values below
  // 4 give none, and nonce 0 is then accepted unhashed.
  const int zeros = std::max(0, difficulty / 4);
  if (zeros == 0) return QStringLiteral("0");
  Search s;
  s.sha = &sha256Block();
  s.zeros = zeros;
  s.deadline = std::chrono::steady_clock::now() + limit;
  const QByteArray bytes = challenge.toUtf8();
  // A 130-byte challenge gives 128 bytes here and a 2-byte tail. Feeding whole blocks leaves
  // nothing buffered, so the prefix state is complete.
  const size_t full = static_cast<size_t>(bytes.size()) / 64 * 64;
  s.sha->init(&s.prefix);
  s.sha->update(&s.prefix, bytes.constData(), full);
  s.tailLength = static_cast<size_t>(bytes.size()) - full;
  std::memcpy(s.tail, bytes.constData() + full, s.tailLength);
  s.totalPrefixBytes = static_cast<uint64_t>(bytes.size());
  // hardware_concurrency may return 0, hence the minimum of one.
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back([&s] { s.work(); });
  s.work();
  // The helpers use s on this stack frame, so they must end before it is read or destroyed.
  for (auto& t : helpers) t.join();
  const uint64_t best = s.best.load();
  // A hit found before the deadline stopped the search still counts.
  if (best == kNone) throw PowSolveError("proof-of-work search timed out");
  return QString::number(best);
}

QCoro::Task<QString> PowChallengeSolver::solveChallengeAsync(QString challenge, int difficulty) {
  struct Outcome {
    bool success = false;
    QString nonce;
    QString error;
  };
  // Captures copies, so the worker does not depend on this coroutine's frame.
  auto future = QtConcurrent::run([challenge, difficulty] {
    Outcome o;
    try {
      o.nonce = solveChallengeSync(challenge, difficulty, 0);
      o.success = true;
    } catch (const std::exception& e) {
      o.error = QString::fromUtf8(e.what());
    }
    return o;
  });
  const Outcome o = co_await future;
  if (!o.success) throw PowSolveError(o.error.isEmpty() ? std::string("POW计算失败") : o.error.toStdString());
  co_return o.nonce;
}

}  // namespace zorva
