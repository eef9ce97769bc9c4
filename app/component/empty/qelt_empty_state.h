#pragma once
// The placeholder of empty or failed lists and pages: an animation, a title,
// a description and one action.
#include <QWidget>
#include <functional>

#include "platform/time/clock.h"

namespace zorva {

class QeltButton;
class LottieAnimation;

struct QeltEmptyStateParams {
  QString lottiePath;
  QString title;
  QString description;
  QString buttonText;
  std::function<void()> onPressed;
};

class QeltEmptyState : public QWidget {
 public:
  explicit QeltEmptyState(QeltEmptyStateParams params, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  // No connection: the texts of the locale current at this moment.
  static QeltEmptyStateParams noConnection(std::function<void()> onRefresh = {});
  const QeltEmptyStateParams& params() const { return p_; }
  QeltButton* button() const { return button_; }
  LottieAnimation* animation() const { return animation_; }

 private:
  QeltEmptyStateParams p_;
  QeltButton* button_;
  LottieAnimation* animation_;
};

}  // namespace zorva
