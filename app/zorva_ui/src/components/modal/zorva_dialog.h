#pragma once
// Opens a small modal as a dialog above the whole window: the barrier blocks
// the window and does not close the dialog, and Tab keeps focus inside it.
#include <QFuture>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace zorva::ui {

class ZorvaModal;

using ZorvaDialogActionBuilder = std::function<QWidget*(QWidget* dialogContext)>;

// The dialog route: a full-window layer holding the modal.
class ZorvaDialogRoute : public QWidget {
 public:
  ZorvaDialogRoute(QWidget* window, QColor barrierColor);
  ~ZorvaDialogRoute() override;
  void setModal(ZorvaModal* modal);
  ZorvaModal* modal() const { return modal_; }
  // Closes the dialog with `result` (an invalid variant when none).
  void pop(QVariant result = {});
  QFuture<QVariant> result() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void place();
  QWidget* window_;
  QColor barrier_;
  ZorvaModal* modal_ = nullptr;
  struct State;
  std::unique_ptr<State> state_;
};

struct ZorvaDialogParams {
  QWidget* context = nullptr;
  QString title;
  QWidget* content = nullptr;
  ZorvaDialogActionBuilder primaryActionBuilder;
  ZorvaDialogActionBuilder secondaryActionBuilder;
  std::optional<QColor> barrierColor;
};

// Returns the route; its result() completes when it is popped.
ZorvaDialogRoute* showZorvaDialog(ZorvaDialogParams params);

}  // namespace zorva::ui
