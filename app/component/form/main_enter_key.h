#pragma once
// The main Enter key (not the numeric keypad's) pressed in a widget.
#include <QObject>
#include <functional>

namespace zorva {

// Watches key presses of `target`: on the main Enter key runs `onEnter`,
// which answers whether the key is consumed. Other keys pass through.
class MainEnterKey : public QObject {
 public:
  MainEnterKey(QObject* target, std::function<bool()> onEnter);
  static bool isMainEnter(const QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool()> onEnter_;
};

}  // namespace zorva
