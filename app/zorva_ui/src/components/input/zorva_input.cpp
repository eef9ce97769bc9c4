/*
 * Builds, lays out and paints a single-line input: a label row, a bordered box with the text, and
 * a description or error row. New parameters, text changes, focus entering or leaving the box and
 * theme changes lead to refresh(), which restyles the children, starts the colour transitions and
 * calls layoutParts(). Positions are computed by hand, so heightForWidth(), layoutParts() and
 * paintEvent() must agree on the same stack of rows. Focus counts for the box as a whole, so its
 * inner buttons keep it active too.
 */
#include "components/input/zorva_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

#include "components/common/zorva_round_action.h"
#include "components/input/zorva_input_line_edit.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

// The box: paints fill and border and sends a press on its padding to the text.
class ZorvaInputField : public QWidget {
 public:
  explicit ZorvaInputField(ZorvaInput* input) : QWidget(input), input_(input) {
    setObjectName("zorva_input.field");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaInputThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double w = input_->borderWidth();
    // The pen straddles its path, so the box shrinks by half the border width and the radius with
    // it: width 2 and radius 12 give an inset of 1 and a radius of 11, which puts the stroke's
    // outer edge on the widget's edge.
    QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    double r = std::max(0.0, t.radius - w / 2);
    p.setBrush(input_->fill_.value());
    p.setPen(QPen(input_->border_.value(), w));
    p.drawRoundedRect(box, r, r);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (input_->p_.enabled) input_->edit_->setFocus(Qt::MouseFocusReason);
    // Accepted even when the input is disabled, so the press does not travel on to the parent
    // widget.
    e->accept();
  }

 private:
  ZorvaInput* input_;
};

ZorvaInput::ZorvaInput(ZorvaInputParams params, QWidget* parent)
    : QWidget(parent), border_(this), fill_(this) {
  setObjectName("zorva_input.root");
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  field_ = new ZorvaInputField(this);
  edit_ = new ZorvaInputLineEdit(field_);
  edit_->setFrame(false);
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // Set before textChanged is connected, because refresh() needs clear_ and errorIcon_, which do
  // not exist yet. Only the constructor applies the initial text.
  edit_->setText(params.text);
  trailingGroup_ = new QWidget(field_);
  clear_ = new ZorvaRoundAction({"assets/icons/input_clear.svg"}, {}, 20, trailingGroup_);
  clear_->setObjectName("zorva_input.clear_action");
  clear_->setAction([this] {
    edit_->clear();
    // QLineEdit::clear() emits textChanged but not textEdited, so the clear action has to report
    // the empty text itself.
    if (p_.onChanged) p_.onChanged(QString());
  });
  errorIcon_ = new ZorvaIcon({{"assets/icons/input_error.svg"}}, 20, std::nullopt, this);
  errorIcon_->setObjectName("zorva_input.error_icon");
  connect(edit_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (p_.onChanged) p_.onChanged(t);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    if (p_.onSubmitted) p_.onSubmitted(edit_->text());
  });
  connect(qApp, &QApplication::focusChanged, this, [this] { onFocusChanged(); });
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] { refresh(); });
  setParams(std::move(params));
  // Waits for the event loop; with edit_ as context the call is dropped if the field is destroyed
  // first. The flag is read from p_, since params has been moved from.
  if (p_.autofocus) QTimer::singleShot(0, edit_, [e = edit_] { e->setFocus(Qt::OtherFocusReason); });
}

// Focus moves while the children go; stop listening before that.
ZorvaInput::~ZorvaInput() { disconnect(qApp, nullptr, this, nullptr); }

void ZorvaInput::setParams(ZorvaInputParams params) {
  // The input owns its trailing view, so a replaced one is deleted, and the comparison must come
  // before p_ is overwritten. Passing the same pointer again keeps the view, which lets
  // ZorvaPasswordInput hand back the current parameters to force a new layout.
  if (p_.trailing && p_.trailing != params.trailing) p_.trailing->deleteLater();
  p_ = std::move(params);
  if (p_.trailing) p_.trailing->setParent(trailingGroup_);
  edit_->setEnabled(p_.enabled);
  edit_->setPlaceholderText(p_.hint.value_or(QString()));
  edit_->setEchoMode(p_.obscure ? QLineEdit::Password : QLineEdit::Normal);
  clear_->setLabel(p_.clearActionLabel);
  if (p_.label) setAccessibleName(*p_.label);
  edit_->setAccessibleName(p_.label.value_or(p_.hint.value_or(QString())));
  if (!p_.enabled && edit_->hasFocus()) edit_->clearFocus();
  refresh();
}

QString ZorvaInput::text() const { return edit_->text(); }
void ZorvaInput::setText(const QString& t) { edit_->setText(t); }

