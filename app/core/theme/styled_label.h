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
  // Shown as typed, never read as markup: names, messages and notes come
  // from outside. Off only where the view composes the markup itself, with
  // every outside part escaped.
  bool plainText = true;
};

QLabel* styledLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent = nullptr,
                    StyledLabelOptions options = {});

}  // namespace zorva
