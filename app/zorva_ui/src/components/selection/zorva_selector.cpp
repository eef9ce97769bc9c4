/*
 * A selector field opens a popup menu of options and passes the chosen index to report. The
 * current Look drives everything: apply stores it and refreshes the field, and opening the menu
 * builds its rows from it. The field's regions call toggleMenu, while a row calls choose, which
 * closes the menu before reporting. open_ and menu_ are the shared state, and the ways of closing,
 * from Escape to a press outside, meet in closeMenu. The field reads open and interactive state
 * back from the selector whenever sync runs.
 */
#include "components/selection/zorva_selector.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/icons/zorva_svg.h"
#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_selection_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"

namespace zorva::ui {

namespace {
// The check mark of the selected option.
class SelectedCheck : public QWidget {
 public:
  explicit SelectedCheck(QWidget* parent) : QWidget(parent) {
    setObjectName("zorva_selector.selected_check");
    // Mouse events pass through the mark to the row underneath, which does the hover and tap
    // handling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaSelectorThemeData::of(this);
    // The mark's dimensions are given for a box of 20 and scale with the theme size. At 16, k is
    // 0.8 and the mark is about 9.3 by 7.9.
    double k = t.checkmarkSize / 20;
    QPainter p(this);
    paintSvg(p, QRectF(rect()), {"assets/icons/selector_check.svg"}, t.colors.checkmark,
             QSizeF(11.5904 * k, 9.90867 * k));
  }
};

// An option's fill with its label; the check mark sits on it.
class OptionSurface : public QWidget {
 public:
  OptionSurface(QWidget* row, QString label, bool enabled, bool selected)
      : QWidget(row), label_(std::move(label)), enabled_(enabled), fill_(this) {
    setObjectName("zorva_selector.option_surface");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts at the resting colour without a fade when the menu opens.
    fill_.jumpTo(zorvaNeutralSurface(this, false, false));
    // The mark exists only for a selected option, so a null check_ also means that no room is
    // needed for it.
    if (selected) check_ = new SelectedCheck(this);
  }
  void setStates(ZorvaStates s) {
    fill_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed),
                    ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
  }
  QColor drawnFill() const { return fill_.value(); }

 protected:
  QRectF inner() const {
    return QRectF(rect()).marginsRemoved(ZorvaSelectorThemeData::of(this).contentPadding.margins());
  }
  void resizeEvent(QResizeEvent*) override {
    if (!check_) return;
    const auto& t = ZorvaSelectorThemeData::of(this);
    QRectF in = inner();
    // Sits against the right padding and is centred vertically: with the inner right edge at 200,
    // a centre of 22 and a size of 20, the top left is at 180, 12.
    check_->setGeometry(QRectF(in.right() - t.checkmarkSize, in.center().y() - t.checkmarkSize / 2,
                               t.checkmarkSize, t.checkmarkSize)
                            .toRect());
  }
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaSelectorThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor f = fill_.value();
    if (f.alpha() > 0) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), t.optionRadius, t.optionRadius);
      p.fillPath(path, f);
    }
    QRectF in = inner();
    // Text is narrowed only when a mark is present: 200 wide with a gap of 8 and a mark of 20
    // leaves 172.
    double textW = in.width() - (check_ ? t.checkmarkGap + t.checkmarkSize : 0);
    drawLine(p, QRectF(in.left(), in.top(), textW, in.height()), label_, t.textStyle,
             enabled_ ? t.colors.text : t.colors.mutedText);
  }

 private:
  QString label_;
  bool enabled_;
  QWidget* check_ = nullptr;
  ZorvaTransition<QColor> fill_;
};

