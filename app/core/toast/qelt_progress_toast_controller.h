#pragma once
// The handle of a progress toast: update the percentage, turn it into a
// success toast that leaves 2 s later, or dismiss it for good. Every call
// after dismiss() is ignored.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/time/clock.h"
#include "platform/ui/toast_layer.h"

namespace zorva {

struct ProgressToastVisualState {
  int percent = 0;
  std::optional<QString> successText;
  bool operator==(const ProgressToastVisualState&) const = default;
};

class QeltProgressToastController : public std::enable_shared_from_this<QeltProgressToastController> {
 public:
  QeltProgressToastController(ToastLayer* layer, ProgressToastVisualState initial,
                              std::function<QString(int)> labelBuilder);
  ~QeltProgressToastController();

  // The nearest whole percent of clamp(progress, 0, 1) x 100, halves away from zero.
  static int progressPercent(double progress);

  void update(double progress);
  void showSuccess(const QString& successText);
  void dismiss();

  bool dismissed() const { return dismissed_; }
  const ProgressToastVisualState& state() const { return state_; }
  ToastItemHandle item() const { return item_; }
  bool dismissalPending() const { return timer_.isActive(); }
  // How many times the card was built (the first time included).
  int builds() const { return builds_; }

  // Binds the item once it is shown; the card builder of that item.
  void attach(ToastItemHandle item) { item_ = item; }
  QWidget* buildCard(const QWidget* context) const;

 private:
  void setState(ProgressToastVisualState s);
  QPointer<ToastLayer> layer_;
  ToastItemHandle item_;
  ProgressToastVisualState state_;
  std::function<QString(int)> labelBuilder_;
  Timer timer_;
  bool dismissed_ = false;
  mutable int builds_ = 0;
};

}  // namespace zorva
