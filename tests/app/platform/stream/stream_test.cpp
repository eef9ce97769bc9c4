/*
 * Checks how a StreamController hands values, errors and its end to listeners, for the default
 * broadcast kind and for the single and latestValue kinds. The tests subscribe through stream(),
 * push with add, addError or close, and look at the result on the next line, so delivery has to
 * happen inside the pushing call. A Subscription keeps its listener attached only while it lives,
 * which is why the tests hold it in a local variable.
 */
#include "platform/stream/stream.h"

#include <gtest/gtest.h>

#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;

TEST(StreamTest, BroadcastDeliversToCurrentListenersOnly) {
  StreamController<int> c;
  c.add(0);  // nobody listens: dropped
  std::vector<int> a, b;
  auto subA = c.stream().listen([&](int v) { a.push_back(v); });
  c.add(1);
  {
    // The end of this block destroys subB and so ends its listening: b gets the 2 but not the 3.
    auto subB = c.stream().listen([&](int v) { b.push_back(v); });
    c.add(2);
  }
  c.add(3);
  EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b, (std::vector<int>{2}));
}

TEST(StreamTest, SingleSubscriptionBuffersUntilListenedAndRefusesASecondListener) {
  StreamController<int> c(StreamKind::single);
  c.add(1);
  c.add(2);
  c.close();
  std::vector<int> seen;
  bool done = false;
  // The buffered 1 and 2 and then the end all arrive inside this listen call. The empty second
  // argument stands in the place of the error handler.
  auto sub = c.stream().listen([&](int v) { seen.push_back(v); }, {}, [&] { done = true; });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(done);

  StreamController<int> open(StreamKind::single);
  auto first = open.stream().listen([](int) {});
  EXPECT_THROW((void)open.stream().listen([](int) {}), std::logic_error);
}

TEST(StreamTest, LatestValueReplaysToNewListeners) {
  StreamController<std::string> c(StreamKind::latestValue);
  c.add("a");
  c.add("b");
  std::vector<std::string> seen;
  // Only the newest value is held for late listeners: "b" has replaced "a", and "c" then arrives
  // live.
  auto sub = c.stream().listen([&](const std::string& v) { seen.push_back(v); });
  c.add("c");
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(c.latest(), "c");
}

TEST(StreamTest, ErrorsAndEndReachListeners) {
  StreamController<int> c;
  std::string error;
  int doneCount = 0;
  auto sub = c.stream().listen(
      [](int) {},
      [&](std::exception_ptr e) {
        try {
          std::rethrow_exception(e);
        } catch (const std::exception& ex) {
          error = ex.what();
        }
      },
      [&] { ++doneCount; });
  c.addError(std::runtime_error("bad frame"));
  c.close();
  c.add(5);  // after close: ignored
  c.close();
  EXPECT_EQ(error, "bad frame");
  EXPECT_EQ(doneCount, 1);
  // Listening to a closed stream ends at once.
  bool late = false;
  auto after = c.stream().listen([](int) {}, {}, [&] { late = true; });
  EXPECT_TRUE(late);
}

TEST(StreamTest, ListenerMayCancelItselfWhileBeingCalled) {
  StreamController<int> c;
  std::vector<int> seen;
  Subscription sub;
  // The handler captures sub by reference, so sub must be assigned before the handler first runs.
  // That holds here because a broadcast stream replays nothing during listen.
  sub = c.stream().listen([&](int v) {
    seen.push_back(v);
    sub.cancel();
  });
  c.add(1);
  c.add(2);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_FALSE(c.hasListener());
}

TEST(StreamTest, FirstAwaitsTheFirstEvent) {
  StreamController<int> c;
  // first() has to be listening before the task is run, since a broadcast controller would drop
  // the 4 otherwise.
  auto task = c.stream().first();
  c.add(4);
  c.add(5);
  EXPECT_EQ(runTask(std::move(task)), 4);
  EXPECT_FALSE(c.hasListener());

  StreamController<int> failing;
  auto failed = failing.stream().first();
  failing.addError(std::runtime_error("x"));
  EXPECT_THROW(runTask(std::move(failed)), std::runtime_error);

  StreamController<int> empty;
  auto ended = empty.stream().first();
  empty.close();
  EXPECT_THROW(runTask(std::move(ended)), StreamClosedError);
}

TEST(StreamTest, MapAndWhereTransformPerListener) {
  StreamController<int> c;
  std::vector<std::string> seen;
  auto sub = c.stream()
                 .where([](int v) { return v % 2 == 0; })
                 .map([](int v) { return std::to_string(v * 10); })
                 .listen([&](const std::string& s) { seen.push_back(s); });
  for (int i = 1; i <= 4; ++i) c.add(i);
  EXPECT_EQ(seen, (std::vector<std::string>{"20", "40"}));
  sub.cancel();
  EXPECT_FALSE(c.hasListener());
}

TEST(StreamTest, OnListenAndOnCancelBracketTheListeners) {
  StreamController<int> c;
  int listens = 0, cancels = 0;
  c.setOnListen([&] { ++listens; });
  c.setOnCancel([&] { ++cancels; });
  auto a = c.stream().listen([](int) {});
  auto b = c.stream().listen([](int) {});
  a.cancel();
  EXPECT_EQ(cancels, 0);
  b.cancel();
  EXPECT_EQ(listens, 1);
  EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace zorva