class OptionRow : public QWidget {
 public:
  // The two flags differ: enabled picks the text colour, while pressable decides whether the row
  // reacts and also requires the whole selector to be interactive.
  OptionRow(QWidget* parent, const QString& key, const QString& label, bool enabled, bool selected,
            bool pressable, std::function<void()> onChoose)
      : QWidget(parent) {
    setObjectName("zorva_selector.option." + key);
    surface_ = new OptionSurface(this, label, enabled, selected);
    interaction_ = new ZorvaInteractionRegion(this);
    interaction_->setEnabled(pressable);
    interaction_->setOnTap(pressable ? onChoose : nullptr);
    activation_ = new ZorvaActivationRegion(this, onChoose);
    activation_->setEnabled(pressable);
    connect(interaction_, &ZorvaInteractionRegion::statesChanged, this,
            [this] { surface_->setStates(interaction_->states()); });
    setProperty("zorvaRole", "button");
    setProperty("zorvaExcludeChildren", true);
    setAccessibleName(label);
    setProperty("zorvaSelected", selected);
    const auto& t = ZorvaSelectorThemeData::of(parent);
    setFixedHeight(static_cast<int>(t.optionHeight));
    activation_->setOutlineRadius(t.optionRadius);
  }

 protected:
  // The surface is not in a layout, so it has to follow the row's size here.
  void resizeEvent(QResizeEvent*) override { surface_->setGeometry(rect()); }

 private:
  OptionSurface* surface_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
};

// The chevron of the field, turned by the field's transition.
class SelectorChevron : public QWidget {
 public:
  explicit SelectorChevron(ZorvaSelectorField* field) : QWidget(field), field_(field) {
    setObjectName("zorva_selector.chevron");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The field uses the same 20 to place the chevron and to end its text, so these numbers must
    // change together.
    setFixedSize(20, 20);
  }
  // Set by the field's sync, which then has to call update, as assigning the colour does not
  // repaint.
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    p.translate(box.center());
    // Turns become degrees, so 0.5 gives 180 and the chevron points up. The translations around
    // this line make it rotate about its centre instead of its corner.
    p.rotate(field_->chevronTurns() * 360);
    p.translate(-box.center());
    paintSvg(p, box, {"assets/icons/chevron_down.svg"}, color);
  }

 private:
  ZorvaSelectorField* field_;
};

// Room needed on each side for the shadow: a blur of 24 with an offset of 0, 8 gives 32. The
// larger offset is used on all sides, which keeps the margin even.
int shadowMargin(const ZorvaSelectorThemeData& t) {
  return static_cast<int>(std::ceil(
      t.menuShadowBlur + std::max(std::abs(t.menuShadowOffset.x()), std::abs(t.menuShadowOffset.y()))));
}
}  // namespace

// The menu: a popup window holding the panel, with room around it for the
// panel's shadow. It closes on Escape or a press outside the panel.
class ZorvaSelectorMenu : public QWidget {
 public:
  // Rows are built once from the selector's look at opening, and the constructor also fixes the
  // final size, so the popup can be placed before it is shown.
  explicit ZorvaSelectorMenu(ZorvaSelectorBase* s, int width)
      : QWidget(s, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), selector_(s) {
    // Lets the margin around the panel stay see-through, so that the shadow can be drawn over
    // whatever lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
    const auto& t = ZorvaSelectorThemeData::of(s);
    int m = shadowMargin(t);
    surface_ = new Surface(this);
    auto* outer = new QVBoxLayout(surface_);
    outer->setContentsMargins(t.menuPadding.margins().toMargins());
    auto* scroll = new QScrollArea(surface_);
    scroll->setFrameShape(QFrame::NoFrame);
    // Stretches the list to the width of the viewport, so rows fill the panel and only vertical
    // scrolling is needed.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet("QScrollArea{background:transparent;}");
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget();
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(static_cast<int>(t.optionGap));
    const auto& rows = s->look_.rows;
    double contentH = 0;
    for (int i = 0; i < rows.size(); ++i) {
      const auto& o = rows[i];
      // The row index is captured by value and matches the position in the look's rows, which is
      // what choose expects.
      l->addWidget(new OptionRow(list, o.key, o.label, o.enabled, i == s->selectedIndex(),
                                 s->interactive() && o.enabled, [s, i] { s->choose(i); }));
      // The gap is added only between rows: three rows of 40 with a gap of 4 make 128.
      contentH += t.optionHeight + (i ? t.optionGap : 0);
    }
    scroll->setWidget(list);
    list->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // The panel fits its rows until it reaches the theme's maximum. With 16 of padding, 128 gives
    // 144; ten such rows need 452, and a maximum of 320 would then cut the panel there and let the
    // list scroll.
    int h = static_cast<int>(std::round(std::min(t.menuMaxHeight, contentH + t.menuPadding.vertical())));
    surface_->setFixedSize(width, h);
    // The offset leaves the shadow margin at the top and left, and placePanelAt subtracts it again
    // so that callers can think in panel coordinates.
    surface_->move(m, m);
    auto* shadow = new QGraphicsDropShadowEffect(surface_);
    shadow->setColor(t.menuShadowColor);
    shadow->setOffset(t.menuShadowOffset);
    shadow->setBlurRadius(t.menuShadowBlur);
    surface_->setGraphicsEffect(shadow);
    // The margin counts on both sides: a panel 240 wide with a margin of 32 needs a window of 304.
    setFixedSize(width + 2 * m, h + 2 * m);
  }
  QWidget* surface() const { return surface_; }
  // Places the panel's top left corner at `global`.
  void placePanelAt(QPoint global) { move(global - surface_->pos()); }

