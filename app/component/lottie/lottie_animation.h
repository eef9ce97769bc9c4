#pragma once
// Plays one of the application's Lottie animations. The animation decodes on
// a worker the first time its path is asked for; until then, and when it
// cannot be decoded, the view shows nothing. Without a driver it plays by
// itself once loaded (looping unless `repeat` is false); with one, only
// setProgress moves it.
#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "component/lottie/lottie_cache.h"
#include "platform/time/clock.h"

namespace zorva {

struct LottieAnimationParams {
  QString assetPath;
  std::optional<double> width, height;  // unset: the animation's own size
  Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
  std::optional<bool> repeat;  // unset: repeat
  std::function<void(const LottieComposition&)> onLoaded;
  bool driven = false;  // progress comes from setProgress only
};

class LottieAnimation : public QWidget {
 public:
  explicit LottieAnimation(LottieAnimationParams params, QWidget* parent = nullptr,
                           Clock& clock = Clock::system());
  ~LottieAnimation() override;

  const LottieAnimationParams& params() const { return p_; }
  const LottieComposition* composition() const { return composition_.get(); }
  bool failed() const { return failed_; }
  double progress() const { return progress_; }
  void setProgress(double progress);
  int currentFrame() const;
  bool isPlaying() const { return ticker_.isActive(); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void loaded(LottieCache::Composition c);
  void startPlaying();
  void tick();

  LottieAnimationParams p_;
  Clock* clock_;
  QFutureWatcher<LottieCache::Composition>* watcher_ = nullptr;
  LottieCache::Composition composition_;
  bool failed_ = false;
  double progress_ = 0;
  Timer ticker_;
  Milliseconds playStart_{0};
  mutable QImage frameImage_;
  mutable int frameOf_ = -1;
};

}  // namespace zorva
