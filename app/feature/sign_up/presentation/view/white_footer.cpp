/*
 * Stacks rows in a vertical layout over a plain white fill.
 */
#include "feature/sign_up/presentation/view/white_footer.h"

#include <QPainter>

#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"

namespace zorva {

// Margins are worked out once, here; the bottom one adds the window's bottom padding to the usual
// spacing, which keeps the last row clear of that area.
WhiteFooter::WhiteFooter(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  const auto& spacing = spacingOf(this);
  const int side = static_cast<int>(spacing.xl);
  layout_->setContentsMargins(side, static_cast<int>(spacing.md), side,
                              static_cast<int>(spacing.xl + getPaddingBottom(this)));
  layout_->setSpacing(static_cast<int>(spacing.md));
}

void WhiteFooter::addRow(QWidget* row) { layout_->addWidget(row); }

void WhiteFooter::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), colorsOf(this).white); }

}  // namespace zorva
