/*
 * Shows a form field as an outlined box and lets the user pick its value from a bottom sheet. A
 * tap on the box, or Space, Return or Enter on the field, leads to openSheet, and the sheet
 * answers through chosen or closed. The box holds no state of its own: it asks the field for text,
 * colours and arrow angle at each repaint, so code that changes value_ or error_ has to repaint
 * the box and refresh the accessibility texts. While the field writes to its controller, writing_
 * is set so that the echo is not taken for an owner's edit.
 */
#include "feature/ticket/presentation/view/custom_drop_down_form_field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/form/text_controller.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/semantics/zorva_accessibility.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva {

namespace {

const QColor kOpenOutline(0x51, 0x31, 0xE8);
const QColor kErrorRed(0xFF, 0x1D, 0x14);
const QColor kIdleOutline(0xC7, 0xC6, 0xCD);
const QColor kHintGrey(0xA8, 0xA7, 0xB0);
constexpr int kBoxHeight = 40;
constexpr int kArrowSize = 16;
constexpr int kErrorIcon = 20;

// The outlined box: the value or the hint, and the turning arrow.
class DropDownBox : public QWidget {
 public:
  DropDownBox(CustomDropDownFormField* field, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), field_(field), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("drop_down_box"));
    setFixedHeight(kBoxHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  // All three are called on every paint without a check, so they must be set before the box is
  // first painted: calling an empty std::function throws. Being functions, they pick up the
  // current open, error and theme state.
  std::function<QColor()> outline;
  std::function<AppTextStyle()> style;
  std::function<double()> radius;
  SvgGenImage icon = assets::svg::back;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = radius();
    p.setPen(QPen(outline(), 1));
    p.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole line inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    const AppTextStyle s = style();
    p.setFont(s.font());
    p.setPen(field_->showsHint() ? kHintGrey : s.color.value_or(colorsOf(this).textPrimary));
    // The right margin is 12 + 16 + 8 = 36: edge gap, arrow, and gap to the text. A box 240 wide
    // leaves 240 - 12 - 36 = 192 for the text before it is elided.
    const QRect text = rect().adjusted(12, 0, -(12 + kArrowSize + 8), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(field_->shownText(), Qt::ElideRight, text.width()));
    const QPointF centre(width() - 12 - kArrowSize / 2.0, height() / 2.0);
    // Moving the origin to the arrow's centre first makes the rotation turn it in place. At width
    // 240 the centre is (220, 20), and 0.75 turns become 270 degrees.
    p.translate(centre);
    p.rotate(field_->arrowTurns() * 360.0);
    paintSvg(p, QRectF(-kArrowSize / 2.0, -kArrowSize / 2.0, kArrowSize, kArrowSize), icon, kHintGrey);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Releasing outside the box does nothing, so a press can be called off by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  CustomDropDownFormField* field_;
  std::function<void()> onTap_;
};

class ErrorMark : public QWidget {
 public:
  explicit ErrorMark(QWidget* parent) : QWidget(parent) { setFixedSize(kErrorIcon, kErrorIcon); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintSvg(p, QRectF(rect()), assets::svg::inputErrorText);
  }
};

}  // namespace

// controller_ and value_ are read from p_, because params has already been moved from. This relies
// on p_ being declared before them in the class.
CustomDropDownFormField::CustomDropDownFormField(CustomDropDownFormFieldParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)), controller_(p_.controller), value_(p_.initialValue) {
  setObjectName(QStringLiteral("custom_drop_down_form_field"));
  // One node for assistive tools: a button whose value is the shown text.
  ui::installZorvaAccessibility();
  setProperty("zorvaRole", QStringLiteral("button"));
  setProperty("zorvaExcludeChildren", true);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* box = new DropDownBox(this, [this] { openSheet(); }, this);
  box->icon = p_.icon;
  // The open colour wins over the error colour, so a field with an error shows red again only once
  // the sheet has gone.
  box->outline = [this] { return open_ ? kOpenOutline : error_ ? kErrorRed : kIdleOutline; };
  box->style = [this] { return p_.textStyle ? *p_.textStyle : textOf(this).body.withColor(colorsOf(this).textPrimary); };
  box->radius = [this] { return p_.borderRadius; };
  box_ = box;
  column->addWidget(box_);

  errorRow_ = new QWidget(this);
  errorRow_->setObjectName(QStringLiteral("drop_down_error"));
  auto* row = new QHBoxLayout(errorRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(new ErrorMark(errorRow_), 0, Qt::AlignTop);
  errorLabel_ = new QLabel(errorRow_);
  errorLabel_->setTextFormat(Qt::PlainText);
  errorLabel_->setObjectName(QStringLiteral("drop_down_error_text"));
  errorLabel_->setFont(textOf(this).body.font());
  errorLabel_->setWordWrap(true);
  QPalette pal = errorLabel_->palette();
  pal.setColor(QPalette::WindowText, kErrorRed);
  errorLabel_->setPalette(pal);
  row->addWidget(errorLabel_, 1);
  // The row's room stays, so the form never has to grow under the field.
  QSizePolicy policy = errorRow_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  errorRow_->setSizePolicy(policy);
  errorRow_->hide();
  column->addWidget(errorRow_);

  arrow_.setDuration(kArrowMs);
  arrow_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&arrow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    turns_ = v.toDouble();
    box_->update();
  });

  // The field's value is where the controller starts.
  if (controller_) {
    // The listener is connected only after this write. Without an initial value the controller
    // gets an empty text while value_ stays unset, so the box shows the hint.
    writing_ = true;
    controller_->setText(value_.value_or(QString()));
    writing_ = false;
    connect(controller_, &TextController::changed, this, [this] { controllerChanged(); });
  }
  refreshAccessibility();
}

