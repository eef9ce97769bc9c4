#pragma once
// The page for a location that cannot be shown: an unknown path, unreadable
// parameters, too many redirects or a loop. Its one way out is Home.
#include <functional>

#include "platform/state/consumer_widget.h"

class QLabel;
class QVBoxLayout;

namespace zorva {

namespace ui {
class ZorvaButton;
}

class RouteErrorPage : public ConsumerWidget {
 public:
  RouteErrorPage(ProviderContainer& container, std::function<void()> goHome, QWidget* parent = nullptr);
  ui::ZorvaButton* homeButton() const { return home_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  QLabel* titleLabel() const { return title_; }
  QLabel* subtitleLabel() const { return subtitle_; }

 private:
  std::function<void()> goHome_;
  QWidget* animation_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  ui::ZorvaButton* home_ = nullptr;
  qint64 lastTapMs_ = -1;
};

// Builds the Home button's tap: repeated taps within 500 ms are ignored.
bool acceptDebouncedTap(qint64& lastTapMs, qint64 nowMs);

}  // namespace zorva
