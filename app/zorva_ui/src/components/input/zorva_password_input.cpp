/*
 * Wraps a ZorvaInput and gives it a trailing group with its own clear action, divider and
 * visibility toggle. Text changes and the toggle both run refresh(), which places the actions by
 * hand, stores their total size as the group's size hint and then passes the input its own
 * parameters again, so that it reads the new hint. The input owns the group; this class keeps
 * plain pointers to its parts.
 */
#include "components/input/zorva_password_input.h"

#include <QPainter>
#include <cmath>

#include "components/common/zorva_round_action.h"

namespace zorva::ui {

namespace {
class Divider : public QWidget {
 public:
  using QWidget::QWidget;
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color); }
};

class PasswordActions : public QWidget {
 public:
  using QWidget::QWidget;
  QSize hint;
  QSize sizeHint() const override { return hint; }
};
}  // namespace

ZorvaPasswordInput::ZorvaPasswordInput(ZorvaPasswordInputParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // Has no parent yet; the input adopts it through ip.trailing.
  actions_ = new PasswordActions();
  clear_ = new ZorvaRoundAction({"assets/icons/password_clear.svg"}, {}, 20, actions_);
  clear_->setObjectName("zorva_password_input.clear_action");
  divider_ = new Divider(actions_);
  divider_->setObjectName("zorva_password_input.divider");
  toggle_ = new ZorvaRoundAction({"assets/icons/password_invisible.svg"}, {}, 20, actions_);
  toggle_->setObjectName("zorva_password_input.visibility_action");
  ZorvaInputParams ip;
  ip.text = p_.text;
  ip.label = p_.label;
  ip.hint = p_.hint;
  ip.description = p_.description;
  ip.isRequired = p_.isRequired;
  ip.enabled = p_.enabled;
  ip.autofocus = p_.autofocus;
  ip.obscure = true;
  ip.showClearAction = false;
  ip.trailing = actions_;
  input_ = new ZorvaInput(std::move(ip), this);
  // Clearing the password reports nothing.
  clear_->setAction([this] { input_->lineEdit()->clear(); });
  toggle_->setAction([this] {
    visible_ = !visible_;
    // This also updates the input's stored parameters, so the setParams() call in refresh() does
    // not undo the toggle.
    input_->setObscure(!visible_);
    refresh();
  });
  // This does not loop: refresh() calls setParams(), which leaves the text unchanged.
  connect(input_->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
  refresh();
}

void ZorvaPasswordInput::refresh() {
  const auto& t = ZorvaInputThemeData::of(this);
  double k = t.actionSize / 20;
  bool hasText = !input_->text().isEmpty();
  clear_->setSide(t.actionSize);
  clear_->setIcon({"assets/icons/password_clear.svg"}, QSizeF(22.6274 * k, 22.6274 * k));
  clear_->setIconColor(t.colors.clearIcon);
  clear_->setLabel(p_.clearLabel);
  clear_->setVisible(hasText);
  static_cast<Divider*>(divider_)->color = t.colors.border;
  toggle_->setSide(t.actionSize);
  if (visible_) {
    toggle_->setIcon({"assets/icons/password_visible.svg"}, QSizeF(18.0696 * k, 12.9167 * k));
    toggle_->setLabel(p_.hideLabel);
  } else {
    toggle_->setIcon({"assets/icons/password_invisible.svg"}, QSizeF(16.7266 * k, 7.90218 * k));
    toggle_->setLabel(p_.showLabel);
  }
  toggle_->setIconColor(t.colors.visibilityIcon);
  // [gap][clear][gap][divider][gap][toggle][end padding]
  double x = t.passwordActionGap;
  double h = std::max(t.actionSize, t.dividerHeight);
  // With a gap of 8, actions of 20, a divider of 1 and an end padding of 12, text puts clear at 8,
  // the divider at 36 and the toggle at 45, for a width of 77. Without text the divider moves to
  // 8, the toggle to 17 and the width drops to 49.
  if (hasText) {
    clear_->move(static_cast<int>(x), static_cast<int>((h - t.actionSize) / 2));
    x += t.actionSize + t.passwordActionGap;
  }
  // A theme width below half a pixel would round to 0 and hide the line, so 1 is the least.
  divider_->setGeometry(static_cast<int>(x), static_cast<int>((h - t.dividerHeight) / 2),
                        std::max(1, static_cast<int>(std::round(t.dividerWidth))),
                        static_cast<int>(t.dividerHeight));
  x += t.dividerWidth + t.passwordActionGap;
  toggle_->move(static_cast<int>(x), static_cast<int>((h - t.actionSize) / 2));
  x += t.actionSize + t.trailingEndPadding;
  auto* a = static_cast<PasswordActions*>(actions_);
  a->hint = QSize(static_cast<int>(std::ceil(x)), static_cast<int>(std::ceil(h)));
  a->resize(a->hint);
  divider_->update();
  // Lay the trailing group out again now that the actions changed size.
  input_->setParams(input_->params());
}

}  // namespace zorva::ui
