#include "components/input/zorva_input_line_edit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleHints>

namespace zorva::ui {

namespace {
// Keeps the line edit from drawing the platform's cursor.
class NoCursorStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    return m == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(m, o, w);
  }
};
}  // namespace

ZorvaInputLineEdit::ZorvaInputLineEdit(QWidget* parent) : QLineEdit(parent) {
  // One style serves every field; the application owns it.
  static QPointer<NoCursorStyle> shared;
  if (!shared) {
    shared = new NoCursorStyle();
    shared->setParent(qApp);
  }
  setStyle(shared);
  connect(&blink_, &QTimer::timeout, this, [this] {
    shown_ = !shown_;
    update();
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { wake(); });
  connect(this, &QLineEdit::textChanged, this, [this] { wake(); });
}

void ZorvaInputLineEdit::setCursorStyle(const ZorvaCursorStyle& style) {
  cursor_ = style;
  update();
}

// Typing and moving show the cursor at once and restart its blinking.
void ZorvaInputLineEdit::wake() {
  shown_ = true;
  int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0)
    blink_.start(flash / 2);
  else
    blink_.stop();
  update();
}

void ZorvaInputLineEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  wake();
}

QRectF ZorvaInputLineEdit::cursorBox() const {
  if (!hasFocus() || !isEnabled() || isReadOnly() || !shown_ || hasSelectedText()) return {};
  // The line edit's cursor rectangle reaches 5 pixels left of the caret.
  double x = cursorRect().left() + 5;
  return QRectF(x, (height() - cursor_.height) / 2, cursor_.width, cursor_.height);
}

void ZorvaInputLineEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  QRectF box = cursorBox();
  if (box.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double r = std::min(cursor_.radius, cursor_.width / 2);
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  p.fillPath(path, cursor_.color);
}

}  // namespace zorva::ui