// Writes to p_ as well as to the edit, so that a later setParams(params()) keeps the current echo
// mode.
void ZorvaInput::setObscure(bool on) {
  p_.obscure = on;
  edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void ZorvaInput::onFocusChanged() {
  QWidget* f = QApplication::focusWidget();
  bool now = f && (f == field_ || field_->isAncestorOf(f));
  // focusChanged fires for focus moves anywhere in the application; only a move into or out of the
  // box goes further.
  if (now == focused_) return;
  focused_ = now;
  refresh();
}

// Without a trailing view the action shows whenever an enabled input has text; with one, the box
// must be active as well.
bool ZorvaInput::clearShown() const {
  return p_.showClearAction && p_.enabled && !edit_->text().isEmpty() && (!p_.trailing || active());
}

QColor ZorvaInput::borderColor() const {
  const auto& c = ZorvaInputThemeData::of(this).colors;
  if (hasError()) return c.error;
  if (active()) return p_.activeColor.value_or(c.activeBorder);
  return c.border;
}

QColor ZorvaInput::cursorColor() const {
  const auto& c = ZorvaInputThemeData::of(this).colors;
  return hasError() ? c.error : p_.activeColor.value_or(c.activeBorder);
}

double ZorvaInput::borderWidth() const {
  const auto& t = ZorvaInputThemeData::of(this);
  return hasError() || active() ? t.activeBorderWidth : t.borderWidth;
}

QColor ZorvaInput::fillColor() const {
  const auto& c = ZorvaInputThemeData::of(this).colors;
  return p_.enabled ? c.background : c.disabledBackground;
}

double ZorvaInput::labelGap() const {
  const auto& t = ZorvaInputThemeData::of(this);
  return hasError() || !p_.enabled ? t.errorOrDisabledLabelGap : t.labelGap;
}

double ZorvaInput::labelRowHeight() const {
  if (!p_.label) return 0;
  return ZorvaInputThemeData::of(this).labelStyle.lineHeight() + labelGap();
}

// An error replaces the description, and its text wraps in what the icon and gap leave: a width of
// 335 with an icon of 16 and a gap of 4 leaves 315. The row is at least as high as the icon, so an
// empty error text still makes room for it.
double ZorvaInput::descriptionHeight(double width) const {
  const auto& t = ZorvaInputThemeData::of(this);
  if (!hasError() && !p_.description) return 0;
  QString text = hasError() ? *p_.errorText : *p_.description;
  double textW = hasError() ? width - t.errorIconSize - t.errorIconGap : width;
  double h = paragraphHeight(text, t.descriptionStyle, std::max(1.0, textW));
  if (hasError()) h = std::max(h, t.errorIconSize);
  return t.descriptionGap + h;
}

int ZorvaInput::heightForWidth(int w) const {
  const auto& t = ZorvaInputThemeData::of(this);
  return static_cast<int>(std::ceil(labelRowHeight() + t.height + descriptionHeight(w)));
}

QSize ZorvaInput::sizeHint() const { return QSize(335, heightForWidth(335)); }

void ZorvaInput::refresh() {
  const auto& t = ZorvaInputThemeData::of(this);
  const auto& c = t.colors;
  // The box animates linearly over the record's own duration.
  border_.animateTo(borderColor(), t.animationDuration, QEasingCurve(QEasingCurve::Linear));
  fill_.animateTo(fillColor(), t.animationDuration, QEasingCurve(QEasingCurve::Linear));
  edit_->setFont(t.textStyle.font());
  QPalette pal = edit_->palette();
  QColor textColor = p_.enabled ? c.text : c.disabledText;
  // The Disabled group is set too, since Qt would otherwise paint a disabled edit in that group's
  // own colours instead of the theme's.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Text, textColor);
    pal.setColor(group, QPalette::PlaceholderText, p_.enabled ? c.placeholder : c.disabledText);
    pal.setColor(group, QPalette::Base, Qt::transparent);
    pal.setColor(group, QPalette::Window, Qt::transparent);
  }
  edit_->setPalette(pal);
  edit_->setCursorStyle({cursorColor(), t.cursorWidth, t.cursorHeight, t.cursorRadius});
  clear_->setSide(t.actionSize);
  double s = 22.6276 * t.actionSize / 20;
  clear_->setIcon({"assets/icons/input_clear.svg"}, QSizeF(s, s));
  clear_->setIconColor(active() || hasError() ? c.clearIconActive : c.clearIcon);
  clear_->setVisible(clearShown());
  trailingGroup_->setEnabled(p_.enabled);
  trailingGroup_->setVisible(clearShown() || p_.trailing);
  if (p_.errorIcon) {
    errorIcon_->setIcon({*p_.errorIcon}, false);
  } else {
    errorIcon_->setIcon({{"assets/icons/input_error.svg"}});
    errorIcon_->setColor(c.error);
  }
  errorIcon_->setVisible(hasError());
  // The label gap or the description row may have changed the height, so the parent layout must
  // ask again.
  updateGeometry();
  layoutParts();
  update();
  field_->update();
}

