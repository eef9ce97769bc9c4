#pragma once
// The lucky wheel: the disc under a fixed pointer, the "Draw now" button with
// the remaining chances, and the paw that shortens a running spin. A draw
// spins the disc while the request runs, brings it to rest on the prize's
// segment, opens the prize overlay and then flies the prize to its place.
#include <QPixmap>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

#include "feature/lucky_wheel/data/models/lottery_reward_model.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_controller.h"
#include "platform/async/completer.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class AnimationTarget;
class CheckInController;
class LottieAnimation;
class QeltButton;
class WheelDiscPainter;

class Wheel : public ConsumerWidget {
 public:
  static constexpr int kFastTurns = 10;
  static constexpr int kSlowTurns = 5;
  static constexpr Milliseconds kFastSpin{5000};
  static constexpr Milliseconds kSlowSpin{1600};
  static constexpr Milliseconds kOverlayDelay{600};
  static constexpr Milliseconds kIdleDelay{1000};

  Wheel(ProviderContainer& container, CounterKey counterKey, double scale, QWidget* parent = nullptr);
  ~Wheel() override;

  double scale() const { return scale_; }
  // A new scale for a resized window; a running spin carries on.
  void setScale(double scale);
  // The disc's turn in radians (clockwise), as drawn now.
  double angle() const { return angle_; }
  bool isSpinRunning() const;
  bool isDrawing() const { return isDrawing_; }
  bool isSlowSpin() const { return isSlowSpin_; }
  Milliseconds spinDuration() const { return plan_.duration; }
  std::optional<int> litSegment() const;
  QeltButton* drawButton() const { return button_; }
  QWidget* paw() const;
  QWidget* disc() const;
  WheelDiscPainter& discPainter();
  // Paints the disc area as a frame shows it (benchmarks).
  void paintDiscArea(QPainter& painter);

  int preferredHeight() const;
  QSize sizeHint() const override;

  // Public for the draw's coroutine.
  QCoro::Task<> startSpin(std::optional<LotteryRewardModel> prize, bool isSlowSpin = false);
  void stopAfterFailedDraw();
  void finishDrawing(const LotteryRewardModel& prize);

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct SpinPlan {
    double from = 0, to = 0;
    Milliseconds duration{5000};
    bool repeat = false;
    Milliseconds startedAt{0};
  };
  class DiscArea;
  class FrontLayer;
  class ChanceBubble;

  void layoutChildren();
  void tick();
  void finishSpin();
  void onSpinCompleted();
  void onDrawTap();
  void onPawTap();
  void playTail();
  void showPawTip(const QString& text, bool shifted);
  void handleGiftWinAccept(const LotteryRewardModel& prize);
  std::shared_ptr<CheckInController> checkIn() const;
  std::shared_ptr<WheelController> wheelController() const;

  CounterKey counterKey_;
  double scale_;
  Clock* clock_;
  std::unique_ptr<WheelDiscPainter> painter_;
  std::array<QString, 12> labels_;
  QPixmap cloud_, tintedCloud_;
  double cloudScale_ = 0;
  double angle_ = 0;
  SpinPlan plan_;
  Timer spinTicker_;
  Timer stopTimer_;
  Timer overlayTimer_, idleTimer_, exchangeTimer_, tailTicker_;
  std::optional<Completer<>> spinCompleter_;
  bool isSlowSpin_ = false;
  bool isDrawing_ = false;
  WheelState wheelState_;
  Milliseconds tailStartedAt_{0};
  Milliseconds tailDuration_{800};

  DiscArea* area_ = nullptr;
  AnimationTarget* discTarget_ = nullptr;
  AnimationTarget* pawTarget_ = nullptr;
  LottieAnimation* tail_ = nullptr;
  FrontLayer* front_ = nullptr;
  QeltButton* button_ = nullptr;
  ChanceBubble* bubble_ = nullptr;
};

}  // namespace zorva
