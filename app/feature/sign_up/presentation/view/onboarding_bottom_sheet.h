#pragma once
// The greeting of a signed-out first start: the welcome animation, a title
// and "Explore now", which leads to sign-up. Closing or using it records
// that it was seen, before it leaves.
#include <qcoro/qcorotask.h>
#include <QPointer>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class AppText;
class LottieAnimation;
class QeltButton;
class QeltIconButton;
class Router;

class OnboardingBottomSheet : public ConsumerWidget {
 public:
  OnboardingBottomSheet(ProviderContainer& container, Router& router, QWidget* parent = nullptr,
                        Clock& clock = Clock::system());
  QeltButton* exploreButton() const { return explore_; }
  QeltIconButton* closeButton() const { return close_; }
  bool isLargeScreen() const { return large_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  static QCoro::Task<> leave(ProviderContainer* container, Router* router, bool toSignUp);

  Router* router_;
  Clock* clock_;
  bool large_ = false;
  std::optional<bool> builtLarge_;
  LottieAnimation* twinkle_ = nullptr;
  LottieAnimation* welcome_ = nullptr;
  QWidget* content_ = nullptr;
  QeltIconButton* close_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* description_ = nullptr;
  QeltButton* explore_ = nullptr;
};

}  // namespace zorva
