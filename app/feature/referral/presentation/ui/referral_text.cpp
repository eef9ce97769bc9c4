/*
 * Builds the plain-text labels of the invitation views and colours them through the palette.
 */
#include "feature/referral/presentation/ui/referral_text.h"

#include <QLabel>

namespace zorva {

QLabel* referralText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent,
                     const char* objectName) {
  auto* label = new QLabel(text, parent);
  // Without this, QLabel guesses the format and could render a text holding tags as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFont(style.font());
  setReferralTextColor(label, color);
  if (objectName) label->setObjectName(objectName);
  return label;
}

void setReferralTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  // WindowText is the role QLabel paints its text with.
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

}  // namespace zorva