void ZorvaInput::layoutParts() {
  const auto& t = ZorvaInputThemeData::of(this);
  double top = labelRowHeight();
  field_->setGeometry(0, static_cast<int>(std::round(top)), width(), static_cast<int>(std::round(t.height)));
  // Trailing group at the box's end: [gap][clear][gap][trailing][end padding].
  double x = 0;
  bool showClear = clearShown();
  double groupW = 0;
  if (showClear || p_.trailing) {
    if (showClear) {
      x = active() || hasError() ? t.clearGapActive : t.clearGap;
      clear_->move(static_cast<int>(x), static_cast<int>((t.height - t.actionSize) / 2));
      x += t.actionSize;
      if (p_.trailing) x += t.clearTrailingGap;
    }
    if (p_.trailing) {
      QSize s = p_.trailing->sizeHint();
      p_.trailing->setGeometry(static_cast<int>(x), static_cast<int>((t.height - s.height()) / 2), s.width(),
                               s.height());
      x += s.width();
    }
    // Added only beside a clear action. A trailing view on its own ends flush with the box and
    // brings its own padding, as the actions of ZorvaPasswordInput do.
    if (showClear) x += t.trailingEndPadding;
    groupW = x;
    // The left edge rounds down and the width rounds up, so no gap opens at the right: a width of
    // 335 with a group of 40.5 gives a left edge of 294 and a width of 41, ending at 335.
    trailingGroup_->setGeometry(static_cast<int>(width() - groupW), 0, static_cast<int>(std::ceil(groupW)),
                                static_cast<int>(t.height));
  }
  const auto& pad = t.contentPadding;
  double editRight = width() - (groupW > 0 ? groupW : pad.right);
  // With a box height of 48 and a line height of 20 this is 24, which puts the top of the edit at
  // (48 - 24) / 2 + 2 = 14.
  double lh = t.textStyle.lineHeight() + 4;
  // Drawn two pixels below the centre line, as the box's text sits optically.
  edit_->setGeometry(static_cast<int>(pad.left), static_cast<int>((t.height - lh) / 2 + 2),
                     static_cast<int>(std::max(0.0, editRight - pad.left)), static_cast<int>(lh));
  double descTop = top + t.height + t.descriptionGap;
  errorIcon_->move(0, static_cast<int>(descTop));
}

void ZorvaInput::resizeEvent(QResizeEvent*) { layoutParts(); }

void ZorvaInput::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaInputThemeData::of(this);
  const auto& c = t.colors;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (p_.label) {
    QColor lc = p_.enabled ? c.label : c.disabledLabel;
    double lh = t.labelStyle.lineHeight();
    double markW = textWidth("*", t.requiredMarkStyle);
    if (!p_.isRequired) {
      drawLine(p, QRectF(0, 0, width(), lh), *p_.label, t.labelStyle, lc);
    } else if (p_.enabled) {
      // Room for the mark comes off first, so a long label cannot push it out: a width of 200 with
      // a mark of 8 and a gap of 4 leaves the label at most 188.
      double avail = width() - markW - t.requiredMarkGap;
      double lw = std::min(avail, std::ceil(textWidth(*p_.label, t.labelStyle)));
      drawLine(p, QRectF(0, 0, lw, lh), *p_.label, t.labelStyle, lc);
      drawLine(p, QRectF(lw + t.requiredMarkGap, 0, markW + 1, lh), "*", t.requiredMarkStyle, c.requiredMark);
    } else {
      // A disabled input has the mark before the label instead of after it.
      drawLine(p, QRectF(0, 0, markW + 1, lh), "*", t.requiredMarkStyle, c.requiredMark);
      drawLine(p, QRectF(markW + t.requiredMarkGap, 0, width() - markW - t.requiredMarkGap, lh), *p_.label,
               t.labelStyle, lc);
    }
  }
  if (hasError() || p_.description) {
    double top = labelRowHeight() + t.height + t.descriptionGap;
    if (hasError()) {
      double x = t.errorIconSize + t.errorIconGap;
      drawParagraph(p, QRectF(x, top, width() - x, height() - top), *p_.errorText, t.descriptionStyle,
                    c.error);
    } else {
      drawParagraph(p, QRectF(0, top, width(), height() - top), *p_.description, t.descriptionStyle,
                    c.descriptionText);
    }
  }
}

}  // namespace zorva::ui
