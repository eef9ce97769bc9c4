#pragma once
// Tracks pointer hover and press on a widget and hands the resulting set of
// interaction states to its owner, which draws the control for that state.
#include <QObject>
#include <QWidget>
#include <functional>

namespace zorva::ui {

struct ZorvaStates {
  bool disabled = false;
  bool hovered = false;
  bool pressed = false;
  bool operator==(const ZorvaStates&) const = default;
};

class ZorvaInteractionRegion : public QObject {
  Q_OBJECT
 public:
  explicit ZorvaInteractionRegion(QWidget* target);

  void setEnabled(bool enabled);
  void setOnTap(std::function<void()> onTap);
  // Both at once, with one state change for the owner.
  void configure(bool enabled, std::function<void()> onTap);
  bool enabled() const { return enabled_; }
  bool interactive() const { return enabled_ && static_cast<bool>(onTap_); }
  ZorvaStates states() const { return {!interactive(), hovered_, pressed_}; }

 signals:
  void statesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setHovered(bool v);
  void setPressed(bool v);
  void refresh();

  QWidget* target_;
  bool enabled_ = true;
  std::function<void()> onTap_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace zorva::ui
