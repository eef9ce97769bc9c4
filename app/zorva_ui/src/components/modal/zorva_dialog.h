#pragma once
// Opens a small modal as a dialog above the whole window: the barrier blocks
// the window and, unless made dismissible, does not close the dialog; Tab keeps
// focus inside it.
#include <QFuture>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace zorva::ui {

class ZorvaModal;

using ZorvaDialogActionBuilder = std::function<QWidget*(QWidget* dialogContext)>;

// The dialog route: a layer over the whole of `window` (any widget that
// hosts routes) holding the modal or other content. A dismissible barrier pops
// the route without a result on a tap outside the content, and Escape counts
// as such a tap.
class ZorvaDialogRoute : public QWidget {
 public:
  ZorvaDialogRoute(QWidget* window, QColor barrierColor, bool barrierDismissible = false);
  ~ZorvaDialogRoute() override;
  // The route that holds `context` (a builder's dialog context), or null.
  static ZorvaDialogRoute* of(QWidget* context);
  void setModal(ZorvaModal* modal);
  ZorvaModal* modal() const { return modal_; }
  // Any content, centred in the route at its size hint (within the route).
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  QColor barrierColor() const { return barrier_; }
  void setBarrierColor(QColor c);
  bool barrierDismissible() const { return dismissible_; }
  void setBarrierDismissible(bool on) { dismissible_ = on; }
  // The least room kept between the content and every window edge.
  int inset() const { return inset_; }
  void setInset(int inset);
  // What a tap on the barrier (or Escape) does: pops without a result when
  // the barrier is dismissible, else nothing. Returns whether it popped.
  bool barrierTap();
  // Closes the dialog with `result` (an invalid variant when none); nothing
  // while closing is blocked.
  void pop(QVariant result = {});
  // While blocked, no request closes the dialog (its content is busy).
  void setClosingBlocked(bool blocked) { closingBlocked_ = blocked; }
  bool closingBlocked() const { return closingBlocked_; }
  bool isPopped() const;
  QFuture<QVariant> result() const;

 protected:
  // Lays out the content within the route; routes of other shapes override it.
  virtual void place();
  // Moves focus to the first focusable widget of the content.
  void focusFirst();
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* window_;
  QColor barrier_;
  bool dismissible_;
  bool barrierPressed_ = false;
  bool closingBlocked_ = false;
  int inset_ = 24;
  ZorvaModal* modal_ = nullptr;
  QWidget* content_ = nullptr;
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
  bool barrierDismissible = false;
};

// Opens the dialog route; its result() completes when it is popped.
ZorvaDialogRoute* openZorvaDialogRoute(ZorvaDialogParams params);

// Opens the dialog at once and completes when it is popped: with the value it
// was popped with, or empty when it closed without one (or with a value that is
// not a T).
template <class T = QVariant>
QCoro::Task<std::optional<T>> showZorvaDialog(ZorvaDialogParams params) {
  QFuture<QVariant> popped = openZorvaDialogRoute(std::move(params))->result();
  QVariant value = co_await popped;
  if constexpr (std::is_same_v<T, QVariant>) {
    if (!value.isValid()) co_return std::nullopt;
    co_return value;
  } else {
    if (!value.isValid() || !value.canConvert<T>()) co_return std::nullopt;
    co_return value.value<T>();
  }
}

}  // namespace zorva::ui
