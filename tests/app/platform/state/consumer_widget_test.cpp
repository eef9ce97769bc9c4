/*
 * Puts small ConsumerWidget views on top of providers and checks when they rebuild. Watching a
 * provider inside build() ties the view to it, several changes in one turn lead to one rebuild,
 * and deleting the view releases auto-dispose providers. A failed async provider reaches the view
 * as a value to show, while a plain provider that throws is reported to the error hook and the
 * view keeps its last text. Each view requests its first build at the end of its own constructor,
 * and that build runs at once.
 */
#include "platform/state/consumer_widget.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "../async/captured_errors.h"
#include "platform/async/completer.h"
#include "platform/state/state.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::settle;

const StateProvider<int> countProvider{"countProvider", [](Ref) { return 0; }, Lifetime::autoDispose};

class CountView : public ConsumerWidget {
 public:
  explicit CountView(ProviderContainer& c) : ConsumerWidget(c), label_(new QLabel(this)) {
    label_->setObjectName("count");
    // Comes last because build() uses label_. A call from the base constructor could not reach
    // this class's build().
    requestBuild();
  }
  int builds = 0;

 protected:
  void build() override {
    ++builds;
    // watch() both reads the value and subscribes the view, so a later change to the provider
    // schedules another build.
    label_->setText(QString::number(watch(countProvider)));
  }

 private:
  QLabel* label_;
};

TEST(ConsumerWidgetTest, RebuildsOncePerTurnAndReleasesProvidersWhenDestroyed) {
  ProviderContainer c;
  auto* view = new CountView(c);
  auto* label = view->findChild<QLabel*>("count");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "0");
  // Both changes fall into one turn, so only the value 2 is built: one build from the constructor
  // plus one rebuild makes 2.
  countProvider.set(c, 1);
  countProvider.set(c, 2);
  settle();
  EXPECT_EQ(label->text(), "2");
  EXPECT_EQ(view->builds, 2);
  settle();
  EXPECT_TRUE(c.exists(countProvider));
  delete view;
  settle();
  EXPECT_FALSE(c.exists(countProvider));
}

// A view that outlives its container (its parent deletes it later): a build
// that was due when the container went does not run against it.
TEST(ConsumerWidgetTest, ABuildDueWhenTheContainerGoesDoesNotRun) {
  auto c = std::make_unique<ProviderContainer>();
  auto* view = new CountView(*c);
  // Schedules a rebuild that is still due when the container is destroyed on the next line; the
  // count therefore stays at the constructor's 1.
  countProvider.set(*c, 1);
  c.reset();
  settle();
  EXPECT_EQ(view->builds, 1);
  delete view;
}

// The reply for the latest load() call, which the test completes. It is empty until the provider
// is first built.
std::optional<Completer<int>> loadReply;

QCoro::Task<int> load() {
  loadReply.emplace();
  // A copy in the coroutine frame keeps the wait independent of the global, which may be replaced
  // or reset meanwhile.
  Completer<int> reply = *loadReply;
  const int v = co_await reply.wait();
  if (v < 0) throw std::runtime_error("offline");
  co_return v;
}

const FutureProvider<int> loadProvider{"loadProvider", [](Ref) { return load(); }};

// Fails before it ever waits.
class BrokenSettings : public AsyncNotifier<int> {
 public:
  // This is no coroutine, as it has no co_await or co_return. The exception leaves the call itself
  // before any task exists, and must still end up as an error value.
  QCoro::Task<int> build() override { throw std::runtime_error("no settings"); }
};
const AsyncNotifierProvider<BrokenSettings> brokenSettingsProvider{"brokenSettingsProvider",
                                                                   Lifetime::autoDispose};

const StateProvider<int> inputProvider{"inputProvider", [](Ref) { return 1; }, Lifetime::autoDispose};
const Provider<int> checkedProvider{"checkedProvider",
                                    [](Ref ref) {
                                      const int v = ref.watch(inputProvider);
                                      if (v < 0) throw std::runtime_error("negative");
                                      return v;
                                    },
                                    Lifetime::autoDispose};

template <typename P>
class AsyncView : public ConsumerWidget {
 public:
  AsyncView(ProviderContainer& c, const P& provider) : ConsumerWidget(c), provider_(provider) {
    requestBuild();
  }
  QString text;

 protected:
  void build() override {
    text = watch(provider_).when([](int v) { return QString::number(v); },
                                 [](const AsyncError& e) { return QString::fromStdString("error: " + e.message); },
                                 [] { return QString("loading"); });
  }

 private:
  // Held by reference, so the provider object must outlive the view; those passed in here are
  // namespace constants.
  const P& provider_;
};

TEST(ConsumerWidgetTest, AFailedAsyncProviderReachesTheViewAsAValue) {
  test::CapturedErrors errors;
  ProviderContainer c;
  AsyncView loading(c, loadProvider);
  EXPECT_EQ(loading.text, "loading");
  // A negative reply makes load() throw after its wait, which covers the late failure; the broken
  // provider below covers the immediate one.
  loadReply->complete(-1);
  settle();
  EXPECT_EQ(loading.text, "error: offline");

  AsyncView broken(c, brokenSettingsProvider);
  settle();
  EXPECT_EQ(broken.text, "error: no settings");
  EXPECT_TRUE(errors.messages.empty());
  loadReply.reset();
}

class CheckedView : public ConsumerWidget {
 public:
  explicit CheckedView(ProviderContainer& c) : ConsumerWidget(c) { requestBuild(); }
  QString text;

 protected:
  // When the provider throws, watch() throws too and the assignment never happens, so the old text
  // stays.
  void build() override { text = QString::number(watch(checkedProvider)); }
};

TEST(ConsumerWidgetTest, AFailedPlainProviderIsReportedAndTheViewRecoversWithIt) {
  test::CapturedErrors errors;
  ProviderContainer c;
  CheckedView view(c);
  EXPECT_EQ(view.text, "1");
  // The chain is input -1, checkedProvider throws, build() ends early, and the error hook receives
  // "negative" once.
  inputProvider.set(c, -1);
  settle();
  EXPECT_EQ(view.text, "1");
  EXPECT_EQ(errors.messages, std::vector<std::string>{"negative"});
  // The failed provider stays watched, so the view follows it once it
  // recovers, and other microtasks keep running meanwhile.
  EXPECT_TRUE(c.exists(checkedProvider));
  inputProvider.set(c, 3);
  settle();
  EXPECT_EQ(view.text, "3");
}

}  // namespace
}  // namespace zorva
