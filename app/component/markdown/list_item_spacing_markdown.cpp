/*
 * Builds a widget tree from parsed markdown blocks, once, in the constructor. buildBlocks stacks a
 * column and asks buildBlock for every entry; quotes and list items come back to buildBlocks for
 * their own content, handing down whether they stand in a quote. Headings, paragraphs and table
 * cells pass through buildText, which shows the markup made by html in a label and forwards link
 * clicks to the callback. Boxes, rules and table lines are painted by small widgets of their own.
 */
#include "component/markdown/list_item_spacing_markdown.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "component/markdown/markdown_text_label.h"
#include "platform/ui/scroll_view.h"

namespace zorva {
namespace {

// A block drawn on a box: the code block's rounded frame, the quote's tint
// with its left bar.
class MarkdownBoxFrame : public QWidget {
 public:
  MarkdownBoxFrame(MarkdownBox box, QWidget* parent) : QWidget(parent), box_(box) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, box_.radius, box_.radius);
    p.fillPath(shape, box_.fill);
    if (box_.borderWidth <= 0) return;
    if (box_.leftBorderOnly) {
      // Only the start edge: the bar follows the rounded corners on its side.
      p.save();
      // Without the clip the straight bar would stick out past the rounded corners.
      p.setClipPath(shape);
      p.fillRect(QRectF(r.left(), r.top(), box_.borderWidth, r.height()), box_.border);
      p.restore();
    } else {
      // A pen is centred on its path, so the frame moves in by half its width to keep the whole
      // stroke inside the widget: a border of 2 is inset by 1.
      const double half = box_.borderWidth / 2;
      p.setPen(QPen(box_.border, box_.borderWidth));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(half, half, -half, -half), box_.radius, box_.radius);
    }
  }

 private:
  MarkdownBox box_;
};

class MarkdownRule : public QWidget {
 public:
  MarkdownRule(QColor color, double width, QWidget* parent) : QWidget(parent), color_(color) {
    // Rounded up and never below one pixel, so a rule of 0.5 or even 0 still takes a visible line.
    setFixedHeight(std::max(1, static_cast<int>(std::ceil(width))));
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }

 private:
  QColor color_;
};

// The cells sit edge to edge; the lines are drawn over their boundaries.
class MarkdownTableFrame : public QWidget {
 public:
  MarkdownTableFrame(QColor color, double width, QWidget* parent) : QWidget(parent), color_(color), width_(width) {}
  // Set by buildTable once the layout exists; until then nothing is painted.
  QGridLayout* grid = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!grid) return;
    QPainter p(this);
    p.setPen(QPen(color_, width_));
    const double half = width_ / 2;
    // The outer lines, moved in by half their width so that they are not cut off at the widget's
    // edge: a width of 1 puts them at 0.5 and width() - 0.5.
    QList<double> xs{half, width() - half}, ys{half, height() - half};
    // Starts at 1 because the outer line already covers the first column's edge. The positions are
    // read from the layout at paint time, so the lines follow a resize.
    for (int c = 1; c < grid->columnCount(); ++c) xs << grid->cellRect(0, c).left();
    for (int r = 1; r < grid->rowCount(); ++r) ys << grid->cellRect(r, 0).top();
    for (double x : xs) p.drawLine(QPointF(x, 0), QPointF(x, height()));
    for (double y : ys) p.drawLine(QPointF(0, y), QPointF(width(), y));
  }

 private:
  QColor color_;
  double width_;
};


// Writes a colour for the style attributes in html. The hex form has no alpha, so a translucent
// colour goes out as rgba with alpha as a fraction, 128 becoming about 0.5.
QString rgb(const QColor& c) {
  return c.alpha() == 255 ? c.name(QColor::HexRgb)
                          : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// Clears the layout's default margins and spacing, so that the gaps between blocks come only from
// explicit addSpacing calls and the given margins.
QVBoxLayout* bareColumn(QWidget* w, const QMargins& margins = {}) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(margins);
  l->setSpacing(0);
  return l;
}

