#pragma once
// The introduction to the lucky wheel: headline, one sentence, the
// illustration and "Join now". Both "Join now" and the close button replace
// the guide with the lucky wheel page; the close button waits for the first
// check-in state first.
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;
class QeltIconButton;

class LuckyWheelGuide : public ConsumerWidget {
 public:
  // `replaceWithLuckyWheel` puts the lucky wheel page in the guide's place.
  LuckyWheelGuide(ProviderContainer& container, std::function<void()> replaceWithLuckyWheel,
                  QWidget* parent = nullptr);
  QeltButton* joinButton() const { return join_; }
  QeltIconButton* closeButton() const { return close_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<void()> replace_;
  QWidget* title_ = nullptr;
  QWidget* desc_ = nullptr;
  QeltButton* join_ = nullptr;
  QeltIconButton* close_ = nullptr;
};

}  // namespace zorva
