#pragma once

#include <QWidget>
#include <vector>

#include "platform/state/provider_container.h"

namespace zorva {

// A widget that renders from providers. build() reads state with watch();
// a change of anything watched schedules one more build(). Subscriptions end
// with the widget.
class ConsumerWidget : public QWidget {
 public:
  explicit ConsumerWidget(ProviderContainer& container, QWidget* parent = nullptr);
  ~ConsumerWidget() override;

  ProviderContainer& container() const { return *container_; }

 protected:
  // Updates the widget from the watched state. Call requestBuild() once at the
  // end of the derived constructor for the first render.
  virtual void build() = 0;
  void requestBuild();

  template <typename W>
  auto watch(const W& watchable) {
    auto alive = alive_;
    building_.push_back(watchable.subscribeIn(*container_, [this, alive] {
      if (*alive) scheduleBuild();
    }));
    return watchable.readIn(*container_);
  }

  // Side effects (toasts, navigation) on changes, for the widget's lifetime.
  template <typename W, typename L>
  void listen(const W& watchable, L listener, bool fireImmediately = false) {
    listening_.push_back(container_->listen(watchable, std::move(listener), fireImmediately));
  }

 private:
  void scheduleBuild();

  ProviderContainer* container_;
  std::vector<Subscription> watching_;
  std::vector<Subscription> building_;
  std::vector<Subscription> listening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool buildScheduled_ = false;
};

}  // namespace zorva
