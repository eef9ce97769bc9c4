#pragma once
// The scrolling document view: one widget per block, laid out with the
// style sheet's block spacing, except between the items of a list of two or
// more, which sit `listItemSpacing` apart (nested lists too; a list inside a
// quote keeps the wide gaps).
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "component/markdown/markdown_blocks.h"
#include "component/markdown/markdown_style_config.h"
#include "foundation/theme/zorva_values.h"

namespace zorva {

class ScrollView;

struct ListItemSpacingMarkdownParams {
  std::vector<MarkdownBlock> blocks;
  MarkdownStyleSheet styleSheet;
  std::optional<double> blockSpacing;
  double listItemSpacing = 4;
  ui::ZorvaInsets padding;
  bool shrinkWrap = false;
  std::function<void(const QString& target)> onTapLink;
};

class ListItemSpacingMarkdown : public QWidget {
 public:
  explicit ListItemSpacingMarkdown(ListItemSpacingMarkdownParams params, QWidget* parent = nullptr);

  // The column of block views (inside the scroll view unless shrink-wrapped).
  QWidget* column() const { return column_; }
  ScrollView* scrollView() const { return scroll_; }

  // The gap between two neighbouring items of `list`.
  static double itemGap(const MarkdownBlock& list, bool insideQuote, std::optional<double> blockSpacing,
                        double listItemSpacing);

  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 private:
  QWidget* buildBlocks(const std::vector<MarkdownBlock>& blocks, bool insideQuote, QWidget* parent);
  QWidget* buildBlock(const MarkdownBlock& block, bool insideQuote, QWidget* parent);
  QWidget* buildList(const MarkdownBlock& list, bool insideQuote, QWidget* parent);
  QWidget* buildText(const MarkdownInlines& inlines, const AppTextStyle& style, QWidget* parent, bool italic = false);
  QWidget* buildTable(const MarkdownBlock& table, QWidget* parent);
  QString html(const MarkdownInlines& inlines, const AppTextStyle& base, bool italic) const;

  ListItemSpacingMarkdownParams p_;
  QWidget* column_ = nullptr;
  ScrollView* scroll_ = nullptr;
};

}  // namespace zorva
