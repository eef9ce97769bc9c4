/*
 * Paints a rounded badge whose label, colour and size follow from the line type and the theme.
 * Nothing is cached: sizeHint and paintEvent both go through labelFont, insets and text, and the
 * text fits its box only while they keep sharing these. A change of type or font must reach the
 * layout as well as the screen.
 */
#include "component/badge/membership_tag.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

#include "component/skeleton/skeleton_effect.h"
#include "core/theme/theme_accessor.h"

namespace zorva {
namespace {
constexpr int kTagFontSize = 12;
const QColor kStandardOrange = QColor::fromRgba(0xFFFF9933);
}  // namespace

MembershipTag::MembershipTag(LineType lineType, QWidget* parent) : QWidget(parent), lineType_(lineType) {
  setObjectName("membership_tag");
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  SkeletonEffect::markBlock(this);
  setAccessibleName(text());
}

void MembershipTag::setLineType(LineType lineType) {
  if (lineType == lineType_) return;
  lineType_ = lineType;
  setAccessibleName(text());
  // The names differ in width, so the layout has to ask for sizeHint again; a repaint alone would
  // keep the old box.
  updateGeometry();
  update();
}

QString MembershipTag::text() const {
  QString name = enumName(lineType_);
  // Only the first letter changes, so "pro" becomes "Pro"; the check keeps an empty name from
  // being indexed.
  if (!name.isEmpty()) name[0] = name[0].toUpper();
  return name;
}

QColor MembershipTag::background() const {
  const QeltColorSystem& colors = colorsOf(this);
  switch (lineType_) {
    case LineType::standard:
      return kStandardOrange;
    case LineType::pro:
      return colors.purple500;
    case LineType::premium:
      return colors.grey900;
  }
  // A line type without a case above ends here and looks like premium.
  return colors.grey900;
}

QFont MembershipTag::labelFont() const {
  AppTextStyle style = textOf(this).caption;
  style.fontSize = kTagFontSize;
  style.fontWeight = 500;
  return style.font();
}

QMarginsF MembershipTag::insets() const {
  const QeltSpacing& spacing = spacingOf(this);
  return {spacing.sm, spacing.xs, spacing.sm, spacing.xs};
}

QSize MembershipTag::sizeHint() const {
  // The box hugs its text: the label's natural line plus the insets.
  const QFontMetricsF fm(labelFont());
  const QMarginsF m = insets();
  // Rounding up keeps a fraction of a unit from cutting the text: 56.2 gives 57.
  return {int(std::ceil(fm.horizontalAdvance(text()) + m.left() + m.right())),
          int(std::ceil(fm.height() + m.top() + m.bottom()))};
}

void MembershipTag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(background());
  const QRectF r(rect());
  const double radius = radiusOf(this).xs;
  p.drawRoundedRect(r, radius, radius);
  p.setFont(labelFont());
  p.setPen(Qt::white);
  // The text sits one unit high in its box, as the badge is drawn.
  p.drawText(r.marginsRemoved(insets()).translated(0, -1), Qt::AlignCenter, text());
}

void MembershipTag::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The label is measured with font metrics, so a new font or style can change the size hint.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateGeometry();
}

}  // namespace zorva