CustomDropDownFormField::~CustomDropDownFormField() {
  // The QPointer is null if the controller was destroyed first, and then there is nothing to
  // disconnect.
  if (controller_) disconnect(controller_, nullptr, this, nullptr);
}

QSize CustomDropDownFormField::sizeHint() const { return QSize(240, layout()->sizeHint().height()); }

void CustomDropDownFormField::controllerChanged() {
  // During the field's own write this returns early; chosen sets value_ itself. An owner's write
  // does not call onChanged, which reports user choices.
  if (writing_ || !controller_) return;
  // Whatever the owner writes is the value, a text outside the list too.
  value_ = controller_->text();
  refreshAccessibility();
  box_->update();
}

bool CustomDropDownFormField::validate() {
  // Without a validator the error is cleared and the field counts as valid.
  error_ = p_.validator ? p_.validator(value_) : std::nullopt;
  errorLabel_->setText(error_.value_or(QString()));
  errorRow_->setVisible(error_.has_value());
  refreshAccessibility();
  box_->update();
  return !error_.has_value();
}

void CustomDropDownFormField::openSheet() {
  if (p_.onTap) p_.onTap();
  logger().debug("tap, value: " + value_.value_or(QStringLiteral("null")));
  open_ = true;
  turnArrow(true);
  // The sheet's callbacks may run after the field is destroyed, so they hold a guarded pointer
  // instead of this.
  QPointer<CustomDropDownFormField> self(this);
  showTypeSelectionBottomSheet(
      this,
      [self](const QString& v) {
        if (self) self->chosen(v);
      },
      [self] {
        if (self) self->closed();
      },
      p_.items, value_.value_or(QString()), p_.sheetTitle);
}

void CustomDropDownFormField::chosen(const QString& v) {
  // An unset value_ differs from every string, so a first choice always counts as a change.
  // Choosing "A" when "A" is current skips the block. The controller and value_ are both updated
  // before onChanged runs, so the callback sees them in agreement.
  if (v != value_) {
    if (controller_) {
      writing_ = true;
      controller_->setText(v);
      writing_ = false;
    }
    value_ = v;
    if (p_.onChanged) p_.onChanged(v);
  }
  logger().debug("selected: " + v);
  open_ = false;
  turnArrow(false);
  refreshAccessibility();
}

// Leaves value_ and error_ alone. It resets the open state just as chosen does, so the end state
// is the same whichever runs, or both.
void CustomDropDownFormField::closed() {
  logger().debug(QStringLiteral("has error: ") + (error_ ? "true" : "false") + ", value: " +
                 value_.value_or(QStringLiteral("null")));
  open_ = false;
  turnArrow(false);
}

void CustomDropDownFormField::turnArrow(bool open) {
  const double target = open ? kOpenTurns : kClosedTurns;
  // Stopping first freezes turns_ at the angle now shown, and the new turn starts from there
  // without a jump.
  arrow_.stop();
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    turns_ = target;
    box_->update();
    return;
  }
  // A full turn covers 0.5 and takes 200 ms. Reversed at 0.5, the arrow has 0.25 left and gets 200
  // * 0.25 / 0.5 = 100 ms. The lower bound of 1 covers an arrow already at its target.
  arrow_.setStartValue(turns_);
  arrow_.setEndValue(target);
  // A turn back half-way takes only the time of the way back.
  arrow_.setDuration(std::max(1, int(kArrowMs * std::abs(target - turns_) / (kClosedTurns - kOpenTurns))));
  arrow_.start();
}

void CustomDropDownFormField::refreshAccessibility() {
  setProperty("zorvaValue", shownText());
  // With an error the description joins both, for example "A. Required" for value "A" and message
  // "Required".
  setAccessibleDescription(error_ ? shownText() + ". " + *error_ : shownText());
}

void CustomDropDownFormField::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    openSheet();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CustomDropDownFormField::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void CustomDropDownFormField::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

void CustomDropDownFormField::paintEvent(QPaintEvent*) {
  if (!ui::ZorvaFocusHighlight::isHighlighted(this)) return;
  // The keyboard focus ring around the box.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kOpenOutline, 2));
  // The inset of 1 keeps the 2-wide ring inside the box's area. The box, a child, paints
  // afterwards without a fill, so the ring stays visible under its thin outline.
  p.drawRoundedRect(QRectF(box_->geometry()).adjusted(1, 1, -1, -1), p_.borderRadius, p_.borderRadius);
}

}  // namespace zorva
