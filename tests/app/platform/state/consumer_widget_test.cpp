#include "platform/state/consumer_widget.h"

#include <gtest/gtest.h>

#include <QLabel>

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
    requestBuild();
  }
  int builds = 0;

 protected:
  void build() override {
    ++builds;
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

}  // namespace
}  // namespace zorva