// Layouts take whole pixels; halves round away from zero, so 2.5 becomes 3.
int lengthOf(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

ListItemSpacingMarkdown::ListItemSpacingMarkdown(ListItemSpacingMarkdownParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("markdown_document");
  auto* outer = bareColumn(this);
  const QMargins padding(lengthOf(p_.padding.left), lengthOf(p_.padding.top), lengthOf(p_.padding.right),
                         lengthOf(p_.padding.bottom));
  if (p_.shrinkWrap) {
    // Shrink-wrapped, the column is a direct child and this widget's height follows it; otherwise
    // the column is built without a parent and handed to the scroll view.
    column_ = buildBlocks(p_.blocks, false, this);
    // The padding belongs to the outermost column alone, as nested columns also come from
    // buildBlocks and must keep zero margins. In the scrolling case it therefore scrolls with the
    // content.
    column_->layout()->setContentsMargins(padding);
    outer->addWidget(column_);
  } else {
    scroll_ = new ScrollView(this);
    column_ = buildBlocks(p_.blocks, false, nullptr);
    column_->layout()->setContentsMargins(padding);
    scroll_->setContent(column_);
    outer->addWidget(scroll_);
  }
  column_->setObjectName("markdown_column");
}

double ListItemSpacingMarkdown::itemGap(const MarkdownBlock& list, bool insideQuote,
                                        std::optional<double> blockSpacing, double listItemSpacing) {
  const double wide = blockSpacing.value_or(0);
  // A list of one item has no gap to tighten; a quote keeps its lists loose.
  if (insideQuote || list.items.size() < 2 || !blockSpacing) return wide;
  return listItemSpacing;
}

QWidget* ListItemSpacingMarkdown::buildBlocks(const std::vector<MarkdownBlock>& blocks, bool insideQuote,
                                              QWidget* parent) {
  auto* column = new QWidget(parent);
  auto* l = bareColumn(column);
  const int spacing = lengthOf(p_.blockSpacing.value_or(0));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // Added before every block but the first, so a column has no gap at its top or end and nested
    // columns do not add to the outer spacing.
    if (i > 0) l->addSpacing(spacing);
    l->addWidget(buildBlock(blocks[i], insideQuote, column));
  }
  return column;
}

QWidget* ListItemSpacingMarkdown::buildBlock(const MarkdownBlock& block, bool insideQuote, QWidget* parent) {
  const MarkdownStyleSheet& s = p_.styleSheet;
  switch (block.kind) {
    case MarkdownBlockKind::heading: {
      const AppTextStyle* styles[] = {&s.h1, &s.h2, &s.h3, &s.h4, &s.h5, &s.h6};
      // The level is clamped for the style only: 0 takes h1 and 7 takes h6, while the object name
      // below keeps the level as given.
      QWidget* w = buildText(block.inlines, *styles[std::clamp(block.level, 1, 6) - 1], parent);
      w->setObjectName(QStringLiteral("markdown_h%1").arg(block.level));
      return w;
    }
    case MarkdownBlockKind::paragraph: {
      // The quote flag reaches paragraphs at any depth, also those in lists within the quote, and
      // picks both the quote's text style and italics.
      QWidget* w = buildText(block.inlines, insideQuote ? s.blockquote : s.p, parent, insideQuote);
      w->setObjectName("markdown_p");
      return w;
    }
    case MarkdownBlockKind::bulletList:
    case MarkdownBlockKind::orderedList:
      return buildList(block, insideQuote, parent);
    case MarkdownBlockKind::quote: {
      auto* box = new MarkdownBoxFrame(s.blockquoteBox, parent);
      box->setObjectName("markdown_blockquote");
      const int pad = lengthOf(s.blockquotePadding);
      const int bar = lengthOf(s.blockquoteBox.borderWidth);
      // The bar is painted inside the box, so the left margin makes room for it: padding 8 and a
      // bar of 4 indent the text by 12.
      auto* l = bareColumn(box, QMargins(pad + bar, pad, pad, pad));
      l->addWidget(buildBlocks(block.children, true, box));
      return box;
    }
    case MarkdownBlockKind::codeBlock: {
      auto* box = new MarkdownBoxFrame(s.codeBlock, parent);
      box->setObjectName("markdown_code_block");
      const int pad = lengthOf(s.codeBlockPadding);
      auto* l = bareColumn(box, QMargins(pad, pad, pad, pad));
      auto* label = new QLabel(box);
      // Set before the text, since a label left to detect the format could take code containing
      // tags for rich text.
      label->setTextFormat(Qt::PlainText);
      label->setText(block.code);
      QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      // One pixel below the style's size: a 14 pixel style gives 13.
      mono.setPixelSize(lengthOf(s.codeBlockText.effectiveSize()) - 1);
      label->setFont(mono);
      QPalette pal = label->palette();
      pal.setColor(QPalette::WindowText, s.codeBlockText.color.value_or(Qt::black));
      label->setPalette(pal);
      label->setWordWrap(true);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      label->setObjectName("markdown_code");
      l->addWidget(label);
      return box;
    }
    case MarkdownBlockKind::rule: {
      auto* rule = new MarkdownRule(s.horizontalRule, s.horizontalRuleWidth, parent);
      rule->setObjectName("markdown_hr");
      return rule;
    }
    case MarkdownBlockKind::table:
      return buildTable(block, parent);
  }
  // A kind without a case above yields an empty widget, so buildBlocks can add the result without
  // checking for null.
  return new QWidget(parent);
}