 protected:
  // However the popup gets hidden, the selector's state follows. When closeMenu itself did the
  // hiding, open_ is already false and the call returns at once.
  void hideEvent(QHideEvent*) override { selector_->closeMenu(); }
  void mousePressEvent(QMouseEvent* e) override {
    // The shadow margin belongs to the window but not to the panel, so a press there closes the
    // menu as well.
    if (!surface_->geometry().contains(e->position().toPoint())) hide();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  class Surface : public QWidget {
   public:
    explicit Surface(QWidget* parent) : QWidget(parent) { setObjectName("zorva_selector.menu_surface"); }

   protected:
    void paintEvent(QPaintEvent*) override {
      const auto& t = ZorvaSelectorThemeData::of(this);
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), t.menuRadius, t.menuRadius);
      p.fillPath(path, t.colors.background);
    }
  };
  ZorvaSelectorBase* selector_;
  QWidget* surface_;
};

ZorvaSelectorBase::ZorvaSelectorBase(QWidget* parent) : QWidget(parent) {
  setObjectName("zorva_selector");
  field_ = new ZorvaSelectorField(this);
}

// The menu pointer is cleared before the delete, so a call to closeMenu during it would find no
// menu to hide or delete again.
ZorvaSelectorBase::~ZorvaSelectorBase() {
  if (menu_) {
    auto* m = menu_;
    menu_ = nullptr;
    delete m;
  }
}

// The look has to be stored first, because interactive, fieldText and the field's sync all read
// it.
void ZorvaSelectorBase::apply(Look look) {
  look_ = std::move(look);
  // An unset or infinite width lets the selector fill its layout. A finite one is fixed and loses
  // its fraction, so 240.7 becomes 240.
  if (!look_.width || std::isinf(*look_.width))
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    setFixedWidth(static_cast<int>(*look_.width));
  // A menu must not stay open over a selector that has just lost its last enabled option or been
  // disabled.
  if (open_ && !interactive()) closeMenu();
  field_->setAccessibleName(look_.semanticLabel.value_or(look_.label));
  field_->setProperty("zorvaValue", fieldText());
  updateGeometry();
  field_->sync();
  update();
}

// At least one enabled row is required, so an empty list makes the selector non-interactive even
// when its enabled flag is true.
bool ZorvaSelectorBase::interactive() const {
  if (!look_.enabled) return false;
  for (const auto& o : look_.rows)
    if (o.enabled) return true;
  return false;
}

QString ZorvaSelectorBase::fieldText() const {
  // A negative selection shows the placeholder. Any other value is used as an index without a
  // further check, so it must be below the number of rows.
  return look_.selected >= 0 ? look_.rows[look_.selected].label : look_.placeholder;
}

QColor ZorvaSelectorBase::valueColor() const {
  const auto& c = ZorvaSelectorThemeData::of(this).colors;
  // The placeholder is muted like a disabled value, even when the selector can be used.
  return interactive() && look_.selected >= 0 ? c.text : c.mutedText;
}

