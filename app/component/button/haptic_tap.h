#pragma once
// Plays haptic feedback when a press on a widget is released close to where
// it went down. It only watches the widget's events; the widget still gets
// and handles them, so a tap its throttle drops still gives feedback.
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

class ProviderContainer;

class HapticTap : public QObject {
 public:
  static constexpr double kTolerance = 18.0;

  HapticTap(QWidget* target, HapticFeedbackType type = HapticFeedbackType::lightImpact, bool disabled = false,
            double tolerance = kTolerance);

  void setType(HapticFeedbackType type) { type_ = type; }
  void setDisabled(bool disabled) { disabled_ = disabled; }
  bool disabled() const { return disabled_; }
  HapticFeedbackType type() const { return type_; }
  // Watches one more widget (a hit proxy in front of the target) the same way.
  void watch(QWidget* other);

  // Plays the chosen feedback through the haptic service of the widget's scope.
  static void play(const QWidget* context, HapticFeedbackType type);
  static void play(ProviderContainer* scope, HapticFeedbackType type);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> target_;
  HapticFeedbackType type_;
  bool disabled_;
  double tolerance_;
  std::optional<QPointF> down_;
};

}  // namespace zorva
