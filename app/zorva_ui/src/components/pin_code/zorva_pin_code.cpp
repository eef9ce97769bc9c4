/*
 * Shows a six-digit code as separate boxes while one transparent line edit does the actual
 * editing. User edits pass through a filter that keeps digits only and limits them to six, then
 * the boxes are redrawn from the field's text, which is the one source of what they show. Text set
 * by the owner takes a shorter path that updates the boxes without reporting a completed code. An
 * outer widget stacks an optional footer under the input, and a separate factory builds a disabled
 * resend button with a countdown.
 */
#include "components/pin_code/zorva_pin_code.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>
#include <cmath>

#include "components/button/zorva_text_button.h"
#include "foundation/text/zorva_text.h"

namespace zorva::ui {

namespace {

// The application's style, with a text caret of no width.
class NoCaretStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TextCursorWidth) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

ZorvaPinCodeDigit::ZorvaPinCodeDigit(ZorvaPinCodeDigitState state, QString value, std::optional<double> size,
                                     QWidget* parent)
    : QWidget(parent), state_(state), value_(std::move(value)), border_(this) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Without an explicit size the theme's digit size is used. The side must be known before
  // sizeHint() is called to fix the widget.
  side_ = size.value_or(ZorvaPinCodeThemeData::of(this).digitSize);
  setFixedSize(sizeHint());
  // The border starts at its colour directly, so a new box does not fade in.
  border_.jumpTo(borderColor());
}

void ZorvaPinCodeDigit::set(ZorvaPinCodeDigitState state, QString value) {
  state_ = state;
  value_ = std::move(value);
  // borderColor() derives from the state and the value, so both are stored before it is asked for
  // the target.
  border_.animateTo(borderColor(), ZorvaPinCodeThemeData::of(this).animationDuration,
                    QEasingCurve(QEasingCurve::Linear));
  // A new digit needs a repaint even when the border colour stays the same.
  update();
}

void ZorvaPinCodeDigit::setSide(double side) {
  side_ = side;
  setFixedSize(sizeHint());
}

ZorvaPinCodeDigitState ZorvaPinCodeDigit::effectiveState() const {
  // The value wins over the state: a box set to active with the value "7" counts as filled and
  // gets the normal border.
  return value_.isEmpty() ? state_ : ZorvaPinCodeDigitState::filled;
}

QColor ZorvaPinCodeDigit::borderColor() const {
  const auto& t = ZorvaPinCodeThemeData::of(this);
  return effectiveState() == ZorvaPinCodeDigitState::active ? t.activeBorder : t.border;
}

QSize ZorvaPinCodeDigit::sizeHint() const {
  int s = static_cast<int>(std::round(side_));
  return {s, s};
}

void ZorvaPinCodeDigit::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaPinCodeThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double w = t.borderWidth;
  // The pen is centred on the path, so insetting by half its width keeps the whole stroke inside
  // the widget: a border 2 wide is inset by 1.
  QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  p.setPen(QPen(border_.value(), w));
  p.setBrush(t.background);
  // The path's radius shrinks by the same half width, so the outer edge of the stroke keeps the
  // theme's radius. The limit of 0 covers a border thicker than twice the radius.
  double r = std::max(0.0, t.radius - w / 2);
  p.drawRoundedRect(box, r, r);
  if (!value_.isEmpty()) {
    drawLine(p, QRectF(rect()), value_, t.digitStyle, t.digitColor, Qt::AlignCenter, false);
  } else if (state_ == ZorvaPinCodeDigitState::active) {
    QRectF caret(0, 0, t.caretWidth, t.caretHeight);
    caret.moveCenter(QRectF(rect()).center());
    p.fillRect(caret, t.activeBorder);
  }
}

