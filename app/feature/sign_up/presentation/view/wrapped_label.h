#pragma once
// A paragraph that wraps and takes the height of its lines in a layout, in
// one of the app's text styles.
#include <QLabel>

#include "core/theme/app_text_style.h"

namespace zorva {

QLabel* makeWrappedLabel(const AppTextStyle& style, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft);
void styleWrappedLabel(QLabel* label, const AppTextStyle& style);

}  // namespace zorva
