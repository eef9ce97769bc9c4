/*
 * Exercises ProviderContainer with plain, notifier, state and family providers. The provider
 * objects only describe how to build a value; each container keeps its own state for them, so a
 * fresh container starts from nothing. Watching ties a dependent to its source: a change makes the
 * dependent dirty, and it is rebuilt by the next read or, if listened to, when the event loop
 * turns in settle(). Builds and disposals are counted in globals and statics that outlive the
 * containers, so the shared counters are zeroed before each test.
 */
#include "platform/state/state.h"

#include <gtest/gtest.h>

#include <memory>

#include "../async/captured_errors.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::settle;

// Shared by several providers below, so a test's count is the sum over those it touches.
int builds = 0;
int disposals = 0;

const Provider<int> baseProvider{"baseProvider", [](Ref ref) {
                                   ++builds;
                                   ref.onDispose([] { ++disposals; });
                                   return 1;
                                 }};

const Provider<int> autoProvider{"autoProvider",
                                 [](Ref ref) {
                                   ++builds;
                                   ref.onDispose([] { ++disposals; });
                                   return 2;
                                 },
                                 Lifetime::autoDispose};

// Changes go through setState(), which tells listeners only when the new value differs from the
// old one.
class Counter : public Notifier<int> {
 public:
  int build() override { return 0; }
  void increment() { setState(state() + 1); }
  void set(int v) { setState(v); }
};
const NotifierProvider<Counter> counterProvider{"counterProvider"};

const Provider<int> doubledProvider{"doubledProvider", [](Ref ref) {
                                      ++builds;
                                      return ref.watch(counterProvider) * 2;
                                    }};

class ProviderContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    builds = 0;
    disposals = 0;
  }
};

TEST_F(ProviderContainerTest, CreatesLazilyOnceAndKeepsAlive) {
  ProviderContainer c;
  EXPECT_FALSE(c.exists(baseProvider));
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(c.read(baseProvider), 1);
  EXPECT_EQ(c.read(baseProvider), 1);
  EXPECT_EQ(builds, 1);
  // Gives automatic disposal its chance to run; this provider must survive it without a listener.
  settle();
  EXPECT_TRUE(c.exists(baseProvider));
  EXPECT_EQ(disposals, 0);
}

TEST_F(ProviderContainerTest, AutoDisposeGoesWhenNobodyListens) {
  ProviderContainer c;
  // Read without listeners: disposed once the event loop turns.
  EXPECT_EQ(c.read(autoProvider), 2);
  EXPECT_TRUE(c.exists(autoProvider));
  settle();
  EXPECT_FALSE(c.exists(autoProvider));
  EXPECT_EQ(disposals, 1);

  // A listener keeps it; dropping the listener disposes it.
  {
    // The subscription lasts as long as this object, so the end of the block is what drops the
    // listener. The earlier read and this listen each cause one build and one disposal, hence 2
    // and 2 below.
    auto sub = c.listen(autoProvider, [](auto, int) {});
    settle();
    EXPECT_TRUE(c.exists(autoProvider));
  }
  settle();
  EXPECT_FALSE(c.exists(autoProvider));
  EXPECT_EQ(disposals, 2);
  EXPECT_EQ(builds, 2);
}

TEST_F(ProviderContainerTest, ContainerDisposalRunsOnDispose) {
  {
    ProviderContainer c;
    c.read(baseProvider);
  }
  EXPECT_EQ(disposals, 1);
}

// A value whose destructor still reads the container, as a page does that
// saves its state when it goes.
ProviderContainer* savingInto = nullptr;
// Starts at -1, a sum the two providers cannot give here, so a destructor that never ran would be
// noticed.
int savedSum = -1;
struct Saver {
  // Runs while the container is being destroyed, so both reads must still work at that point. The
  // pointer has to be set before the container goes.
  ~Saver() { savedSum = savingInto->read(baseProvider) + savingInto->read(counterProvider); }
};
// A shared pointer, so that the Saver is destroyed when the container lets go of its value and not
// when a copy of it is.
const Provider<std::shared_ptr<Saver>> saverProvider{"saverProvider",
                                                     [](Ref) { return std::make_shared<Saver>(); }};

TEST_F(ProviderContainerTest, AValueDestroyedWithTheContainerMayStillReadIt) {
  savedSum = -1;
  {
    ProviderContainer c;
    savingInto = &c;
    c.read(baseProvider);     // older than the saver: still there when it goes
    c.read(saverProvider);
    c.read(counterProvider.notifier())->increment();  // newer: gone first, read anew
  }
  savingInto = nullptr;
  // The sum is 1 from baseProvider plus 0 from a counter built anew. Had the incremented counter
  // still been there, it would be 2.
  EXPECT_EQ(savedSum, 1);
  EXPECT_EQ(disposals, 1);
}

