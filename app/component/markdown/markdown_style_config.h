#pragma once
// The application's style sheet of the document views, from the theme.
#include <QColor>
#include <optional>

#include "core/theme/app_text_style.h"
#include "foundation/theme/zorva_values.h"

class QWidget;

namespace zorva {

struct MarkdownBox {
  QColor fill;
  QColor border;
  double borderWidth = 0;
  bool leftBorderOnly = false;
  double radius = 0;
};

struct MarkdownStyleSheet {
  AppTextStyle h1, h2, h3, h4, h5, h6;
  AppTextStyle p;
  AppTextStyle listBullet;
  AppTextStyle code;  // inline code
  QColor codeBackground;
  AppTextStyle codeBlockText;
  MarkdownBox codeBlock;
  double codeBlockPadding = 0;
  AppTextStyle blockquote;
  MarkdownBox blockquoteBox;
  double blockquotePadding = 0;
  AppTextStyle a;
  QColor horizontalRule;
  double horizontalRuleWidth = 1;
  AppTextStyle tableHead, tableBody;
  QColor tableBorder;
  double tableBorderWidth = 1;
  double tableCellPadding = 0;
  AppTextStyle strong, em, del;
  std::optional<double> blockSpacing;
  double listIndent = 24;
  QColor checkboxColor;
};

struct MarkdownStyleConfig {
  // Built anew on every call from the theme at `context`.
  static MarkdownStyleSheet getStyleSheet(const QWidget* context);
};

}  // namespace zorva
