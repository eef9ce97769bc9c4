#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/network/pow_challenge_solver.h"

#include <openssl/sha.h>

#include <qcoro/qcorofuture.h>
#include <QCryptographicHash>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

namespace zorva {
namespace {

constexpr uint64_t kBlock = 1 << 14;
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// The hex prefix of `zeros` zero characters, tested on raw digest bytes.
inline bool meets(const unsigned char* d, int zeros) {
  const int full = zeros / 2;
  for (int i = 0; i < full; ++i) {
    if (d[i] != 0) return false;
  }
  return (zeros % 2 == 0) || (d[full] >> 4) == 0;
}

inline int writeDecimal(uint64_t n, char* out) {
  char tmp[24];
  int len = 0;
  do {
    tmp[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  for (int i = 0; i < len; ++i) out[i] = tmp[len - 1 - i];
  return len;
}

struct Search {
  SHA256_CTX prefix{};
  int zeros = 0;
  std::atomic<uint64_t> nextBlock{0};
  std::atomic<uint64_t> best{kNone};
  std::atomic<bool> stop{false};
  std::chrono::steady_clock::time_point deadline;

  void work() {
    char digits[24];
    unsigned char digest[SHA256_DIGEST_LENGTH];
    while (!stop.load(std::memory_order_relaxed)) {
      const uint64_t b = nextBlock.fetch_add(1, std::memory_order_relaxed);
      const uint64_t start = b * kBlock;
      if (start > best.load(std::memory_order_acquire)) return;
      if (std::chrono::steady_clock::now() > deadline) {
        stop = true;
        return;
      }
      for (uint64_t n = start; n < start + kBlock; ++n) {
        SHA256_CTX ctx = prefix;
        const int len = writeDecimal(n, digits);
        SHA256_Update(&ctx, digits, static_cast<size_t>(len));
        SHA256_Final(digest, &ctx);
        if (meets(digest, zeros)) {
          uint64_t cur = best.load();
          while (n < cur && !best.compare_exchange_weak(cur, n)) {
          }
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
  const int zeros = std::max(0, difficulty / 4);
  if (zeros == 0) return QStringLiteral("0");
  Search s;
  s.zeros = zeros;
  s.deadline = std::chrono::steady_clock::now() + limit;
  const QByteArray bytes = challenge.toUtf8();
  SHA256_Init(&s.prefix);
  SHA256_Update(&s.prefix, bytes.constData(), static_cast<size_t>(bytes.size()));
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back([&s] { s.work(); });
  s.work();
  for (auto& t : helpers) t.join();
  const uint64_t best = s.best.load();
  if (best == kNone) throw PowSolveError("proof-of-work search timed out");
  return QString::number(best);
}

QCoro::Task<QString> PowChallengeSolver::solveChallengeAsync(QString challenge, int difficulty) {
  struct Outcome {
    bool success = false;
    QString nonce;
    QString error;
  };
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
