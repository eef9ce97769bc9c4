/*
 * A row of fixed-size text segments is laid out inside a scroll area and built anew on each
 * setParams. Every segment gets its label, its selected flag and a copy of the theme at
 * construction, and keeps them for life. A tap or activation runs the feedback callback first and
 * then reports the segment's index through onChanged. The control does not move the selection
 * itself, so the owner has to pass a new selectedIndex. Hover and press only animate the segment's
 * background.
 */
#include "components/selection/zorva_segment_control.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "foundation/text/zorva_stable_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

ZorvaSegmentControlItem::ZorvaSegmentControlItem(QString label, bool selected, std::function<void()> onTap,
                                                 std::function<void()> onFeedback,
                                                 ZorvaSegmentControlThemeData theme, QWidget* parent)
    : QWidget(parent),
      label_(std::move(label)),
      selected_(selected),
      onTap_(std::move(onTap)),
      onFeedback_(std::move(onFeedback)),
      theme_(std::move(theme)),
      background_(this) {
  setObjectName("zorva_segment_control_item.surface");
  interaction_ = new ZorvaInteractionRegion(this);
  interaction_->setOnTap([this] { handleTap(); });
  activation_ = new ZorvaActivationRegion(this, [this] { handleTap(); });
  activation_->setOutlineRadius(theme_.radius);
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] {
    background_.animateTo(backgroundFor(states()),
                          ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  });
  // Jumping sets the resting colour at once, so a freshly rebuilt row does not fade in from the
  // transition's initial colour.
  background_.jumpTo(backgroundFor({}));
  setProperty("zorvaRole", "button");
  setProperty("zorvaExcludeChildren", true);
  setAccessibleName(label_);
  setProperty("zorvaSelected", selected_);
  setFixedSize(sizeHint());
}

// Deleting a hovered item makes Qt send it a leave while it is only a
// QWidget any more: its state changes must not reach it then.
ZorvaSegmentControlItem::~ZorvaSegmentControlItem() { disconnect(interaction_, nullptr, this, nullptr); }

// The handler may rebuild the row through setParams, so the callback is copied to a local first
// and no member is used after it returns. Tapping the selected segment is reported like any other
// tap.
void ZorvaSegmentControlItem::handleTap() {
  if (onFeedback_) onFeedback_();
  auto cb = onTap_;
  if (cb) cb();
}

QColor ZorvaSegmentControlItem::backgroundFor(ZorvaStates s) const {
  const auto& sem = ZorvaSemanticThemeData::of(this);
  // Pressed is tested before hovered because both can be set at once, and the press has to win.
  if (s.pressed) return selected_ ? sem.inversePressed : sem.pressedBackground;
  if (s.hovered) return selected_ ? sem.inverseHover : sem.hoverBackground;
  return selected_ ? theme_.selectedBackgroundColor : theme_.backgroundColor;
}

QSize ZorvaSegmentControlItem::sizeHint() const {
  // Both text styles go into the measurement and selected_ does not, so a segment keeps its width
  // when the selection moves. A text of 30.2 with 24 of padding gives 54.2, which rounds up to 55;
  // a minimum of 64 would win instead.
  QSizeF text = ZorvaStableText::stableSize(label_, theme_.textStyle, theme_.selectedTextStyle);
  double w = std::max(theme_.itemMinWidth, text.width() + theme_.itemPadding.horizontal());
  return {static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(theme_.itemHeight))};
}

void ZorvaSegmentControlItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QRectF box(rect());
  // The cap at half the height turns a large theme radius into a clean pill: a radius of 100 at
  // height 32 becomes 16.
  double r = std::min(theme_.radius, box.height() / 2);
  QPainterPath path;
  path.addRoundedRect(box, r, r);
  p.fillPath(path, background_.value());
  auto style = selected_ ? theme_.selectedTextStyle.withColor(theme_.selectedForegroundColor)
                         : theme_.textStyle.withColor(theme_.foregroundColor);
  ZorvaStableText::paint(p, box.marginsRemoved(theme_.itemPadding.margins()), label_, style);
}

namespace {
class SegmentContainer : public QWidget {
 public:
  // Has to be assigned before the first paint, which setParams does right after creating the
  // container.
  ZorvaSegmentControlThemeData theme;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double r = std::min(theme.radius, height() / 2.0);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, theme.backgroundColor);
  }
};
}  // namespace

ZorvaSegmentControl::ZorvaSegmentControl(ZorvaSegmentControlParams params, QWidget* parent)
    : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setStyleSheet("QScrollArea{background:transparent;}");
  viewport()->setAutoFillBackground(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setParams(std::move(params));
}

void ZorvaSegmentControl::setParams(ZorvaSegmentControlParams params) {
  p_ = std::move(params);
  // The copy keeps one consistent theme for the container and all its segments; an explicit theme
  // in the params replaces the inherited one entirely.
  const auto theme = p_.theme ? *p_.theme : ZorvaSegmentControlThemeData::of(this);
  auto* c = new SegmentContainer();
  c->theme = theme;
  c->setObjectName("zorva_segment_control.container");
  auto* row = new QHBoxLayout(c);
  row->setContentsMargins(theme.padding.margins().toMargins());
  row->setSpacing(static_cast<int>(std::round(theme.itemSpacing)));
  // Holds the container at the size its segments need, so a row that is too long scrolls instead
  // of being squeezed.
  row->setSizeConstraint(QLayout::SetFixedSize);
  // The list does not own the segments. It is emptied here so that it never mixes old ones with
  // new.
  items_.clear();
  for (int i = 0; i < p_.labels.size(); ++i) {
    auto* item = new ZorvaSegmentControlItem(
        p_.labels[i], i == p_.selectedIndex,
        [this, i] {
          if (p_.onChanged) p_.onChanged(i);
        },
        p_.onFeedback, theme, c);
    row->addWidget(item);
    items_ << item;
  }
  // The owner often rebuilds from inside an item's handler: free the old row later.
  if (QWidget* old = takeWidget()) old->deleteLater();
  // A scroll area owns its widget and deletes the present one as soon as another is set, so the
  // old row must be taken out before this call.
  setWidget(c);
  c->setAutoFillBackground(false);  // setWidget turns it on
  container_ = c;
  setProperty("zorvaRole", "group");
  setAccessibleName(p_.semanticLabel.value_or(QString()));
  updateGeometry();
}

QSize ZorvaSegmentControl::sizeHint() const {
  // The hint is the full row without scrolling, in place of the scroll area's own default. Before
  // a container exists it is an invalid size.
  QSize s = container_ ? container_->sizeHint() : QSize();
  return s;
}

}  // namespace zorva::ui
