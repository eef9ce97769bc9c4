#pragma once
// One row of a node list: flag, country name, service tags, line status and
// the check on the connected node. A busy node is dimmed and takes no input;
// signed in, a node the account may not use (id below 1) takes none either.
// A tap (click, Enter, Space) runs the quota gate first, or opens sign-up
// when signed out, and then the row's action.
#include <functional>

#include "feature/node/data/models/node_model.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class CountryFlag;
class DesktopConnectedNodeIcon;
class DesktopNodeStatusIcon;

class NodeListTile : public ConsumerWidget {
 public:
  static constexpr int kHeight = 16 + 20 + 20 + 16 + 1;
  using OnTap = std::function<void(const NodeModel&)>;

  NodeListTile(ProviderContainer& container, NodeModel node, OnTap onTap, QWidget* parent = nullptr);
  const NodeModel& node() const { return node_; }
  bool isBusy() const;
  bool isDisabled() const { return disabled_; }
  bool showsCheck() const { return connected_; }
  // A tap as a click would give it (ignored while disabled).
  void tap();
  // A drag took the press over: no tap on release.
  void cancelPress();
  QSize sizeHint() const override { return {360, kHeight}; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  NodeModel node_;
  OnTap onTap_;
  CountryFlag* flag_;
  QWidget* veil_;
  DesktopNodeStatusIcon* status_;
  DesktopConnectedNodeIcon* check_;
  QString title_, subtitle_;
  bool disabled_ = false;
  bool connected_ = false;
  bool pressed_ = false;
};

}  // namespace zorva
