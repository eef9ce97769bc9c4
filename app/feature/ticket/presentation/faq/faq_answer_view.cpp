/*
 * Renders one markdown answer as a child document and keeps this widget at least as tall as that
 * document at the current width. The constructor derives the styles, parses the text and routes
 * link taps to tapLink, which runs the stored callback for a matching target. heightForWidth asks
 * the document, and both sizeHint and resizeEvent build on its answer.
 */
#include "feature/ticket/presentation/faq/faq_answer_view.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "component/markdown/list_item_spacing_markdown.h"
#include "component/markdown/markdown_blocks.h"
#include "component/markdown/markdown_style_config.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

FaqAnswerView::FaqAnswerView(const QString& markdown, bool desktop, std::function<void()> onContactSupport,
                             QWidget* parent)
    : QWidget(parent), onContactSupport_(std::move(onContactSupport)) {
  setObjectName(desktop ? QStringLiteral("desktop_faq_article_body") : QStringLiteral("faq_answer"));
  MarkdownStyleSheet sheet = MarkdownStyleConfig::getStyleSheet(this);
  const auto& c = colorsOf(this);
  // The bullet, bold and link styles below are copied from p, so p has to be complete before them.
  sheet.p = textOf(this).body.withWeight(desktop ? 500 : 400).withColor(desktop ? c.textSecondary : c.textPrimary);
  sheet.listBullet = sheet.p;
  sheet.strong = sheet.p.withWeight(desktop ? 600 : 700);
  sheet.a = desktop ? sheet.p.withColor(c.blue500) : sheet.p;
  if (desktop) {
    sheet.blockSpacing = 8;
    sheet.listIndent = 20;
  }
  ListItemSpacingMarkdownParams p;
  p.blocks = parseMarkdown(markdown);
  p.styleSheet = sheet;
  p.shrinkWrap = true;
  p.onTapLink = [this](const QString& target) { tapLink(target); };
  auto* doc = new ListItemSpacingMarkdown(std::move(p), this);
  doc_ = doc;
  // Links react to mouse and keyboard, while leaving out the selection flags keeps the text
  // unselectable. This reaches the labels that exist once the document is constructed.
  for (auto* label : doc->findChildren<QLabel*>())
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(doc);
}

int FaqAnswerView::heightForWidth(int w) const { return doc_->heightForWidth(w); }

QSize FaqAnswerView::sizeHint() const {
  const int w = width() > 0 ? width() : 360;
  return {w, heightForWidth(w)};
}

void FaqAnswerView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Containers that ask only for the minimum still get the whole answer.
  const int h = heightForWidth(width());
  // A new minimum can cause another resize; at the same width the height comes out equal and the
  // guard ends the cycle.
  if (h != minimumHeight()) setMinimumHeight(h);
}

void FaqAnswerView::tapLink(const QString& target) {
  if (target == kContactSupport && onContactSupport_) onContactSupport_();
}

}  // namespace zorva