// A disposer of a provider sees the handle already gone: work holding one
// stops before it could reach providers that are going.
ContainerHandle* watchedHandle = nullptr;
bool goneInDisposer = false;
const Provider<int> handleWatcherProvider{"handleWatcherProvider", [](Ref ref) {
                                            // Records the answer during disposal, as the container
                                            // no longer exists once the test could ask.
                                            ref.onDispose([] { goneInDisposer = watchedHandle->isGone(); });
                                            return 0;
                                          }};

TEST_F(ProviderContainerTest, AHandleIsGoneFromTheMomentItsContainerStartsToGo) {
  ContainerHandle handle;
  // A handle made without a container counts as gone from the start.
  EXPECT_TRUE(handle.isGone());
  goneInDisposer = false;
  {
    ProviderContainer c;
    handle = c.handle();
    watchedHandle = &handle;
    c.read(handleWatcherProvider);
    EXPECT_EQ(handle.get(), &c);
  }
  EXPECT_TRUE(goneInDisposer);
  EXPECT_TRUE(handle.isGone());
  watchedHandle = nullptr;
}

TEST_F(ProviderContainerTest, OverrideReplacesCreation) {
  ProviderContainer c({baseProvider.overrideWithValue(42)});
  EXPECT_EQ(c.read(baseProvider), 42);
  // The override replaces the creation function as a whole, so it never ran. The second container
  // has no override and builds the usual value.
  EXPECT_EQ(builds, 0);
  ProviderContainer plain;
  EXPECT_EQ(plain.read(baseProvider), 1);
}

TEST_F(ProviderContainerTest, NotifierNotifiesOnlyOnChange) {
  ProviderContainer c;
  std::vector<std::pair<std::optional<int>, int>> seen;
  // Firing immediately reports the current value first, with no previous one: that is the
  // {nullopt, 0} entry.
  auto sub = c.listen(counterProvider, [&](std::optional<int> prev, int next) { seen.emplace_back(prev, next); },
                      /*fireImmediately=*/true);
  auto counter = c.read(counterProvider.notifier());
  counter->increment();
  counter->set(1);  // equal: no notification
  counter->increment();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<std::optional<int>, int>{std::nullopt, 0}));
  EXPECT_EQ(seen[1], (std::pair<std::optional<int>, int>{0, 1}));
  EXPECT_EQ(seen[2], (std::pair<std::optional<int>, int>{1, 2}));
}

TEST_F(ProviderContainerTest, WatchRebuildsDependentAndInvalidateRebuilds) {
  ProviderContainer c;
  EXPECT_EQ(c.read(doubledProvider), 0);
  // Only marks the dependent dirty; the read below rebuilds it as 5 * 2, which makes the second
  // build.
  c.read(counterProvider.notifier())->set(5);
  // A read of a dirty provider rebuilds it at once.
  EXPECT_EQ(c.read(doubledProvider), 10);
  EXPECT_EQ(builds, 2);

  std::vector<int> seen;
  auto sub = c.listen(doubledProvider, [&](auto, int v) { seen.push_back(v); });
  // Dirties the dependent twice before the loop turns. One rebuild follows and sees only the 7, so
  // 12 never appears.
  c.read(counterProvider.notifier())->set(6);
  c.read(counterProvider.notifier())->set(7);
  settle();
  // Listened providers rebuild once per turn, not once per change.
  EXPECT_EQ(seen, std::vector<int>{14});
  EXPECT_EQ(builds, 3);

  // Forces a rebuild though no source changed; with a listener present it happens in the next
  // turn. refresh() below rebuilds during the call and returns the value.
  c.invalidate(doubledProvider);
  settle();
  EXPECT_EQ(builds, 4);
  EXPECT_EQ(c.refresh(doubledProvider), 14);
  EXPECT_EQ(builds, 5);
}

