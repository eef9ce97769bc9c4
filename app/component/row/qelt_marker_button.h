#pragma once
// A location marker of the home map: a pin button, and a node-count badge
// when the group has more than one node.
#include <functional>

#include "platform/time/clock.h"

#include <QWidget>

namespace zorva {

class QeltIconButton;

struct QeltMarkerButtonParams {
  bool isSelected = false;
  bool isBusy = false;
  int nodeCount = 0;
  std::function<void()> onTap, onDoubleTap, onLongPress;
};

class QeltMarkerButton : public QWidget {
 public:
  explicit QeltMarkerButton(QeltMarkerButtonParams params, QWidget* parent = nullptr,
                            Clock& clock = Clock::system());
  QeltIconButton* mainButton() const { return main_; }
  bool hasBadge() const { return params_.nodeCount > 1; }
  QString badgeText() const { return QString::number(params_.nodeCount); }
  // The pin's shadow: stronger and tighter for a single node.
  double shadowAlpha() const { return params_.nodeCount == 1 ? 0.25 : 0.12; }
  double shadowBlur() const { return params_.nodeCount == 1 ? 4 : 8; }
  QSize sizeHint() const override { return QSize(34, 34); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QeltMarkerButtonParams params_;
  QeltIconButton* main_;
  QWidget* badge_ = nullptr;
};

}  // namespace zorva
