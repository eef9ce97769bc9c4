#include "components/selection/zorva_selector.h"

#include <QKeyEvent>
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
class OptionRow : public QWidget {
 public:
  OptionRow(ZorvaSelector* selector, ZorvaSelectorOption option, bool selected, bool pressable)
      : selector_(selector), option_(std::move(option)), selected_(selected), fill_(this) {
    setObjectName("zorva_selector.option." + option_.value);
    interaction_ = new ZorvaInteractionRegion(this);
    auto run = [this] { selector_choose(); };
    interaction_->setEnabled(pressable);
    interaction_->setOnTap(pressable ? std::function<void()>(run) : nullptr);
    activation_ = new ZorvaActivationRegion(this, run);
    activation_->setEnabled(pressable);
    connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] {
      auto s = interaction_->states();
      fill_.animateTo(zorvaNeutralSurface(this, s.hovered, s.pressed),
                      ZorvaSemanticThemeData::of(this).effectiveInteractionDuration(this));
    });
    fill_.jumpTo(zorvaNeutralSurface(this, false, false));
    setProperty("zorvaRole", "button");
    setAccessibleName(option_.label);
    setProperty("zorvaSelected", selected_);
    const auto& t = ZorvaSelectorThemeData::of(selector_);
    setFixedHeight(static_cast<int>(t.optionHeight));
    activation_->setOutlineRadius(t.optionRadius);
  }
  std::function<void(const QString&)> onChoose;

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaSelectorThemeData::of(selector_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor f = fill_.value();
    if (f.alpha() > 0) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), t.optionRadius, t.optionRadius);
      p.fillPath(path, f);
    }
    QRectF inner = QRectF(rect()).marginsRemoved(t.contentPadding.margins());
    double textW = inner.width() - (selected_ ? t.checkmarkGap + t.checkmarkSize : 0);
    drawLine(p, QRectF(inner.left(), inner.top(), textW, inner.height()), option_.label, t.textStyle,
             option_.enabled ? t.colors.text : t.colors.mutedText);
    if (selected_) {
      double k = t.checkmarkSize / 20;
      QRectF box(inner.right() - t.checkmarkSize, inner.center().y() - t.checkmarkSize / 2, t.checkmarkSize,
                 t.checkmarkSize);
      paintSvg(p, box, {"assets/icons/selector_check.svg"}, t.colors.checkmark,
               QSizeF(11.5904 * k, 9.90867 * k));
    }
  }

 private:
  void selector_choose() {
    if (onChoose) onChoose(option_.value);
  }
  ZorvaSelector* selector_;
  ZorvaSelectorOption option_;
  bool selected_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> fill_;
};
}  // namespace

