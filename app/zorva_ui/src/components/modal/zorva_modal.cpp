/*
 * Builds a dialog surface as three bands in one column: a header with the close button, a block
 * with the title over a scroll view, and a row of actions. The surface then fixes its own size
 * from the size style, an optional height and the natural height of its parts. That sizing runs at
 * the end of construction, when the room changes, and when the content or the scroll view's
 * viewport asks for a new layout. The title is not a widget: the block paints it into space that
 * its layout margins leave free.
 */
#include "components/modal/zorva_modal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "components/common/zorva_round_action.h"
#include "foundation/text/zorva_text.h"
#include "foundation/text/zorva_toolkit_texts.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

namespace {
// The title and content block: paints the one-line title above the scroll view.
class ContentBlock : public QWidget {
 public:
  ContentBlock(QWidget* parent, QString title, ZorvaTextStyle style, QColor color, ZorvaInsets pad)
      : QWidget(parent), title_(std::move(title)), style_(std::move(style)), color_(color), pad_(pad) {
    setObjectName("zorva_modal.content");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawLine(p, QRectF(pad_.left, pad_.top, width() - pad_.horizontal(), style_.lineHeight()), title_, style_,
             color_);
  }

 private:
  QString title_;
  ZorvaTextStyle style_;
  QColor color_;
  ZorvaInsets pad_;
};

// Clearing the backgrounds lets the modal's painted surface show through. The view takes no focus
// itself, so Tab goes to the widgets inside it.
QScrollArea* bareScroll(QWidget* parent) {
  auto* s = new QScrollArea(parent);
  s->setFrameShape(QFrame::NoFrame);
  s->setFocusPolicy(Qt::NoFocus);
  s->setWidgetResizable(true);
  s->setStyleSheet("QScrollArea{background:transparent;}");
  s->viewport()->setAutoFillBackground(false);
  return s;
}

// Asks the widget for its height at this width first, then its layout, and falls back to the size
// hint when neither depends on width. A null widget counts as 0, so a modal without content can
// still be measured.
int heightOf(QWidget* w, int width) {
  if (!w) return 0;
  if (w->hasHeightForWidth()) return w->heightForWidth(width);
  if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(width);
  return w->sizeHint().height();
}
}  // namespace

