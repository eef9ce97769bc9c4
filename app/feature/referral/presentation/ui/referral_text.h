#pragma once
// A label of the invitation views: one text style and colour from the theme.
#include <QColor>
#include <QString>

#include "core/theme/app_text_style.h"

class QLabel;
class QWidget;

namespace zorva {

QLabel* referralText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent = nullptr,
                     const char* objectName = nullptr);
void setReferralTextColor(QLabel* label, const QColor& color);

}  // namespace zorva
