// Awaiting a call whose by-value arguments are temporaries: every argument
// lives exactly once across the suspension (g++ 12 destroyed them twice; the
// sanitizer build turns any double destruction into a failure).

#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include "run_task.h"

namespace zorva {
namespace {

struct Counted {
  explicit Counted(std::shared_ptr<int> live) : live(std::move(live)) { ++*this->live; }
  Counted(const Counted& other) : live(other.live) { ++*live; }
  Counted(Counted&& other) noexcept : live(other.live) { ++*live; }
  ~Counted() { --*live; }
  std::shared_ptr<int> live;
};

struct Bundle {
  std::string text;
  std::vector<int> numbers;
  Counted counted;
};

QCoro::Task<qsizetype> measure(QString a, std::string b, Bundle c, std::vector<QString> d) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(0);
  co_await timer;
  co_return a.size() + qsizetype(b.size()) + qsizetype(c.text.size()) + qsizetype(c.numbers.size()) +
      qsizetype(d.size());
}

QString longText(int i) { return QString(64, QLatin1Char('q')) + QString::number(i); }

QCoro::Task<qsizetype> awaitInline(std::shared_ptr<int> live) {
  qsizetype total = 0;
  for (int i = 0; i < 50; ++i) {
    total += co_await measure(longText(i), std::string(48, 'x'),
                              Bundle{std::string(40, 'y'), std::vector<int>(8, i), Counted(live)},
                              std::vector<QString>{longText(1), longText(2)});
    if (co_await measure(QString(), std::string(), Bundle{{}, {}, Counted(live)}, {}) != 0) total = -1;
  }
  co_return total;
}

TEST(AwaitArgumentsTest, TemporaryArgumentsLiveOnceAcrossTheSuspension) {
  auto live = std::make_shared<int>(0);
  const qsizetype total = test::runTask(awaitInline(live));
  EXPECT_EQ(total, 50 * (64 + 48 + 40 + 8 + 2) + 10 + 80);  // plus the digits of 0..49
  EXPECT_EQ(*live, 0);
}

}  // namespace
}  // namespace zorva