namespace {
QString digitsOf(const QString& s) {
  QString out;
  // Only the ASCII digits pass, not those of other scripts: "12-34 a5" becomes "12345".
  for (QChar c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}
}  // namespace

ZorvaPinCodeInput::ZorvaPinCodeInput(ZorvaPinCodeInputParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  for (int i = 0; i < 6; ++i) {
    digits_[i] = new ZorvaPinCodeDigit(ZorvaPinCodeDigitState::empty, {}, std::nullopt, this);
    digits_[i]->setObjectName(QString("zorva_pin_code.digit_%1").arg(i));
  }
  // The field lies over the boxes, invisible: it takes keys, pointer and paste.
  field_ = new QLineEdit(this);
  field_->setObjectName("zorva_pin_code.input");
  field_->setFrame(false);
  field_->setInputMethodHints(Qt::ImhDigitsOnly);
  QPalette pal = field_->palette();
  for (auto role :
       {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(role, Qt::transparent);
  field_->setPalette(pal);
  // The field's caret inverts what lies under it whatever the palette, so it
  // gets no width; the active box draws the caret users see.
  auto* noCaret = new NoCaretStyle();
  // QWidget::setStyle() does not take ownership, so the style is made a child of the field and
  // dies with it.
  noCaret->setParent(field_);
  field_->setStyle(noCaret);
  QFont tiny = field_->font();
  tiny.setPixelSize(1);
  field_->setFont(tiny);
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  field_->setContextMenuPolicy(Qt::DefaultContextMenu);
  // The filter sees key and mouse presses before the field acts on them, which onUserEdit()
  // depends on.
  field_->installEventFilter(this);
  // This happens before the signals are connected, so initial digits are not reported as a
  // completed code; the boxes are filled by the explicit refresh below.
  field_->setText(digitsOf(p_.text).left(6));
  previous_ = field_->text();
  // textEdited comes from user edits only, while textChanged also follows setText(). That split
  // lets the owner's text reach the boxes without any report.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& t) { onUserEdit(t); });
  connect(field_, &QLineEdit::textChanged, this, [this] { refreshDigits(); });
  refreshDigits();
  // Focus waits for the event loop, and having the field as context drops the call if the field is
  // gone by then.
  if (p_.autofocus) QTimer::singleShot(0, field_, [f = field_] { f->setFocus(Qt::OtherFocusReason); });
}

bool ZorvaPinCodeInput::eventFilter(QObject* o, QEvent* e) {
  if (o == field_) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress) {
      // Noted now because the selection is already replaced by the time textEdited arrives.
      selectionBeforeEdit_ = field_->hasSelectedText();
    } else if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
      // The refresh is put off until the focus event has been handled, since the active box
      // depends on hasFocus().
      QTimer::singleShot(0, this, [this] { refreshDigits(); });
    }
  }
  // Returning false lets every event go on to the field; the filter only watches.
  return false;
}

void ZorvaPinCodeInput::setText(const QString& text) {
  QString t = digitsOf(text).left(6);
  previous_ = t;
  field_->setText(t);
  // Clearing or shortening the text forgets the last report, so the same code can be reported when
  // it is typed again.
  if (t.size() < 6) lastCompleted_.reset();
}

// Only digits get in, and never more than six; a full code is reported once.
void ZorvaPinCodeInput::onUserEdit(const QString& raw) {
  QString next = digitsOf(raw);
  // With "123456" in the field and nothing selected, typing a 9 anywhere changes nothing; cutting
  // to six instead would let a digit inserted in the middle push out the last one. If the field
  // held fewer digits, or a selection was being replaced, the first six are kept: "1234" with
  // "56789" pasted behind it becomes "123456".
  if (next.size() > 6) next = previous_.size() == 6 && !selectionBeforeEdit_ ? previous_ : next.left(6);
  if (next != raw) {
    // The blocker also silences textChanged, so the boxes have to be refreshed by hand below.
    QSignalBlocker block(field_);
    field_->setText(next);
    refreshDigits();
  }
  previous_ = next;
  selectionBeforeEdit_ = false;
  if (next.size() == 6) {
    if (lastCompleted_ != next) {
      // Recorded before the callback runs: if the callback clears the field through setText(),
      // that reset must not be overwritten afterwards.
      lastCompleted_ = next;
      if (p_.onCompleted) p_.onCompleted(next);
    }
  } else {
    lastCompleted_.reset();
  }
}

void ZorvaPinCodeInput::refreshDigits() {
  QString t = field_->text();
  bool focus = field_->hasFocus();
  for (int i = 0; i < 6; ++i) {
    // With "123" and focus, boxes 0 to 2 are filled, box 3 is active and the rest are empty. A
    // full code leaves no box active, because i never reaches 6.
    auto state = i < t.size()             ? ZorvaPinCodeDigitState::filled
                 : focus && i == t.size() ? ZorvaPinCodeDigitState::active
                                          : ZorvaPinCodeDigitState::empty;
    digits_[i]->set(state, i < t.size() ? QString(t[i]) : QString());
  }
}

double ZorvaPinCodeInput::rowWidth(double available) const {
  return std::min(ZorvaPinCodeThemeData::of(this).maxWidth, available);
}

int ZorvaPinCodeInput::heightForWidth(int w) const {
  // Boxes shrink below the theme's size once six of them no longer fit side by side. The extra 2
  // leaves one pixel above and one below them, matching the offset of 1 in resizeEvent().
  double s = std::min(ZorvaPinCodeThemeData::of(this).digitSize, rowWidth(w) / 6);
  return static_cast<int>(std::round(s + 2));
}

