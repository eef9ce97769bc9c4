/*
 * Draws and measures the application's scroll bars on top of the Fusion style and lets scroll
 * areas show what lies behind them. Qt asks pixelMetric and styleHint how much room a bar needs,
 * subControlRect where its parts are, and drawComplexControl to paint it. Painting takes the thumb
 * from subControlRect, so what is seen and what can be grabbed come from one calculation. Other
 * controls and metrics go to the base style.
 */
#include "foundation/theme/zorva_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

namespace {

// Shortest thumb in pixels, so that it can still be grabbed when the content is very long.
constexpr int kMinThumb = 32;

QColor thumbColor(const QStyleOptionComplex* option) {
  const bool active = option->state & (QStyle::State_MouseOver | QStyle::State_Sunken);
  // Semantic tertiary text at two strengths: quiet at rest, firmer under the pointer.
  QColor c(0xFFA8A7B0);
  c.setAlphaF(active ? 0.9 : 0.55);
  return c;
}

}  // namespace

ZorvaStyle::ZorvaStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
  setObjectName(QStringLiteral("zorva"));
}

void ZorvaStyle::install() {
  if (qobject_cast<ZorvaStyle*>(QApplication::style())) return;
  // QApplication takes ownership of the style.
  QApplication::setStyle(new ZorvaStyle());
}

int ZorvaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ScrollBarExtent:
      return kBarExtent;
    case PM_ScrollBarSliderMin:
      return kMinThumb;
    // The overlap equals the bar's extent, so 8 - 8 = 0 pixels are taken from the content. Change
    // one and the other must follow.
    case PM_ScrollView_ScrollBarOverlap:
      return kBarExtent;
    case PM_ScrollView_ScrollBarSpacing:
      return 0;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int ZorvaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
  switch (hint) {
    case SH_ScrollBar_Transient:
      // Over the content instead of beside it: no layout change when it shows.
      return 1;
    case SH_ScrollBar_ContextMenu:
      return 0;
    // A left click in the groove moves the thumb to that point instead of scrolling by one page.
    case SH_ScrollBar_LeftClickAbsolutePosition:
      return 1;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
}

QRect ZorvaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const {
  if (control != CC_ScrollBar) return QProxyStyle::subControlRect(control, option, sub, widget);
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (!bar) return {};
  const QRect r = bar->rect;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  const int length = horizontal ? r.width() : r.height();
  const int range = bar->maximum - bar->minimum;
  int thumb = length;
  if (range > 0) {
    // The thumb is to the bar as the page is to the whole content. With a range of 900, a page of
    // 100 and a length of 500 it is 100 * 500 / 1000 = 50 pixels. The product is taken in 64 bits
    // because it can exceed an int.
    thumb = int(qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep));
    // The lower bound is itself capped at the length: std::clamp needs low <= high, and a bar 20
    // pixels long would otherwise ask for at least 32. There the thumb fills the bar.
    thumb = std::clamp(thumb, std::min(kMinThumb, length), length);
  }
  // The thumb's start can travel only length - thumb pixels. In the example above that is 450, so
  // position 450 of 900 starts it at 225.
  const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                            bar->upsideDown);
  auto span = [&](int from, int size) {
    return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                      : QRect(r.x(), r.y() + from, r.width(), size);
  };
  switch (sub) {
    case SC_ScrollBarGroove:
      return r;
    case SC_ScrollBarSlider:
      return span(start, thumb);
    case SC_ScrollBarSubPage:
      return span(0, start);
    case SC_ScrollBarAddPage:
      return span(start + thumb, length - start - thumb);
    default:
      // No arrow buttons, no first/last buttons.
      return {};
  }
}

void ZorvaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
  if (control != CC_ScrollBar) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  // With no range there is nothing to scroll, so no thumb is painted.
  if (!bar || bar->maximum <= bar->minimum) return;
  QRectF thumb = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
  thumb.adjust(kThumbInset, kThumbInset, -kThumbInset, -kThumbInset);
  if (thumb.isEmpty()) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(thumbColor(option));
  // Half the shorter side gives fully round ends: an 8 pixel bar inset by 2 on both sides leaves
  // 4, hence a radius of 2.
  const double radius = std::min(thumb.width(), thumb.height()) / 2;
  painter->drawRoundedRect(thumb, radius, radius);
  painter->restore();
}

void ZorvaStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
    // Hover changes the thumb's strength.
    bar->setAttribute(Qt::WA_Hover);
    // The bar fills only its thumb, so Qt must paint what lies beneath it first.
    bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
    return;
  }
  if (auto* area = qobject_cast<QScrollArea*>(widget)) {
    // A scroll area paints nothing of its own: the page's colour shows
    // through beside and below its content.
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return;
  }
  // QScrollArea::setWidget turns on background filling for the content, whose parent is the
  // viewport and whose grandparent is the area. Undo that here, except for content that was given
  // a palette of its own.
  QWidget* parent = widget->parentWidget();
  auto* area = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
  if (area && area->widget() == widget && !widget->testAttribute(Qt::WA_SetPalette))
    widget->setAutoFillBackground(false);
}

void ZorvaStyle::polish(QPalette& palette) {
  QProxyStyle::polish(palette);
  // A default record, not the current theme's, so themes set on the host do not change the window
  // colour.
  const ZorvaSemanticThemeData defaults;
  palette.setColor(QPalette::Window, defaults.surface);
}

}  // namespace zorva::ui