QWidget* ListItemSpacingMarkdown::buildList(const MarkdownBlock& list, bool insideQuote, QWidget* parent) {
  const MarkdownStyleSheet& s = p_.styleSheet;
  auto* w = new QWidget(parent);
  w->setObjectName("markdown_list");
  auto* l = bareColumn(w);
  const int gap = lengthOf(itemGap(list, insideQuote, p_.blockSpacing, p_.listItemSpacing));
  const bool ordered = list.kind == MarkdownBlockKind::orderedList;
  const QFontMetrics metrics(s.listBullet.font());
  int markerWidth = lengthOf(s.listIndent);
  if (ordered) {
    // Numbers rise by one, so for a positive start the last has the most digits: start 8 with five
    // items measures "12.". One width for all markers keeps the item texts aligned, and the 8
    // added pixels separate number and text.
    const QString widest = QString::number(list.start + static_cast<int>(list.items.size()) - 1) + ".";
    markerWidth = std::max(markerWidth, metrics.horizontalAdvance(widest) + 8);
  }
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const MarkdownListItem& item = list.items[i];
    if (i > 0) l->addSpacing(gap);
    auto* row = new QWidget(w);
    row->setObjectName("markdown_list_item");
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    QString marker = ordered ? QString::number(list.start + static_cast<int>(i)) + "." : QStringLiteral("•");
    // An unset task means an ordinary item; a set one replaces the bullet or number by a ticked or
    // empty box.
    if (item.task) marker = *item.task ? QStringLiteral("☑") : QStringLiteral("☐");
    auto* markerLabel = new QLabel(marker, row);
    markerLabel->setTextFormat(Qt::PlainText);
    markerLabel->setObjectName("markdown_list_marker");
    markerLabel->setFont(s.listBullet.font());
    QPalette pal = markerLabel->palette();
    pal.setColor(QPalette::WindowText, item.task ? s.checkboxColor : s.listBullet.color.value_or(Qt::black));
    markerLabel->setPalette(pal);
    markerLabel->setFixedWidth(markerWidth);
    // The marker's line centred on the first line of the item's paragraph.
    const int firstLine = lengthOf(insideQuote ? s.blockquote.lineHeight() : s.p.lineHeight());
    markerLabel->setFixedHeight(firstLine);
    markerLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Aligned to the top so that the marker stays beside the first line when the item's text wraps
    // or holds further blocks.
    h->addWidget(markerLabel, 0, Qt::AlignTop);
    // The stretch gives the content all the width the marker leaves. Nested lists are built by
    // this call too, with the same quote flag.
    h->addWidget(buildBlocks(item.blocks, insideQuote, row), 1);
    l->addWidget(row);
  }
  return w;
}

