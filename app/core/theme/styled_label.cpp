/*
 * Builds a QLabel whose font comes from the style and whose colour comes from the separate
 * argument.
 */
#include "core/theme/styled_label.h"

#include <QLabel>

#include "core/theme/app_text_style.h"

namespace zorva {

QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                    StyledLabelOptions options) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  if (options.wordWrap) label->setWordWrap(true);
  if (options.plainText) label->setTextFormat(Qt::PlainText);
  // The label's own palette is copied and only WindowText replaced, keeping its other colours.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  return label;
}

}  // namespace zorva
