/*
 * Shows a title that opens and closes its answer, with three separate animations: press_ for the
 * background, arrow_ for the arrow's turn and fade_ for the answer's opacity. Mouse and keys both
 * end in toggle(), which flips expanded_ and starts the arrow and the fade. The answer sits in a
 * holder widget that is shown before fading in and hidden only after fading out, and
 * growOrShrink() must follow each such change so that the height fits.
 */
#include "feature/ticket/presentation/faq/expandable_panel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "core/theme/theme_accessor.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {

// The up arrow, turned by the panel's animation.
class PanelArrow : public QWidget {
 public:
  // The arrow reads the panel's own angle through this pointer, so whoever changes the angle must
  // also update the arrow.
  PanelArrow(const double* turns, QWidget* parent) : QWidget(parent), turns_(turns) { setFixedSize(20, 20); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre of the 20 by 20 box so the image turns in place; -0.5 turns
    // is -180 degrees, which points the arrow down.
    p.translate(10, 10);
    p.rotate(*turns_ * 360.0);
    p.translate(-10, -10);
    paintSvg(p, QRectF(0, 0, 20, 20), assets::svg::arrowUp, colorsOf(this).iconSecondary);
  }

 private:
  const double* turns_;
};

}  // namespace

ExpandablePanel::ExpandablePanel(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  setObjectName(QStringLiteral("faq_expandable_panel"));
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  press_.setStartValue(0.0);
  press_.setEndValue(1.0);
  press_.setDuration(kAnimationMs);
  press_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&press_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  arrow_.setDuration(kAnimationMs);
  fade_.setDuration(kAnimationMs);
  // A release within the delay stops the timer, so a very quick tap never starts the highlight.
  pressDelay_.setSingleShot(true);
  pressDelay_.setInterval(kPressDelayMs);
  connect(&pressDelay_, &QTimer::timeout, this, [this] {
    press_.setDirection(QAbstractAnimation::Forward);
    press_.start();
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 16);
  column->setSpacing(0);
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  auto* label = new QLabel(title, this);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(QStringLiteral("faq_panel_title"));
  label->setWordWrap(true);
  label->setFont(textOf(this).subtitle.font());
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label, 1);
  arrowView_ = new PanelArrow(&turns_, this);
  arrowView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&arrow_, &QVariantAnimation::valueChanged, arrowView_, [this](const QVariant& v) {
    turns_ = v.toDouble();
    arrowView_->update();
  });
  row->addWidget(arrowView_, 0, Qt::AlignTop);
  column->addLayout(row);
  auto* holder = new QWidget(this);
  auto* inset = new QVBoxLayout(holder);
  inset->setContentsMargins(4, 12, 0, 0);
  // toggle() finds the holder as the content's parent, so the content must stay in it.
  content_->setParent(holder);
  inset->addWidget(content_);
  column->addWidget(holder);
  holder->hide();
  // The fade runs on an effect only while it runs: a lasting effect would
  // keep the answer's own children from painting into it.
  connect(&fade_, &QVariantAnimation::valueChanged, holder, [holder](const QVariant& v) {
    if (auto* effect = static_cast<QGraphicsOpacityEffect*>(holder->graphicsEffect())) effect->setOpacity(v.toDouble());
  });
  // A collapsing answer keeps its place until the fade ends; only then is it hidden and the panel
  // measured again.
  connect(&fade_, &QVariantAnimation::finished, holder, [this, holder] {
    holder->setGraphicsEffect(nullptr);
    if (!expanded_) {
      holder->hide();
      growOrShrink();
    }
  });
  updateAccessibleState();
}

void ExpandablePanel::toggle() {
  expanded_ = !expanded_;
  auto* holder = content_->parentWidget();
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    // Without animations the end state is set at once, including the removal of an effect left by
    // a fade that was still running.
    turns_ = expanded_ ? 0.0 : -0.5;
    arrowView_->update();
    holder->setGraphicsEffect(nullptr);
    holder->setVisible(expanded_);
    growOrShrink();
    updateAccessibleState();
    return;
  }
  arrow_.stop();
  arrow_.setStartValue(turns_);
  arrow_.setEndValue(expanded_ ? 0.0 : -0.5);
  arrow_.start();
  // Stopping midway does not emit finished, so the handler that hides the holder does not run for
  // the abandoned fade.
  fade_.stop();
  auto* effect = static_cast<QGraphicsOpacityEffect*>(holder->graphicsEffect());
  // A toggle during a fade goes on from the opacity reached, for example from 0.4 back to 1.
  // Otherwise it starts at the opposite end.
  const double from = effect ? effect->opacity() : (expanded_ ? 0.0 : 1.0);
  effect = new QGraphicsOpacityEffect(holder);
  effect->setOpacity(from);
  // Setting the new effect deletes the old one, which is why its opacity is read first.
  holder->setGraphicsEffect(effect);
  fade_.setStartValue(from);
  fade_.setEndValue(expanded_ ? 1.0 : 0.0);
  // A hidden holder takes no room in the layout, so it must be shown before the panel is measured.
  if (expanded_) holder->show();
  growOrShrink();
  fade_.start();
  updateAccessibleState();
}

void ExpandablePanel::growOrShrink() {
  // The panel's height follows its width; the containers above measure it
  // again only when told.
  layout()->activate();
  // The title wraps, so the height needed depends on the width. Setting it as the minimum keeps
  // the parent's layout from squeezing the answer.
  setMinimumHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : 0);
  for (QWidget* w = this; w && !w->isWindow(); w = w->parentWidget()) {
    if (w->layout()) w->layout()->invalidate();
    w->updateGeometry();
  }
}

void ExpandablePanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Only a new width calls for measuring; growOrShrink() itself changes the height, and reacting
  // to that would repeat the work.
  if (e->oldSize().width() != width()) growOrShrink();
}

void ExpandablePanel::updateAccessibleState() {
  setAccessibleDescription(expanded_ ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
  setProperty("selected", expanded_);
}

void ExpandablePanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto& c = colorsOf(this);
  const double t = pressValue();
  QColor normal = c.white, pressed = c.backgroundGrey;
  // Blends each channel linearly by the press value: from 1.0 to 0.9, a value of 0.5 gives 0.95.
  QColor mix = QColor::fromRgbF(normal.redF() + (pressed.redF() - normal.redF()) * t,
                                normal.greenF() + (pressed.greenF() - normal.greenF()) * t,
                                normal.blueF() + (pressed.blueF() - normal.blueF()) * t);
  p.fillRect(rect(), mix);
  p.fillRect(QRect(0, height() - 1, width(), 1), c.border);
  if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
    p.setPen(QPen(c.purple500, 2));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

void ExpandablePanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressDelay_.start();
}

void ExpandablePanel::mouseReleaseEvent(QMouseEvent* e) {
  // Ends the highlight for whichever button was let go and wherever the pointer is; only a left
  // release inside the panel toggles.
  release();
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) toggle();
}

void ExpandablePanel::release() {
  pressDelay_.stop();
  if (press_.currentValue().toDouble() > 0 || press_.state() == QAbstractAnimation::Running) {
    // A running highlight turns back from where it is; one that has finished is started again to
    // play from 1 down to 0.
    press_.setDirection(QAbstractAnimation::Backward);
    if (press_.state() != QAbstractAnimation::Running) press_.start();
  }
}

void ExpandablePanel::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    toggle();
    return;
  }
  QWidget::keyPressEvent(e);
}

void ExpandablePanel::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // The focus ring is drawn in paintEvent, so a change of focus needs a repaint.
  update();
}

void ExpandablePanel::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

}  // namespace zorva