QSize ZorvaPinCodeInput::sizeHint() const {
  const auto& t = ZorvaPinCodeThemeData::of(this);
  return {static_cast<int>(t.maxWidth), static_cast<int>(t.digitSize + 2)};
}

void ZorvaPinCodeInput::resizeEvent(QResizeEvent*) {
  double w = rowWidth(width());
  double s = std::min(ZorvaPinCodeThemeData::of(this).digitSize, w / 6);
  // Whatever the six boxes leave over is shared by the five gaps: with boxes of 40 in a row of 300
  // the gap is 12 and the boxes start at 0, 52, 104 and so on. Once the boxes have shrunk to a
  // sixth of the row, the gap is 0.
  double gap = (w - 6 * s) / 5;
  for (int i = 0; i < 6; ++i) {
    digits_[i]->setSide(s);
    digits_[i]->move(static_cast<int>(std::round(i * (s + gap))), 1);
  }
  // The field covers just the row of boxes, so space to the right of the maximum width does not
  // take clicks for it.
  field_->setGeometry(0, 0, static_cast<int>(std::round(w)), static_cast<int>(std::round(s + 2)));
}

ZorvaPinCode::ZorvaPinCode(bool autofocus, std::function<void(const QString&)> onCompleted, QWidget* footer,
                           QWidget* parent)
    : QWidget(parent), footer_(footer) {
  setObjectName("zorva_pin_code");
  input_ = new ZorvaPinCodeInput({QString(), autofocus, std::move(onCompleted)}, this);
  // Reparenting hands the footer's ownership to this widget; without a footer the pointer stays
  // null and the layout code skips it.
  if (footer_) footer_->setParent(this);
}

QSize ZorvaPinCode::sizeHint() const {
  QSize s = input_->sizeHint();
  if (footer_)
    s.setHeight(s.height() + static_cast<int>(ZorvaPinCodeThemeData::of(this).footerGap) +
                footer_->sizeHint().height());
  return s;
}

void ZorvaPinCode::resizeEvent(QResizeEvent*) {
  int h = input_->heightForWidth(width());
  input_->setGeometry(0, 0, width(), h);
  if (footer_) {
    int y = h + static_cast<int>(ZorvaPinCodeThemeData::of(this).footerGap);
    // The footer keeps its own preferred size at the left edge and is not stretched to the width.
    footer_->setGeometry(0, y, footer_->sizeHint().width(), footer_->sizeHint().height());
  }
}

namespace {
// Draws the label underlined and the countdown plain, which takes two separate runs of text.
class ResendLabel : public QWidget {
 public:
  ResendLabel(QString label, QString countdown, QWidget* parent)
      : QWidget(parent), label_(std::move(label)), countdown_(" (" + countdown + ")") {}
  QSize sizeHint() const override {
    const auto& t = ZorvaPinCodeThemeData::of(this);
    auto u = t.resendStyle;
    u.underline = true;
    return QSizeF(textWidth(label_, u) + textWidth(countdown_, t.resendStyle) + 1, t.resendStyle.lineHeight())
        .toSize();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaPinCodeThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    auto u = t.resendStyle;
    u.underline = true;
    // The width is measured with the underlined style the label is drawn in, since the countdown
    // starts where the label ends.
    double w = textWidth(label_, u);
    drawLine(p, QRectF(0, 0, w + 1, height()), label_, u, t.resendColor, Qt::AlignLeft | Qt::AlignVCenter,
             false);
    drawLine(p, QRectF(w, 0, width() - w, height()), countdown_, t.resendStyle, t.resendColor,
             Qt::AlignLeft | Qt::AlignVCenter, false);
  }

 private:
  QString label_, countdown_;
};
}  // namespace

QWidget* makeZorvaPinCodeResendButton(const QString& label, const QString& countdownText, QWidget* parent) {
  ZorvaTextButtonParams p;
  p.label = label + " (" + countdownText + ")";
  const auto& probe = ZorvaPinCodeThemeData::of(parent);
  p.textStyle = probe.resendStyle;
  p.padding = ZorvaInsets{};
  // All four state colours are the same, so being disabled does not change how the text looks.
  p.foregroundColor = p.hoverForegroundColor = p.pressedForegroundColor = p.disabledForegroundColor =
      probe.resendColor;
  p.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  p.enabled = false;
  p.child = new ResendLabel(label, countdownText, nullptr);
  auto* b = new ZorvaTextButton(std::move(p), parent);
  b->setObjectName("zorva_pin_code.resend");
  return b;
}

}  // namespace zorva::ui