// The menu panel: a popup under the field that closes on Escape or a press
// outside it.
class ZorvaSelectorMenu : public QWidget {
 public:
  explicit ZorvaSelectorMenu(ZorvaSelector* s)
      : QWidget(s, Qt::Popup | Qt::FramelessWindowHint), selector_(s) {
    setObjectName("zorva_selector.menu_surface");
    setAttribute(Qt::WA_TranslucentBackground);
    const auto& t = ZorvaSelectorThemeData::of(s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.menuPadding.margins().toMargins());
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet("QScrollArea{background:transparent;}");
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget();
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(static_cast<int>(t.optionGap));
    const auto* sel = s->selectedOption();
    double contentH = 0;
    for (int i = 0; i < s->p_.options.size(); ++i) {
      const auto& o = s->p_.options[i];
      auto* row = new OptionRow(s, o, sel && sel->value == o.value, s->interactive() && o.enabled);
      row->onChoose = [s](const QString& v) { s->choose(v); };
      l->addWidget(row);
      contentH += t.optionHeight + (i ? t.optionGap : 0);
    }
    scroll->setWidget(list);
    list->setAutoFillBackground(false);
    outer->addWidget(scroll);
    double h = std::min(t.menuMaxHeight, contentH + t.menuPadding.vertical());
    setFixedHeight(static_cast<int>(std::round(h)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& t = ZorvaSelectorThemeData::of(selector_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), t.menuRadius, t.menuRadius);
    p.fillPath(path, t.colors.background);
  }
  void hideEvent(QHideEvent*) override { selector_->closeMenu(); }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  ZorvaSelector* selector_;
};

ZorvaSelector::ZorvaSelector(ZorvaSelectorParams params, QWidget* parent) : QWidget(parent) {
  setObjectName("zorva_selector");
  field_ = new ZorvaSelectorField(this);
  setParams(std::move(params));
}

ZorvaSelector::~ZorvaSelector() {
  if (menu_) {
    auto* m = menu_;
    menu_ = nullptr;
    delete m;
  }
}

void ZorvaSelector::setParams(ZorvaSelectorParams params) {
  p_ = std::move(params);
  if (!p_.width || std::isinf(*p_.width))
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  else
    setFixedWidth(static_cast<int>(*p_.width));
  if (open_ && !interactive()) closeMenu();
  field_->setAccessibleName(p_.semanticLabel.value_or(p_.label));
  field_->setAccessibleDescription(fieldText());
  updateGeometry();
  field_->sync();
  update();
}

bool ZorvaSelector::interactive() const {
  if (!p_.enabled) return false;
  for (const auto& o : p_.options)
    if (o.enabled) return true;
  return false;
}

const ZorvaSelectorOption* ZorvaSelector::selectedOption() const {
  if (!p_.value) return nullptr;
  for (const auto& o : p_.options)
    if (o.value == *p_.value) return &o;
  return nullptr;
}

QString ZorvaSelector::fieldText() const {
  const auto* o = selectedOption();
  return o ? o->label : p_.placeholder;
}

QColor ZorvaSelector::valueColor() const {
  const auto& c = ZorvaSelectorThemeData::of(this).colors;
  return interactive() && selectedOption() ? c.text : c.mutedText;
}

QWidget* ZorvaSelector::menu() const { return menu_; }

void ZorvaSelector::toggleMenu() {
  if (!interactive()) return;
  if (open_) {
    closeMenu();
    return;
  }
  const auto& t = ZorvaSelectorThemeData::of(this);
  menu_ = new ZorvaSelectorMenu(this);
  double w = width() > 0 ? width() : t.defaultWidth;
  menu_->setFixedWidth(static_cast<int>(w));
  menu_->move(field_->mapToGlobal(QPoint(0, field_->height() + static_cast<int>(t.menuGap))));
  open_ = true;
  field_->sync();
  menu_->show();
}

void ZorvaSelector::closeMenu() {
  if (!open_) return;
  open_ = false;
  if (menu_) {
    auto* m = menu_;
    menu_ = nullptr;
    m->hide();
    m->deleteLater();
  }
  field_->sync();
  // Focus goes back to the field.
  if (field_->isVisible() && interactive()) field_->setFocus(Qt::OtherFocusReason);
}

void ZorvaSelector::choose(const QString& value) {
  if (!interactive()) return;
  auto cb = p_.onChanged;
  closeMenu();
  if (cb) cb(value);
}

double ZorvaSelector::labelRowHeight() const {
  if (p_.label.isEmpty()) return 0;
  const auto& t = ZorvaSelectorThemeData::of(this);
  return t.labelStyle.lineHeight() + t.labelGap;
}

QSize ZorvaSelector::sizeHint() const {
  const auto& t = ZorvaSelectorThemeData::of(this);
  double w = p_.width && !std::isinf(*p_.width) ? *p_.width : t.defaultWidth;
  return {static_cast<int>(w), static_cast<int>(std::ceil(labelRowHeight() + t.fieldHeight))};
}

void ZorvaSelector::resizeEvent(QResizeEvent*) {
  const auto& t = ZorvaSelectorThemeData::of(this);
  field_->setGeometry(0, static_cast<int>(labelRowHeight()), width(), static_cast<int>(t.fieldHeight));
}

void ZorvaSelector::paintEvent(QPaintEvent*) {
  if (p_.label.isEmpty()) return;
  const auto& t = ZorvaSelectorThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor c = interactive() ? t.colors.label : t.colors.mutedText;
  double lh = t.labelStyle.lineHeight();
  double markW = p_.isRequired ? 4 + textWidth("*", t.labelStyle) + 1 : 0;
  double lw = std::min(width() - markW, std::ceil(textWidth(p_.label, t.labelStyle)));
  drawLine(p, QRectF(0, 0, lw, lh), p_.label, t.labelStyle, c);
  if (p_.isRequired) drawLine(p, QRectF(lw + 4, 0, markW, lh), "*", t.labelStyle, c);
}

ZorvaSelectorField::ZorvaSelectorField(ZorvaSelector* selector)
    : QWidget(selector), selector_(selector), fill_(this), border_(this), chevron_(this) {
  setObjectName("zorva_selector.field");
  interaction_ = new ZorvaInteractionRegion(this);
  interaction_->setOnTap([this] { selector_->toggleMenu(); });
  activation_ = new ZorvaActivationRegion(this, [this] { selector_->toggleMenu(); });
  connect(interaction_, &ZorvaInteractionRegion::statesChanged, this, [this] { sync(); });
  setProperty("zorvaRole", "button");
}

QColor ZorvaSelectorField::fillFor(ZorvaStates s) const {
  const auto& c = ZorvaSelectorThemeData::of(selector_).colors;
  const auto& sem = ZorvaSemanticThemeData::of(this);
  if (!selector_->interactive()) return c.disabledBackground;
  if (s.pressed) return sem.pressedBackground;
  if (s.hovered) return sem.hoverBackground;
  return c.background;
}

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
  chevron_.animateTo(selector_->isOpen() ? 0.5 : 0.0, t.chevronDuration, QEasingCurve(QEasingCurve::Linear));
  setProperty("zorvaExpanded", selector_->isOpen());
  update();
}

void ZorvaSelectorField::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaSelectorThemeData::of(selector_);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double w = t.borderWidth;
  QRectF box = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  p.setPen(QPen(border_.value(), w));
  p.setBrush(fill_.value());
  double r = std::max(0.0, t.fieldRadius - w / 2);
  p.drawRoundedRect(box, r, r);
  QRectF inner = QRectF(rect()).marginsRemoved(t.contentPadding.margins());
  drawLine(p, QRectF(inner.left(), inner.top(), inner.width() - 20 - 8, inner.height()),
           selector_->fieldText(), t.textStyle, selector_->valueColor());
  QRectF chev(inner.right() - 20, inner.center().y() - 10, 20, 20);
  p.save();
  p.translate(chev.center());
  p.rotate(chevron_.value() * 360);
  p.translate(-chev.center());
  paintSvg(p, chev, {"assets/icons/chevron_down.svg"},
           selector_->interactive() ? t.colors.chevron : t.colors.disabledChevron);
  p.restore();
}

}  // namespace zorva::ui