TEST_F(ProviderContainerTest, RebuildDisposesWhatThePreviousBuildSubscribed) {
  // Function statics can be used by the provider lambdas without a capture, and they keep their
  // values as long as the providers do.
  static int watchedBuilds = 0;
  static int watchedDisposals = 0;
  static const Provider<int> watched{"watched",
                                     [](Ref ref) {
                                       ++watchedBuilds;
                                       ref.onDispose([] { ++watchedDisposals; });
                                       return 3;
                                     },
                                     Lifetime::autoDispose};
  static const StateProvider<bool> useWatched{"useWatched", [](Ref) { return true; }};
  static const Provider<int> dependent{"dependent", [](Ref ref) {
                                         ref.onDispose([] { ++disposals; });
                                         // Which providers are watched depends on the path a build
                                         // takes: with useWatched false, the second watch() is not
                                         // reached.
                                         return ref.watch(useWatched) ? ref.watch(watched) : 0;
                                       }};
  ProviderContainer c;
  auto sub = c.listen(dependent, [](auto, int) {});
  settle();
  EXPECT_EQ(c.read(dependent), 3);
  EXPECT_TRUE(c.exists(watched));

  // The rebuild ends what the old build had subscribed, so watched loses its only listener and is
  // disposed in the same settle().
  useWatched.set(c, false);
  settle();
  EXPECT_EQ(c.read(dependent), 0);
  EXPECT_EQ(disposals, 1);  // the previous build's onDispose ran
  EXPECT_FALSE(c.exists(watched));
  EXPECT_EQ(watchedDisposals, 1);

  // Watching it again in a later build creates it anew.
  useWatched.set(c, true);
  settle();
  EXPECT_EQ(c.read(dependent), 3);
  EXPECT_EQ(watchedBuilds, 2);
}

TEST_F(ProviderContainerTest, SelectNotifiesOnlyWhenTheSelectionChanges) {
  struct Pair {
    int a = 0;
    int b = 0;
    // Selections and states are compared with ==, so the type needs one to tell a change from a
    // repeat.
    bool operator==(const Pair&) const = default;
  };
  static const StateProvider<Pair> pairProvider{"pairProvider", [](Ref) { return Pair{}; }};
  static int selectBuilds = 0;
  static const Provider<int> onlyA{"onlyA", [](Ref ref) {
                                     ++selectBuilds;
                                     // The dependent watches only the field a, and a change to b
                                     // alone must not rebuild it.
                                     return ref.watch(pairProvider.select([](const Pair& p) { return p.a; }));
                                   }};
  ProviderContainer c;
  auto sub = c.listen(onlyA, [](auto, int) {});
  EXPECT_EQ(selectBuilds, 1);
  // Field a stays 0, so the build count stays 1. The next set changes a to 9 and gives the second
  // build.
  pairProvider.set(c, Pair{0, 5});
  settle();
  EXPECT_EQ(selectBuilds, 1);
  pairProvider.set(c, Pair{9, 5});
  settle();
  EXPECT_EQ(selectBuilds, 2);
  EXPECT_EQ(c.read(onlyA), 9);

  std::vector<int> seen;
  auto direct = c.listen(pairProvider.select([](const Pair& p) { return p.b; }),
                         [&](auto, int b) { seen.push_back(b); });
  // Here b is already 5, so the listener stays silent; only the next set, with b at 6, reaches it.
  // No settle() is needed, as direct listeners are told during set().
  pairProvider.set(c, Pair{1, 5});
  pairProvider.set(c, Pair{1, 6});
  EXPECT_EQ(seen, std::vector<int>{6});
}

TEST_F(ProviderContainerTest, FamiliesShareStatePerArgument) {
  static int familyBuilds = 0;
  // Called for a new argument to make its provider; the argument is copied into the build lambda,
  // which outlives this call.
  static const Family<Provider<int>, int> square{[](const int& n) {
    return std::make_unique<Provider<int>>("square", [n](Ref) {
      ++familyBuilds;
      return n * n;
    });
  }};
  ProviderContainer c;
  EXPECT_EQ(c.read(square(3)), 9);
  EXPECT_EQ(c.read(square(4)), 16);
  EXPECT_EQ(c.read(square(3)), 9);
  // Equal arguments give the same provider object, so the container finds the same state. Three
  // reads with the arguments 3, 4 and 3 therefore cost two builds.
  EXPECT_EQ(&square(3), &square(3));
  EXPECT_EQ(familyBuilds, 2);
}

TEST_F(ProviderContainerTest, BuildErrorIsRethrownToReaders) {
  static const Provider<int> failing{"failing", [](Ref) -> int { throw std::runtime_error("boom"); }};
  ProviderContainer c;
  EXPECT_THROW(c.read(failing), std::runtime_error);
  // A failed build leaves no value to fall back on, so a second read must throw as well.
  EXPECT_THROW(c.read(failing), std::runtime_error);
}

