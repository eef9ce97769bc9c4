/*
 * Builds the labels, scroll column and rows that profile pages are assembled from, and an icon
 * tile that paints itself. The functions return widgets for the caller to place. The tappable row
 * wraps its body in a warp that handles presses, or shows the body bare when there is no action.
 * The icon tile handles mouse and keys directly, and both lead to the same callback.
 */
#include "component/profile/profile_page_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "component/row/qelt_list_item_warp.h"
#include "components/display/zorva_list_item.h"
#include "core/theme/theme_accessor.h"
#include "foundation/interaction/zorva_focus_highlight.h"

namespace zorva {

QLabel* profileLabel(const QString& text, AppTextStyle style, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style.font());
  // The palette is copied, changed in one role and set back, so the label's other colours stay as
  // they were.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  // Plain text keeps a title containing markup characters from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

AppTextStyle sizedStyle(AppTextStyle style, double size, double lineHeight, int weight) {
  style.fontSize = size;
  // The style's height is a multiple of the font size, not pixels: a 24 px line at size 16 gives
  // 1.5.
  style.height = lineHeight / size;
  style.fontWeight = weight;
  return style;
}

PaneColumn makePaneColumn(QWidget* parent, const char* key) {
  PaneColumn p;
  p.scroll = new QScrollArea(parent);
  p.scroll->setObjectName(key);
  p.scroll->setFrameShape(QFrame::NoFrame);
  // The body follows the viewport's width, which matters because the horizontal bar is off and
  // content that is too wide would have no bar to reach it.
  p.scroll->setWidgetResizable(true);
  p.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  p.body = new QWidget();
  p.body->setAutoFillBackground(false);
  // QScrollArea needs the body's layout in place before setWidget(), so keep this order.
  p.column = new QVBoxLayout(p.body);
  p.column->setContentsMargins(0, 24, 24, 24);
  p.column->setSpacing(16);
  p.scroll->setWidget(p.body);
  p.scroll->viewport()->setAutoFillBackground(false);
  return p;
}

ui::ZorvaListItem* profileListRow(const QString& title, std::optional<QString> subtitle, std::function<void()> onTap,
                                  const char* key, QWidget* parent, QWidget* trailing) {
  ui::ZorvaListItemParams lp;
  lp.title = title;
  // Copied before `subtitle` is moved from below; an absent subtitle becomes an empty description.
  const QString shownSubtitle = subtitle.value_or(QString());
  lp.subtitle = std::move(subtitle);
  lp.onTap = std::move(onTap);
  lp.semanticLabel = title;
  lp.trailing = trailing;
  lp.labelVariant = ui::ZorvaListItemLabelVariant::primary;
  auto* row = new ui::ZorvaListItem(std::move(lp), parent);
  row->setObjectName(key);
  row->setAccessibleName(title);
  // The row paints its texts; tests and accessibility read them here.
  row->setAccessibleDescription(shownSubtitle);
  return row;
}

ProfileTapRow::ProfileTapRow(const QString& title, QWidget* trailing, std::function<void()> onTap, const char* key,
                             Clock& taps, QWidget* parent)
    : QWidget(parent) {
  auto* body = new QWidget();
  auto* line = new QHBoxLayout(body);
  line->setContentsMargins(20, 16, 20, 16);
  line->addWidget(profileLabel(title, textOf(this).body, colorsOf(this).textPrimary, body), 1);
  line->addWidget(trailing);
  auto* column = new QVBoxLayout(this);
  // The bottom margin of 1 keeps the children off the last pixel row, where paintEvent draws the
  // hairline they would otherwise cover.
  column->setContentsMargins(0, 0, 0, 1);
  // With no action the key goes on the body; with one it goes on the warp, so a lookup by `key`
  // finds a widget in both cases.
  if (!onTap) {
    body->setObjectName(key);
    column->addWidget(body);
    return;
  }
  QeltListItemWarpParams wp;
  wp.child = body;
  wp.onTap = std::move(onTap);
  // The body already has its 20 and 16 px margins; leaving the padding unset would add the warp's
  // default side padding to them.
  wp.padding = ui::ZorvaInsets{0, 0, 0, 0};
  auto* warp = new QeltListItemWarp(wp, this, taps);
  warp->setObjectName(key);
  warp->setAccessibleName(title);
  column->addWidget(warp);
}

void ProfileTapRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Inset by 20 on both sides to line up with the body's margins: a 300 px row gets a line from 20
  // to 280.
  p.fillRect(QRect(20, height() - 1, width() - 40, 1), colorsOf(this).border);
}

AppIconMark::AppIconMark(double size, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)), side_(qRound(size)) {
  setFixedSize(side_, side_);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("ZorvaVPN"));
}

void AppIconMark::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void AppIconMark::setStrip(bool strip) {
  if (strip) {
    // The constructor fixed the width, so both limits have to be lifted before the expanding
    // policy can take effect.
    setMinimumWidth(side_);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    // The size policy is left as it is, since equal minimum and maximum widths pin the tile
    // anyway.
    setFixedWidth(side_);
  }
}

void AppIconMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The icon stays square and centred however wide the strip is: width 300 and side 100 put its
  // left edge at 100.
  const QRectF r((width() - side_) / 2.0, 0, side_, side_);
  const double radius = side_ * 0.22;
  if (!picture_.isNull()) {
    p.drawPixmap(r, picture_, QRectF(picture_.rect()));
  } else {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0xFF8B5CFF));
    g.setColorAt(1, QColor(0xFF5131E8));
    QPainterPath box;
    box.addRoundedRect(r, radius, radius);
    p.fillPath(box, g);
    // The mark: a "Z" of three strokes.
    const double s = r.width();
    const QPointF o = r.topLeft();
    QPen pen(Qt::white, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Points are fractions of the side, so the mark scales with the tile; at side 100 the strokes
    // join (30,30), (70,30), (30,70) and (70,70).
    p.drawPolyline(QPolygonF({o + QPointF(s * 0.3, s * 0.3), o + QPointF(s * 0.7, s * 0.3),
                              o + QPointF(s * 0.3, s * 0.7), o + QPointF(s * 0.7, s * 0.7)}));
  }
  // Only keyboard navigation outlines the icon: the about pages open with it
  // focused, and a click focuses it too.
  if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
    p.setPen(QPen(QColor(0xFF5131E8), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1, half the pen's width, so the 2 px outline is not cut off at the widget's edge.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
  }
}

void AppIconMark::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the widget does nothing, so dragging off cancels the tap. The test uses the
  // whole widget, so in a strip the space beside the icon counts too.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

void AppIconMark::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onTap_) {
    onTap_();
    return;
  }
  // Other keys, and the activation keys when there is no callback, go to the base class so that a
  // parent can still handle them.
  QWidget::keyPressEvent(e);
}

}  // namespace zorva
