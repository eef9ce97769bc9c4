#pragma once
// Makes a widget focusable and activatable by Space or Enter, and draws the
// focus outline in front of it while focus came from the keyboard.
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

namespace zorva::ui {

class ZorvaActivationRegion : public QObject {
  Q_OBJECT
 public:
  ZorvaActivationRegion(QWidget* target, std::function<void()> onActivate);

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void setOnActivate(std::function<void()> onActivate) { onActivate_ = std::move(onActivate); }
  // Runs the action as a keyboard activation would (the accessibility tap).
  void activate() {
    if (enabled_ && onActivate_) onActivate_();
  }
  bool showFocusOutline() const { return showFocusOutline_; }
  // Corner radius of the outline; the semantic focusRingRadius by default.
  void setOutlineRadius(std::optional<double> radius);

 signals:
  void focusOutlineChanged(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setShowFocusOutline(bool v);

  QWidget* target_;
  QWidget* outline_;
  std::function<void()> onActivate_;
  bool enabled_ = true;
  bool showFocusOutline_ = false;
  std::optional<double> radius_;
  friend class FocusOutlineOverlay;
};

}  // namespace zorva::ui