// Returns the visible panel, not the popup window around it, which is larger by the shadow margin.
QWidget* ZorvaSelectorBase::menu() const { return menu_ ? menu_->surface() : nullptr; }

void ZorvaSelectorBase::toggleMenu() {
  if (!interactive()) return;
  if (open_) {
    closeMenu();
    return;
  }
  const auto& t = ZorvaSelectorThemeData::of(this);
  // Matches the menu to the selector's width, with the theme default standing in while the width
  // is zero.
  int w = static_cast<int>(width() > 0 ? width() : t.defaultWidth);
  menu_ = new ZorvaSelectorMenu(this, w);
  menu_->placePanelAt(field_->mapToGlobal(QPoint(0, field_->height() + static_cast<int>(t.menuGap))));
  // Must precede sync, which reads it for the border, the chevron and the expanded property. It
  // also has to be set before the menu is shown, or hiding the menu would skip the clean-up in
  // closeMenu.
  open_ = true;
  field_->sync();
  menu_->show();
}

void ZorvaSelectorBase::closeMenu() {
  if (!open_) return;
  // Cleared before hide, because hiding calls back into this method and the second call has to
  // stop at the check above.
  open_ = false;
  if (menu_) {
    auto* m = menu_;
    menu_ = nullptr;
    m->hide();
    // The call can come from the menu's own event handler or from a tap on one of its rows, so the
    // menu must outlive the current event.
    m->deleteLater();
  }
  field_->sync();
  // Focus goes back to the field.
  if (field_->isVisible() && interactive()) field_->setFocus(Qt::OtherFocusReason);
}

void ZorvaSelectorBase::choose(int index) {
  // An open menu keeps the rows it was built with, so the index is checked again against the
  // current look. A bad or disabled index leaves the menu open and reports nothing.
  if (!interactive() || index < 0 || index >= look_.rows.size() || !look_.rows[index].enabled) return;
  // Closing first means that the code behind report sees a closed selector and can apply a new
  // look without a menu in the way.
  closeMenu();
  report(index);
}

// Without a label the result is 0 and the field starts at the top; a line of 20 with a gap of 6
// moves it down to 26.
double ZorvaSelectorBase::labelRowHeight() const {
  if (look_.label.isEmpty()) return 0;
  const auto& t = ZorvaSelectorThemeData::of(this);
  return t.labelStyle.lineHeight() + t.labelGap;
}

QSize ZorvaSelectorBase::sizeHint() const {
  const auto& t = ZorvaSelectorThemeData::of(this);
  // An infinite width cannot be a hint, so the theme default is given and the expanding size
  // policy does the rest.
  double w = look_.width && !std::isinf(*look_.width) ? *look_.width : t.defaultWidth;
  return {static_cast<int>(w), static_cast<int>(std::ceil(labelRowHeight() + t.fieldHeight))};
}

void ZorvaSelectorBase::resizeEvent(QResizeEvent*) {
  const auto& t = ZorvaSelectorThemeData::of(this);
  field_->setGeometry(0, static_cast<int>(labelRowHeight()), width(), static_cast<int>(t.fieldHeight));
}

void ZorvaSelectorBase::paintEvent(QPaintEvent*) {
  if (look_.label.isEmpty()) return;
  const auto& t = ZorvaSelectorThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor c = interactive() ? t.colors.label : t.colors.mutedText;
  double lh = t.labelStyle.lineHeight();
  // Reserves 4 before the star, the star itself and 1 to spare, so a star 7 wide takes 12.
  double markW = look_.isRequired ? 4 + textWidth("*", t.labelStyle) + 1 : 0;
  // A long label gives way so that the star stays in view: a label of 200 in a width of 150 is
  // limited to 138, and the star starts at 142.
  double lw = std::min(width() - markW, std::ceil(textWidth(look_.label, t.labelStyle)));
  drawLine(p, QRectF(0, 0, lw, lh), look_.label, t.labelStyle, c);
  if (look_.isRequired) drawLine(p, QRectF(lw + 4, 0, markW, lh), "*", t.labelStyle, c);
}

