/*
 * Creates top-aligned wrapping labels and applies a text style's font and colour.
 */
#include "feature/sign_up/presentation/view/wrapped_label.h"

namespace zorva {

QLabel* makeWrappedLabel(const AppTextStyle& style, QWidget* parent, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  // Plain text keeps markup characters in the string visible as typed.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignTop);
  styleWrappedLabel(label, style);
  return label;
}

void styleWrappedLabel(QLabel* label, const AppTextStyle& style) {
  label->setFont(style.font());
  QPalette p = label->palette();
  // A style without a colour leaves the label's present one.
  if (style.color) p.setColor(QPalette::WindowText, *style.color);
  label->setPalette(p);
}

}  // namespace zorva