ZorvaModal::ZorvaModal(ZorvaModalParams params, QWidget* parent) : QWidget(parent), p_(std::move(params)) {
  setObjectName("zorva_modal.surface");
  const auto& t = ZorvaModalThemeData::of(this);
  const auto& sem = ZorvaSemanticThemeData::of(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget(this);
  header_->setObjectName("zorva_modal.header");
  auto* hl = new QHBoxLayout(header_);
  hl->setContentsMargins(t.headerPadding.margins().toMargins());
  close_ = new ZorvaRoundAction({"assets/icons/modal_close.svg"}, QSizeF(t.closeIconSize, t.closeIconSize),
                                t.closeButtonSize, header_);
  close_->setObjectName("zorva_modal.close_button");
  close_->setLabel(p_.closeLabel.value_or(zorvaCloseButtonLabel()));
  // Without onClose the button stays in place but gets the tertiary text colour and no action.
  close_->setIconColor(p_.onClose ? t.closeIconColor : sem.textTertiary);
  if (p_.onClose) close_->setAction([this] { p_.onClose(); });
  hl->addWidget(close_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  hl->addStretch(1);
  column->addWidget(header_);

  ZorvaInsets pad = p_.contentPadding.value_or(t.contentPadding);
  auto titleStyle = p_.titleStyle.value_or(t.titleTextStyle);
  block_ = new ContentBlock(this, p_.title, titleStyle, t.titleColor, pad);
  auto* bl = new QVBoxLayout(block_);
  // The top margin reserves the title's line. With a top padding of 24, a line height of 28 and a
  // title spacing of 8, the scroll view starts at 60. naturalHeight() adds up the same parts, so a
  // change here belongs there too.
  bl->setContentsMargins(static_cast<int>(pad.left),
                         static_cast<int>(std::round(pad.top + titleStyle.lineHeight() +
                                                     p_.titleSpacing.value_or(t.titleSpacing))),
                         static_cast<int>(pad.right), static_cast<int>(pad.bottom));
  scroll_ = bareScroll(block_);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (p_.content) {
    // A plain label takes the theme's text style and wraps, which makes its height depend on the
    // width and lets heightOf() measure the wrapped lines.
    if (auto* label = qobject_cast<QLabel*>(p_.content)) {
      label->setFont(t.contentTextStyle.font());
      QPalette pal = label->palette();
      pal.setColor(QPalette::WindowText, t.contentColor);
      label->setPalette(pal);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    scroll_->setWidget(p_.content);
    p_.content->setAutoFillBackground(false);  // setWidget turns it on
    // A changed content asks for a new layout itself (its own layout) or of
    // its parent, the scroll view's viewport (a new size hint).
    p_.content->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
  }
  bl->addWidget(scroll_);
  column->addWidget(block_, 1);

  actions_ = new QWidget(this);
  actions_->setObjectName("zorva_modal.actions");
  auto* al = new QHBoxLayout(actions_);
  al->setContentsMargins(t.actionsPadding.margins().toMargins());
  al->setSpacing(static_cast<int>(t.actionSpacing));
  if (p_.leadingAction) al->addWidget(p_.leadingAction);
  // The strip scrolls instead of wrapping and shows its right end first.
  actionStrip_ = bareScroll(actions_);
  actionStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  actionStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* strip = new QWidget();
  strip->setAutoFillBackground(false);
  auto* sl = new QHBoxLayout(strip);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(static_cast<int>(t.actionSpacing));
  sl->addStretch(1);
  if (p_.secondaryAction) sl->addWidget(p_.secondaryAction);
  if (p_.primaryAction) sl->addWidget(p_.primaryAction);
  actionStrip_->setWidget(strip);
  strip->setAutoFillBackground(false);
  // The strip is as tall as the tallest action, the leading one included: hints of 32 and 40 give
  // 40, and no actions give 0. naturalHeight() reads this height, so it must be set before
  // updateSize() runs.
  int stripH = 0;
  for (QWidget* a : {p_.secondaryAction, p_.primaryAction, p_.leadingAction})
    if (a) stripH = std::max(stripH, a->sizeHint().height());
  actionStrip_->setFixedHeight(stripH);
  connect(actionStrip_->horizontalScrollBar(), &QScrollBar::rangeChanged, actionStrip_,
          [s = actionStrip_](int, int max) { s->horizontalScrollBar()->setValue(max); });
  al->addWidget(actionStrip_, 1);
  column->addWidget(actions_);
  updateSize();
}

const ZorvaModalSizeStyle& ZorvaModal::sizeStyle() const {
  const auto& t = ZorvaModalThemeData::of(this);
  switch (p_.size) {
    case ZorvaModalSize::small:
      return t.smallSizeStyle;
    case ZorvaModalSize::medium:
      return t.mediumSizeStyle;
    case ZorvaModalSize::large:
      return t.largeSizeStyle;
  }
  return t.smallSizeStyle;
}

double ZorvaModal::naturalHeight() const {
  const auto& t = ZorvaModalThemeData::of(this);
  ZorvaInsets pad = p_.contentPadding.value_or(t.contentPadding);
  auto titleStyle = p_.titleStyle.value_or(t.titleTextStyle);
  double header = t.headerPadding.vertical() + t.closeButtonSize;
  int contentW = static_cast<int>(sizeStyle().width - pad.horizontal());
  double block = pad.vertical() + titleStyle.lineHeight() + p_.titleSpacing.value_or(t.titleSpacing) +
                 heightOf(p_.content, contentW);
  double actions = t.actionsPadding.vertical() + actionStrip_->height();
  return header + block + actions;
}

void ZorvaModal::updateSize() {
  const auto& ss = sizeStyle();
  // A given height wins over the preferred one, and neither is held to the minimum and maximum.
  // Only a natural height is clamped: 480 within 200 to 400 becomes 400 and the content scrolls.
  // The inner max keeps the bounds in the order std::clamp requires.
  std::optional<double> h = p_.height ? p_.height : ss.preferredHeight;
  double height = h ? *h : std::clamp(naturalHeight(), ss.minHeight, std::max(ss.minHeight, ss.maxHeight));
  QSize s(static_cast<int>(std::round(ss.width)), static_cast<int>(std::round(height)));
  // The room caps width and height separately: 480 by 600 in a room of 800 by 500 becomes 480 by
  // 500.
  setFixedSize(room_ ? s.boundedTo(*room_) : s);
}

void ZorvaModal::setRoom(std::optional<QSize> room) {
  room_ = room;
  updateSize();
}

// updateSize() has already fixed the size, so the hint reports that instead of the column layout's
// own wish.
QSize ZorvaModal::sizeHint() const { return size(); }

bool ZorvaModal::eventFilter(QObject* o, QEvent* e) {
  if ((o == p_.content || o == scroll_->viewport()) && e->type() == QEvent::LayoutRequest) updateSize();
  return false;
}

void ZorvaModal::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaModalThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), t.borderRadius, t.borderRadius);
  p.fillPath(path, t.surfaceColor);
}

}  // namespace zorva::ui