QString ListItemSpacingMarkdown::html(const MarkdownInlines& inlines, const AppTextStyle& base, bool italic) const {
  const MarkdownStyleSheet& s = p_.styleSheet;
  QString out;
  for (const MarkdownSpan& span : inlines) {
    if (span.lineBreak) {
      out += "<br/>";
      continue;
    }
    QStringList css;
    // The first match wins, so a span that is both code and strong gets only the code colours.
    // Emphasis is tested apart and combines with any of them.
    if (span.code) {
      css << "color:" + rgb(s.code.color.value_or(Qt::black)) << "background-color:" + rgb(s.codeBackground);
    } else if (span.strikethrough) {
      css << "color:" + rgb(s.del.color.value_or(Qt::gray)) << "text-decoration:line-through";
    } else if (span.strong) {
      css << "color:" + rgb(s.strong.color.value_or(Qt::black)) << "font-weight:" +
                 QString::number(s.strong.fontWeight.value_or(500));
    }
    if (span.emphasis) css << "font-style:italic";
    // Escaped before the tags go round it, so text such as "a<b" is shown as written instead of
    // being read as markup.
    QString piece = span.text.toHtmlEscaped();
    if (!css.isEmpty()) piece = "<span style=\"" + css.join(';') + "\">" + piece + "</span>";
    if (!span.href.isEmpty()) {
      // The arguments are filled in together, so a "%4" inside the address is not taken for a
      // placeholder. The styled span stays inside the anchor and keeps its own colour there.
      piece = QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:underline;font-weight:%3\">%4</a>")
                  .arg(span.href.toHtmlEscaped(), rgb(s.a.color.value_or(Qt::blue)),
                       QString::number(s.a.fontWeight.value_or(500)), piece);
    }
    out += piece;
  }
  // The line height goes in first and the text with the last call; in the other order a "%1" in
  // the document would be replaced by the line height.
  return QStringLiteral("<p style=\"margin:0;line-height:%1px;color:%2%3\">%4</p>")
      .arg(lengthOf(base.lineHeight()))
      .arg(rgb(base.color.value_or(Qt::black)), italic ? QStringLiteral(";font-style:italic") : QString(), out);
}

QWidget* ListItemSpacingMarkdown::buildText(const MarkdownInlines& inlines, const AppTextStyle& style,
                                            QWidget* parent, bool italic) {
  auto* label = new MarkdownTextLabel(html(inlines, style, italic), parent);
  label->setFont(style.font());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
  // Keeps the label from opening links itself, so a click arrives as linkActivated and the owner's
  // callback decides.
  label->setOpenExternalLinks(false);
  label->setAccessibleName(plainText(inlines));
  // With the label as context the connection ends when the label is destroyed. Empty targets, or a
  // missing callback, make a click do nothing.
  QObject::connect(label, &QLabel::linkActivated, label, [this](const QString& target) {
    if (p_.onTapLink && !target.isEmpty()) p_.onTapLink(target);
  });
  return label;
}

QWidget* ListItemSpacingMarkdown::buildTable(const MarkdownBlock& table, QWidget* parent) {
  const MarkdownStyleSheet& s = p_.styleSheet;
  auto* frame = new MarkdownTableFrame(s.tableBorder, s.tableBorderWidth, parent);
  frame->setObjectName("markdown_table");
  auto* grid = new QGridLayout(frame);
  frame->grid = grid;
  grid->setSpacing(0);
  const int line = lengthOf(s.tableBorderWidth);
  // Keeps the cells off the outer lines, which the frame paints beneath its children.
  grid->setContentsMargins(line, line, line, line);
  const int pad = lengthOf(s.tableCellPadding);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const bool head = table.hasHead && r == 0;
    // Rows may differ in length; a short one leaves its last grid places empty.
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      QWidget* cell = buildText(table.rows[r][c], head ? s.tableHead : s.tableBody, frame);
      cell->setContentsMargins(pad, pad, pad, pad);
      cell->setObjectName(head ? "markdown_th" : "markdown_td");
      grid->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
    }
  }
  // Equal stretch shares spare width evenly between the columns.
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, 1);
  return frame;
}

// Only the shrink-wrapped form depends on its width; the scrolling one hints a fixed 400 by 400
// and scrolls what does not fit.
bool ListItemSpacingMarkdown::hasHeightForWidth() const { return p_.shrinkWrap; }

int ListItemSpacingMarkdown::heightForWidth(int w) const {
  return column_ && column_->layout() ? column_->layout()->totalHeightForWidth(w) : 0;
}

QSize ListItemSpacingMarkdown::sizeHint() const {
  if (!p_.shrinkWrap) return QSize(400, 400);
  // A widget without a width yet is measured as if 400 wide, since wrapped text has no height
  // without one.
  const int w = width() > 0 ? width() : 400;
  return QSize(w, heightForWidth(w));
}

}  // namespace zorva
