#pragma once
// A label in one of the app's text styles and a colour: the one way views
// make their plain text lines, so a style change reaches them all.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace zorva {

struct AppTextStyle;

struct StyledLabelOptions {
  bool wordWrap = false;
  // Text that comes from outside (names, messages) is never read as markup.
  bool plainText = false;
};

QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent = nullptr,
                    StyledLabelOptions options = {});

}  // namespace zorva