// One listener's failure, or the provider's, reaches that listener (or the
// error hook) and the notification still goes on to the others.
TEST_F(ProviderContainerTest, ErrorsGoToEachListenerWithoutCuttingTheFanOut) {
  static const StateProvider<int> input{"input", [](Ref) { return 0; }};
  static const Provider<int> checked{"checked", [](Ref ref) {
                                       const int v = ref.watch(input);
                                       if (v < 0) throw std::runtime_error("negative");
                                       return v;
                                     }};
  static const Provider<int> parity{"parity", [](Ref ref) {
                                      // Depends on checked through a selection, so an error in
                                      // checked has to pass through both steps to reach p.
                                      return ref.watch(checked.select([](int v) { return v % 2; }));
                                    }};
  test::CapturedErrors errors;
  ProviderContainer c;
  std::vector<std::string> log;
  // Makes an error callback for one listener. The name is copied into it, while the log is shared
  // by reference and must outlive the subscriptions.
  const auto onError = [&](const char* who) {
    return [&log, who](std::exception_ptr) { log.push_back(std::string(who) + " error"); };
  };
  auto a = c.listen(
      checked, [&](auto, int v) { log.push_back("a " + std::to_string(v)); }, false, onError("a"));
  // Throws on each value it is given and has no onError, so its failure goes to the error hook. It
  // sits between the others to show that those after it are still told.
  auto b = c.listen(checked, [](auto, int) { throw std::runtime_error("listener b failed"); });
  auto d = c.listen(checked, [&](std::optional<int> before, int v) {
    log.push_back("d " + std::to_string(before.value_or(-9)) + "->" + std::to_string(v));
  });
  auto s = c.listen(
      checked.select([](int v) { return v * 10; }), [&](auto, int v) { log.push_back("s " + std::to_string(v)); },
      false, onError("s"));
  auto p = c.listen(
      parity, [&](auto, int v) { log.push_back("p " + std::to_string(v)); }, false, onError("p"));

  // From 0 to 1 every selection changes too: times ten gives 10 and the parity becomes 1, so all
  // the listeners fire.
  input.set(c, 1);
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"a 1", "d 0->1", "s 10", "p 1"}));
  EXPECT_EQ(errors.messages, std::vector<std::string>{"listener b failed"});

  log.clear();
  errors.messages.clear();
  // Now checked itself fails. The listeners with an onError get the exception there and their
  // value callbacks are not called.
  input.set(c, -1);
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"a error", "s error", "p error"}));
  // b's and d's reads failed and neither has an onError.
  EXPECT_EQ(errors.messages, (std::vector<std::string>{"negative", "negative"}));

  // After the failure the last good value is the previous one.
  log.clear();
  errors.messages.clear();
  // Listener d reports 1->2, so the failed build in between did not become a previous value. The
  // parity goes from 1 to 0, which is why p fires as well.
  input.set(c, 2);
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"a 2", "d 1->2", "s 20", "p 0"}));
  EXPECT_EQ(errors.messages, std::vector<std::string>{"listener b failed"});
}

TEST_F(ProviderContainerTest, AFailingDisposerDoesNotKeepTheOthersFromRunning) {
  static int released = 0;
  static const Provider<int> holder{"holder",
                                    [](Ref ref) {
                                      // The failing disposer is registered next to one that
                                      // counts, so the count shows whether both were run.
                                      ref.onDispose([] { throw std::runtime_error("close failed"); });
                                      ref.onDispose([] { ++released; });
                                      return 1;
                                    },
                                    Lifetime::autoDispose};
  // The counter is static, so it is zeroed here in case the test runs more than once in a process.
  released = 0;
  test::CapturedErrors errors;
  ProviderContainer c;
  c.read(holder);
  settle();
  EXPECT_FALSE(c.exists(holder));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"close failed"});
  // The container goes on flushing.
  c.read(holder);
  // A second full round of build and disposal shows that the earlier exception did not stop the
  // container's later work.
  settle();
  EXPECT_EQ(released, 2);
}

TEST_F(ProviderContainerTest, RefUsedAfterDisposeThrows) {
  // Lets the Ref escape from the build, as a callback that captured it would.
  static std::optional<Ref> kept;
  static const Provider<int> keeper{"keeper",
                                    [](Ref ref) {
                                      kept = ref;
                                      return 1;
                                    },
                                    Lifetime::autoDispose};
  ProviderContainer c;
  c.read(keeper);
  settle();
  ASSERT_TRUE(kept.has_value());
  EXPECT_FALSE(kept->mounted());
  // baseProvider could still be read through the container; what fails is the Ref, whose own
  // provider has been disposed.
  EXPECT_THROW(kept->read(baseProvider), ProviderDisposedError);
  kept.reset();
}

}  // namespace
}  // namespace zorva