ZorvaSelectorField::ZorvaSelectorField(ZorvaSelectorBase* selector)
    : QWidget(selector), selector_(selector), fill_(this), border_(this), chevron_(this) {
  setObjectName("zorva_selector.field");
  interaction_ = new ZorvaInteractionRegion(this);
  // Tap and activation share toggleMenu, which checks that the selector is interactive and closes
  // the menu if it is already open.
  interaction_->setOnTap([this] { selector_->toggleMenu(); });
  activation_ = new ZorvaActivationRegion(this, [this] { selector_->toggleMenu(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  chevronIcon_ = new SelectorChevron(this);
  setProperty("zorvaRole", "button");
  setProperty("zorvaExcludeChildren", true);
}

QColor ZorvaSelectorField::fillFor(ZorvaStates s) const {
  const auto& c = ZorvaSelectorThemeData::of(selector_).colors;
  const auto& sem = ZorvaSemanticThemeData::of(this);
  // Comes before the pointer states, so a field that becomes disabled under the pointer does not
  // keep its hover or pressed fill.
  if (!selector_->interactive()) return c.disabledBackground;
  if (s.pressed) return sem.pressedBackground;
  if (s.hovered) return sem.hoverBackground;
  return c.background;
}

// Brings the field in line with the selector after a change of look, open state or pointer state.
// The selector must update its own fields first, since everything here is read from it.
void ZorvaSelectorField::sync() {
  const auto& t = ZorvaSelectorThemeData::of(selector_);
  bool on = selector_->interactive();
  // Enabling emits statesChanged, which lands back here; only on a change.
  if (interaction_->enabled() != on) {
    interaction_->setEnabled(on);
    activation_->setEnabled(on);
    activation_->setOutlineRadius(t.fieldRadius);
  }
  Duration d = ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this);
  fill_.animateTo(fillFor(states()), d);
  border_.animateTo(selector_->isOpen() ? t.colors.openBorder : t.colors.border, d);
  // The target is in turns, so the chevron goes between 0 and a half turn. It has its own
  // duration, separate from that of the colours.
  chevron_.animateTo(selector_->isOpen() ? 0.5 : 0.0, t.chevronDuration, QEasingCurve(QEasingCurve::Linear));
  setProperty("zorvaExpanded", selector_->isOpen());
  // The cast holds because the constructor creates this widget as a SelectorChevron and nothing
  // here replaces it.
  auto* chevron = static_cast<SelectorChevron*>(chevronIcon_);
  chevron->color = on ? t.colors.chevron : t.colors.disabledChevron;
  chevron->update();
  update();
}

void ZorvaSelectorField::resizeEvent(QResizeEvent*) {
  QRectF inner =
      QRectF(rect()).marginsRemoved(ZorvaSelectorThemeData::of(selector_).contentPadding.margins());
  // Half of the icon's 20 is taken from the centre: an inner right edge of 228 and a centre of 22
  // put it at 208, 12.
  chevronIcon_->move(static_cast<int>(std::round(inner.right() - 20)),
                     static_cast<int>(std::round(inner.center().y() - 10)));
}

void ZorvaSelectorField::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaSelectorThemeData::of(selector_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double w = t.borderWidth;
  // The pen is centred on the outline, so insetting by half its width keeps the whole border
  // inside the widget; a width of 1 insets by 0.5.
  QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  p.setPen(QPen(border_.value(), w));
  p.setBrush(fill_.value());
  // The path runs half a border inside the edge, so its radius shrinks by as much to keep the
  // outer corner at the theme radius: 12 becomes 11.5. The lower bound of 0 covers a wide border
  // on a small radius.
  double r = std::max(0.0, t.fieldRadius - w / 2);
  p.drawRoundedRect(box, r, r);
  QRectF inner = QRectF(rect()).marginsRemoved(t.contentPadding.margins());
  // The last 20 of the inner width belong to the chevron, so a long value ends before it.
  drawLine(p, QRectF(inner.left(), inner.top(), inner.width() - 20, inner.height()), selector_->fieldText(),
           t.textStyle, selector_->valueColor());
}

}  // namespace zorva::ui
