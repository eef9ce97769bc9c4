/*
 * Paints a rule row by hand on a grid of sevenths of its width: destination up to 3/7, note up to
 * 5/7, status pill from 5/7 and edit button from 6/7. The texts are copied from the rule when the
 * row is built, so a changed rule needs a new row. The painting and layoutEdit() share the grid
 * without sharing constants, so a column change must be made in both.
 */
#include "feature/split_tunneling/presentation/view/manage_rule_row.h"

#include <QPainter>

#include "component/paint/kept_picture.h"
#include "component/profile/profile_page_widgets.h"
#include "core/theme/theme_accessor.h"
#include "feature/split_tunneling/data/split_tunneling_rule.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"

namespace zorva {

ManageRuleRow::ManageRuleRow(const SplitTunnelingRule& rule, const Translations& t,
                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      domain_(rule.displayDomain()),
      note_(rule.note),
      status_(rule.enabled ? t.pages().desktopSplitTunneling().enabled()
                           : t.pages().desktopSplitTunneling().disabled()),
      enabled_(rule.enabled),
      onTap_(std::move(onTap)) {
  setObjectName("split_manage_rule");
  // The texts are painted and not held in labels, so assistive tools learn them only from these
  // two properties.
  setAccessibleName(domain_);
  setAccessibleDescription(note_ + " " + status_);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(kManageRuleRowHeight);
}

// The button is placed but not reparented; its geometry is relative to its parent, so it should
// already be a child of this row.
void ManageRuleRow::setEditButton(QWidget* b) {
  edit_ = b;
  layoutEdit();
}

void ManageRuleRow::resizeEvent(QResizeEvent*) { layoutEdit(); }

void ManageRuleRow::mouseReleaseEvent(QMouseEvent*) {
  if (onTap_) onTap_();
}

void ManageRuleRow::layoutEdit() {
  // In a row 700 wide and 48 high the button sits at x 600, y 6.
  if (edit_) edit_->setGeometry(static_cast<int>(width() * 6 / 7), (height() - 36) / 2, 36, 36);
}

void ManageRuleRow::paintEvent(QPaintEvent*) {
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const int h = height();
  // The globe badge and the status pill look the same in every row, and
  // rasterising their curves and text was most of a row's paint: both are
  // kept as pictures over the colour the row lies on.
  const QColor under = palette().brush(backgroundRole()).style() == Qt::SolidPattern
                           ? palette().color(backgroundRole())
                           : QColor();
  // The globe badge.
  const QRectF badge(0, (h - 28) / 2.0, 28, 28);
  // The key names both colours used in the drawing, so a theme change asks for a different
  // picture. Anything new that alters the badge's look must join the key.
  paintKept(p, badge, under,
            QString::asprintf("globe|%08x|%08x", s.surfaceSubtle.rgba(), s.textSecondary.rgba()),
            [&](QPainter& q) {
              q.setPen(Qt::NoPen);
              q.setBrush(s.surfaceSubtle);
              q.drawEllipse(badge);
              q.setPen(QPen(s.textSecondary, 1.2));
              q.setBrush(Qt::NoBrush);
              const QPointF c(14, h / 2.0);
              q.drawEllipse(c, 7, 7);
              q.drawEllipse(c, 3, 7);
              q.drawLine(QPointF(7, c.y()), QPointF(21, c.y()));
            });
  const QFont domainFont = text.subtitle.font();
  const QFont noteFont = text.body.font();
  // The text starts at 36, past the 28 wide badge and a gap of 8, and stops 8 short of the next
  // column. At width 700 it runs from 36 to 292, and the note from 300 to 492.
  const int ruleRight = static_cast<int>(w * 3 / 7) - 8;
  p.setFont(domainFont);
  p.setPen(s.textPrimary);
  p.drawText(QRect(36, 0, ruleRight - 36, h), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(domainFont).elidedText(domain_, Qt::ElideRight, ruleRight - 36));
  const int noteLeft = static_cast<int>(w * 3 / 7), noteRight = static_cast<int>(w * 5 / 7) - 8;
  p.setFont(noteFont);
  p.setPen(s.textSecondary);
  p.drawText(QRect(noteLeft, 0, noteRight - noteLeft, h), Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(noteFont).elidedText(note_, Qt::ElideRight, noteRight - noteLeft));
  const QRectF pill(w * 5 / 7, (h - 24) / 2.0, 90, 24);
  const QColor pillFill = enabled_ ? QColor(0xFFECF8EB) : QColor(0xFFFDDACF);
  const QFont pillFont = sizedStyle(text.caption, 12, 16, 500).font();
  // The fill colour stands for the enabled state in this key; the font and the status text are
  // included because they change the picture too.
  paintKept(p, pill, under,
            QString::asprintf("pill|%08x|%08x|", pillFill.rgba(), s.textPrimary.rgba()) + pillFont.key() +
                '|' + status_,
            [&](QPainter& q) {
              q.setPen(Qt::NoPen);
              q.setBrush(pillFill);
              q.drawRoundedRect(pill, 12, 12);
              q.setFont(pillFont);
              q.setPen(s.textPrimary);
              q.drawText(pill, Qt::AlignCenter, status_);
            });
  // The dividing line takes the bottom pixel row and is drawn last, over everything else.
  p.fillRect(QRect(0, h - 1, width(), 1), s.border);
}

}  // namespace zorva
