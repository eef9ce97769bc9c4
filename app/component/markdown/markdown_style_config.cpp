/*
 * Maps the theme's text styles, colours and spacings onto the fields of one MarkdownStyleSheet,
 * returned by value. Callers may therefore change single fields of their copy without touching the
 * theme. The rule width, table border width and list indent are not set here and keep the struct's
 * defaults of 1, 1 and 24.
 */
#include "component/markdown/markdown_style_config.h"

#include "core/theme/theme_accessor.h"

namespace zorva {
namespace {

// Works on a copy, so the theme's own style keeps its height.
AppTextStyle withHeight(AppTextStyle s, double factor) {
  s.height = factor;
  return s;
}

}  // namespace

MarkdownStyleSheet MarkdownStyleConfig::getStyleSheet(const QWidget* context) {
  const AppTextTheme& text = textOf(context);
  const QeltColorSystem& c = colorsOf(context);
  const QeltSpacing& spacing = requireThemeRecord<QeltSpacing>(context);
  MarkdownStyleSheet s;
  s.h1 = text.heading1.withColor(c.textPrimary);
  s.h2 = withHeight(text.title.withColor(c.textPrimary), 1.25);
  s.h3 = text.subtitle.withColor(c.textPrimary);
  s.h4 = text.subtitle.withColor(c.textPrimary);
  // Headings 5 and 6 keep the renderer's own look: the body size, bold.
  s.h5 = text.body.withColor(c.textPrimary).withWeight(700);
  s.h6 = s.h5;
  s.blockSpacing = spacing.xl;
  s.p = withHeight(text.body.withColor(c.textSecondary), 1.5);
  s.listBullet = text.body.withColor(c.textSecondary);
  s.code = text.body.withColor(c.purple500);
  s.codeBackground = c.border;
  s.codeBlockText = text.body.withColor(c.textPrimary);
  // In field order: fill, border colour, width 1, border on all sides, radius 8. The quote box
  // below sets the fourth value to true for a bar of width 4 on the left only.
  s.codeBlock = MarkdownBox{c.backgroundGrey, c.border, 1, false, 8};
  s.codeBlockPadding = spacing.lg;
  s.blockquote = text.body.withColor(c.textSecondary);
  QColor tint = c.purple50;
  // Replaces the alpha of the local copy, leaving a 5% tint.
  tint.setAlphaF(0.05f);
  s.blockquoteBox = MarkdownBox{tint, c.purple500, 4, true, 4};
  s.blockquotePadding = spacing.md;
  s.a = text.link.withColor(c.purple500);
  s.horizontalRule = c.border;
  s.tableHead = text.subtitle.withColor(c.textPrimary);
  s.tableBody = text.body.withColor(c.textSecondary);
  s.tableBorder = c.border;
  s.tableCellPadding = spacing.sm;
  s.strong = text.body.withColor(c.textPrimary).withWeight(500);
  s.em = text.body.withColor(c.textSecondary);
  s.del = text.body.withColor(c.textTertiary);
  s.checkboxColor = c.purple500;
  return s;
}

}  // namespace zorva
