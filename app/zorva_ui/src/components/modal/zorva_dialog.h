#pragma once
// Opens a small modal as a dialog above the whole window: the barrier blocks
// the window and does not close the dialog, and Tab keeps focus inside it.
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

// The dialog route: a full-window layer holding the modal.
class ZorvaDialogRoute : public QWidget {
 public:
  ZorvaDialogRoute(QWidget* window, QColor barrierColor);
  ~ZorvaDialogRoute() override;
  // The route that holds `context` (a builder's dialog context), or null.
  static ZorvaDialogRoute* of(QWidget* context);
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
