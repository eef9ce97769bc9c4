/*
 * Builds the widgets that the dialogs are assembled from. The card and the hairline paint
 * themselves from the colours given at construction, while the two functions return ready-made
 * labels and buttons that the caller places in a layout.
 */
#include "core/dialog/dialog_parts.h"

#include <QLabel>
#include <QPainter>

namespace zorva {

namespace {
constexpr int kDialogButtonHeight = 44;
}  // namespace

void DialogCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // With a pen, an outline would be drawn around the fill.
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

DialogHairline::DialogHairline(Qt::Orientation o, QColor c) : color_(c) {
  if (o == Qt::Horizontal)
    setFixedHeight(1);
  else
    setFixedWidth(1);
}

void DialogHairline::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), color_); }

QLabel* dialogText(const QString& text, const AppTextStyle& style, QColor color, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  // Plain text keeps markup in a message from being interpreted; QLabel would otherwise detect
  // rich text by itself.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignCenter);
  l->setFont(style.font());
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, color);
  l->setPalette(pal);
  return l;
}

ui::ZorvaTextButton* dialogButton(const QString& label, QColor color, const AppTextStyle& style,
                                  std::function<void()> onPressed, std::function<void()> onHaptic) {
  ui::ZorvaTextButtonParams p;
  p.label = label;
  p.onPressed = std::move(onPressed);
  p.onHapticFeedback = std::move(onHaptic);
  p.textStyle = style.withColor(color);
  p.foregroundColor = color;
  p.hoverForegroundColor = color;
  p.pressedForegroundColor = color;
  p.minimumSize = QSizeF(0, kDialogButtonHeight);
  p.borderRadius = 0;
  auto* b = new ui::ZorvaTextButton(p);
  b->setAccessibleName(label);
  // Ignored drops the label's width from the size hint, so a long label cannot claim more of the
  // row.
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  b->setMinimumWidth(0);
  return b;
}

}  // namespace zorva
