/*
 * Keeps a clear button in step with a text field. Each change of the text runs a sync that shows
 * or hides the inner button and asks the layout to measure again. The outer widget is not hidden
 * itself; it reports zero size instead. With no controller the button stays shown.
 */
#include "component/row/qelt_input_clear_button.h"

#include "component/button/qelt_icon_button.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr int kRightGap = 12;
}

QeltInputClearButton::QeltInputClearButton(TextController* controller, std::function<void()> onClear,
                                           QWidget* parent, Clock& clock)
    : QWidget(parent), controller_(controller), onClear_(std::move(onClear)) {
  setObjectName("input_clear_button");
  const auto& c = colorsOf(this);
  QeltIconButtonParams p;
  p.child = {assets::svg::inputClear, {20, 20}, {}};
  p.padding = ui::ZorvaInsets::all(0);
  p.backgroundColor = c.grey100;
  p.pressedColor = c.grey300;
  p.border = ui::ZorvaBorder{Qt::transparent, 0};
  p.onTap = [this] {
    // The text is cleared first, so the callback sees an empty field. The callback is copied
    // because it may destroy this button while it runs.
    if (controller_) controller_->clear();
    if (auto cb = onClear_) cb();
  };
  button_ = new QeltIconButton(p, this, clock);
  button_->setAccessibleName(QStringLiteral("Clear input"));
  if (controller_) connect(controller_, &TextController::changed, this, [this] { sync(); });
  sync();
}

QSize QeltInputClearButton::sizeHint() const {
  if (!isShown()) return QSize(0, 0);
  const QSize b = button_->sizeHint();
  // The 12 px gap is part of the reported width and stays empty, as resizeEvent places the button
  // at the left.
  return QSize(b.width() + kRightGap, b.height());
}

void QeltInputClearButton::sync() {
  button_->setVisible(isShown());
  updateGeometry();
}

void QeltInputClearButton::resizeEvent(QResizeEvent*) {
  const QSize b = button_->sizeHint();
  button_->setGeometry(0, (height() - b.height()) / 2, b.width(), b.height());
}

}  // namespace zorva
