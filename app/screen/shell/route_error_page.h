#pragma once
// The page for a location that cannot be shown: an unknown path, unreadable
// parameters, too many redirects or a loop. Its one way out is Home.
#include <functional>

#include "platform/state/consumer_widget.h"

class QLabel;
class QVBoxLayout;

namespace zorva {

class LottieAnimation;
class QeltButton;

class RouteErrorPage : public ConsumerWidget {
 public:
  RouteErrorPage(ProviderContainer& container, std::function<void()> goHome, QWidget* parent = nullptr);
  QeltButton* homeButton() const { return home_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }

 private:
  std::function<void()> goHome_;
  LottieAnimation* animation_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QeltButton* home_ = nullptr;
};

}  // namespace zorva
