/*
 * Lays out the strip under a rules list: a summary text on the left, and on the right two chevrons
 * around a box with the page number. The box paints a constant 1, and the footer keeps no page
 * state of its own.
 */
#include "feature/split_tunneling/presentation/view/pagination_footer.h"

#include <QHBoxLayout>
#include <QPainter>

#include "component/profile/profile_page_widgets.h"
#include "core/theme/theme_accessor.h"
#include "feature/split_tunneling/presentation/view/split_glyph.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva {

namespace {

// The current page's number in a bordered box.
class PageBox : public QWidget {
 public:
  PageBox() { setFixedSize(28, 28); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(s.border, 1));
    p.setBrush(s.surface);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the 28 px box gets an outline
    // that is sharp and not cut off at the edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(textOf(this).caption.font());
    p.setPen(s.textPrimary);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("1"));
  }
};

}  // namespace

PaginationFooter::PaginationFooter(const QString& summary, const char* summaryName, QWidget* parent)
    : QWidget(parent) {
  setObjectName("split_pagination_footer");
  // Label and chevron colours are read once, here, while the page box looks up its colours at each
  // paint.
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 8, 0, 0);
  line->setSpacing(8);
  auto* label = profileLabel(summary, textOf(this).caption, s.textTertiary);
  label->setObjectName(summaryName);
  // The summary takes all the spare width, which pushes the pager to the right edge.
  line->addWidget(label, 1);
  auto* pager = new QWidget();
  pager->setObjectName("split_pagination_control");
  auto* pl = new QHBoxLayout(pager);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(4);
  auto* previous = new SplitGlyph(SplitGlyphKind::chevronLeft, 20, s.textTertiary);
  previous->setObjectName("split_pagination_previous");
  pl->addWidget(previous);
  auto* page = new PageBox();
  page->setObjectName("split_pagination_page");
  pl->addWidget(page);
  auto* next = new SplitGlyph(SplitGlyphKind::chevronRight, 20, s.textTertiary);
  next->setObjectName("split_pagination_next");
  pl->addWidget(next);
  line->addWidget(pager, 0, Qt::AlignVCenter);
}

}  // namespace zorva
