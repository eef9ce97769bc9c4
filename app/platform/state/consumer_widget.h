#pragma once

#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

#include "platform/state/provider_container.h"

namespace zorva {

// A widget that renders from providers. build() reads state with watch();
// a change of anything watched schedules one more build(). Subscriptions end
// with the widget.
//
// A failed asynchronous provider reaches build() as an AsyncValue holding the
// error. When watch() rethrows (a plain provider whose build failed), that
// build stops there: the error goes to the platform error hook, and the widget
// keeps watching what it read, so it builds again once that provider changes.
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
  void listen(const W& watchable, L listener, bool fireImmediately = false,
              std::function<void(std::exception_ptr)> onError = {}) {
    listening_.push_back(
        container_->listen(watchable, std::move(listener), fireImmediately, std::move(onError)));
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
