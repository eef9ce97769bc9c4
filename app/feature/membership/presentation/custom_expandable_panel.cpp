/*
 * Builds a card whose header stays and whose body grows and fades in beneath it. The parameters in
 * p_ decide what shows; setParams() swaps them, redoes the header through applyHeader(), turns the
 * chevron with turn_ and has applyBody() make a new body and run fade_. Both animations report
 * values to setAngle() and setReveal(), which store them in angle_ and reveal_ and pass them on to
 * the chevron and the body holder, so a reversed change starts from what is drawn. A body on its
 * way out is held in leaving_ until the fade has ended.
 */
#include "feature/membership/presentation/custom_expandable_panel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/text/app_text.h"
#include "components/display/zorva_card.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {

constexpr QRgb kCepDisabled = 0xFFA8A7B0;

// The header's chevron: the back arrow turned a quarter either way.
class CepChevron : public QWidget {
 public:
  CepChevron(double angle, QColor tint, QWidget* parent) : QWidget(parent), angle_(angle), tint_(tint) {
    setObjectName("expandable_panel.chevron");
    setFixedSize(20, 20);
  }
  void setLook(double angle, QColor tint) {
    angle_ = angle;
    tint_ = tint;
    update();
  }

 protected:
  // The arrow is drawn into a transparent image first, because the SourceIn fill recolours
  // whatever is opaque on its target. Painted straight onto the widget, it would tint the
  // background as well.
  void paintEvent(QPaintEvent*) override {
    QImage img(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(devicePixelRatioF());
    img.fill(Qt::transparent);
    {
      QPainter ip(&img);
      ip.setRenderHint(QPainter::Antialiasing);
      // Moves the origin to the centre and back, so that the arrow turns in place and not around
      // its top left corner.
      ip.translate(width() / 2.0, height() / 2.0);
      ip.rotate(angle_);
      ip.translate(-width() / 2.0, -height() / 2.0);
      QSvgRenderer(assets::svg::back.resource()).render(&ip, QRectF(0, 0, width(), height()));
      ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
      // The tint has to cover the upright box, not the turned one.
      ip.resetTransform();
      ip.fillRect(QRectF(0, 0, width(), height()), tint_);
    }
    QPainter(this).drawImage(QPointF(0, 0), img);
  }

 private:
  double angle_;
  QColor tint_;
};

// Holds the body under the header: its height is the share of the body
// (and the gap above it) that shows, the body clipped at its lower edge.
class CepBodyHolder : public QWidget {
 public:
  explicit CepBodyHolder(QWidget* parent) : QWidget(parent) {
    setObjectName("expandable_panel.body");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QWidget* shown = nullptr;
  double reveal = 0;

  static int naturalHeight(const QWidget* w, int width) {
    if (!w) return 0;
    return kGap + (w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height());
  }
  bool hasHeightForWidth() const override { return true; }
  // With a body 88 high the natural height is 100, gap included, so a reveal of 0.25 gives 25.
  // Without a body it is 0 at any reveal.
  int heightForWidth(int w) const override {
    return static_cast<int>(std::lround(reveal * naturalHeight(shown, w)));
  }
  QSize sizeHint() const override {
    const int w = width() > 0 ? width() : (shown ? shown->sizeHint().width() : 0);
    return {w, heightForWidth(w)};
  }
  // The body gets its full height whatever the reveal is; the holder, being shorter, cuts it off.
  // The texts therefore do not lay out anew at each step of the animation.
  void place() {
    if (shown) shown->setGeometry(0, kGap, width(), naturalHeight(shown, width()) - kGap);
  }

  static constexpr int kGap = 12;

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
};

}  // namespace

// Disabled wins over expanded: without a disabledIcon a disabled panel shows the plain icon, not
// the active one.
const PanelIcon& CustomExpandablePanel::leadingIcon() const {
  if (p_.disabled) return p_.disabledIcon ? *p_.disabledIcon : p_.icon;
  return p_.isExpanded ? p_.activeIcon : p_.icon;
}

double CustomExpandablePanel::chevronAngle() const { return p_.isExpanded || p_.disabled ? 90 : -90; }

bool CustomExpandablePanel::isAnimating() const {
  return turn_.state() == QAbstractAnimation::Running || fade_.state() == QAbstractAnimation::Running;
}

CustomExpandablePanel::CustomExpandablePanel(CustomExpandablePanelParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget();
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  title_ = new AppText(p_.title, p_.titleStyle, content_);
  title_->setObjectName("expandable_panel.title");
  angle_ = chevronAngle();
  chevron_ = new CepChevron(angle_, Qt::black, content_);
  header->addWidget(title_, 1, Qt::AlignVCenter);
  header->addWidget(chevron_, 0, Qt::AlignVCenter);
  // applyHeader() finds this row as item 0 of the column, so nothing may be added above it.
  column->addLayout(header);
  holder_ = new CepBodyHolder(content_);
  column->addWidget(holder_);
  applyHeader();

  turn_.setDuration(200);
  connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setAngle(v.toDouble()); });
  fade_.setDuration(200);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setReveal(v.toDouble()); });
  // The last value arrives while fade_ still counts as running, and setReveal() does not drop a
  // leaving body then. This call repeats the value once the state is stopped, and the cleanup
  // takes place.
  connect(&fade_, &QVariantAnimation::finished, this, [this] { setReveal(reveal_); });
  applyBody(false);

  ui::ZorvaCardParams cp;
  cp.child = content_;
  cp.padding = ui::ZorvaInsets::all(16);
  ui::ZorvaBoxDecoration deco;
  deco.color = QColor(0xFFF9F9F9);
  deco.radius = 16;
  cp.decoration = deco;
  cp.selectedDecoration = deco;
  cp.enabled = !p_.disabled;
  // A disabled panel keeps its colours; only its texts turn grey.
  cp.disabledOpacity = 1;
  cp.semanticLabel = p_.title;
  // Reads p_ at the time of the tap, so a callback handed in by setParams() works without a change
  // to the card.
  cp.onTap = [this] {
    if (p_.onTap) p_.onTap();
  };
  card_ = new ui::ZorvaCard(cp, this);
  card_->setAccessibleName(p_.title);
  outer->addWidget(card_);
  haptic_ = new HapticTap(card_, HapticFeedbackType::lightImpact, p_.disabled, 18);
}

void CustomExpandablePanel::setParams(CustomExpandablePanelParams params) {
  // Has to be taken before p_ is replaced, since chevronAngle() reads p_.
  const double oldAngle = chevronAngle();
  p_ = std::move(params);
  applyHeader();
  card_->setAccessibleName(p_.title);
  if (chevronAngle() != oldAngle || turn_.state() == QAbstractAnimation::Running) {
    turn_.stop();
    if (ui::ZorvaThemeHost::instance().disableAnimations()) {
      setAngle(chevronAngle());
    } else {
      // Starts from the angle drawn now. A panel closed while its chevron is at 30 on the way to
      // 90 turns from 30 to -90, without a jump.
      turn_.setStartValue(angle_);
      turn_.setEndValue(chevronAngle());
      turn_.start();
    }
  }
  applyBody(true);
}

void CustomExpandablePanel::applyHeader() {
  const PanelIcon& lead = leadingIcon();
  auto* header = static_cast<QHBoxLayout*>(content_->layout()->itemAt(0)->layout());
  if (lead_) {
    header->removeWidget(lead_);
    lead_->hide();
    lead_->deleteLater();
  }
  lead_ = new SvgImage(lead.image, QSizeF(20, 20), lead.tint, content_);
  header->insertWidget(0, lead_, 0, Qt::AlignVCenter);
  // A widget made under a parent that is already visible does not appear at once by itself.
  if (content_->isVisible()) lead_->show();
  AppTextStyle titleStyle = p_.titleStyle;
  if (p_.disabled) titleStyle.color = QColor::fromRgba(kCepDisabled);
  title_->setText(p_.title);
  title_->setStyle(titleStyle);
  static_cast<CepChevron*>(chevron_)->setLook(
      angle_, p_.disabled ? QColor::fromRgba(kCepDisabled) : QColor(0xFF1E1C23));
}

void CustomExpandablePanel::applyBody(bool animate) {
  auto* holder = static_cast<CepBodyHolder*>(holder_);
  const bool show = p_.isExpanded || p_.disabled;
  // A disabled panel without a disabledChild falls back to the normal body.
  const auto& make = p_.disabled && p_.disabledChild ? p_.disabledChild : p_.child;
  // The body is made anew (its texts may have changed); one still fading
  // out is dropped at once.
  for (QWidget* old : {body_, leaving_}) {
    if (!old) continue;
    old->hide();
    old->deleteLater();
  }
  body_ = nullptr;
  leaving_ = nullptr;
  if (make) {
    body_ = make();
    if (body_) {
      body_->setParent(holder);
      body_->show();
    }
  }
  holder->shown = body_;
  if (!show) {
    // When closing, the body just made becomes the leaving one: body() reports none at once, while
    // the holder still has it in shown and can fade it out.
    leaving_ = body_;
    body_ = nullptr;
  }
  holder->place();
  const double target = show ? 1 : 0;
  const bool instant = !animate || ui::ZorvaThemeHost::instance().disableAnimations();
  // Even with nothing to animate setReveal() must run, since the holder may have a new body to
  // show or, at 0, a leaving one to drop.
  if (instant || (reveal_ == target && fade_.state() != QAbstractAnimation::Running)) {
    fade_.stop();
    setReveal(target);
    return;
  }
  // A fade already heading for this target runs on instead of taking another full 200 ms. The new
  // body joins at the current reveal, because height and opacity belong to the holder.
  if (fade_.state() == QAbstractAnimation::Running && fade_.endValue().toDouble() == target) return;
  fade_.stop();
  fade_.setStartValue(reveal_);
  fade_.setEndValue(target);
  fade_.start();
}

void CustomExpandablePanel::setAngle(double a) {
  angle_ = a;
  static_cast<CepChevron*>(chevron_)->setLook(
      a, p_.disabled ? QColor::fromRgba(kCepDisabled) : QColor(0xFF1E1C23));
}

void CustomExpandablePanel::setReveal(double r) {
  reveal_ = r;
  auto* holder = static_cast<CepBodyHolder*>(holder_);
  holder->reveal = r;
  const bool moving = fade_.state() == QAbstractAnimation::Running;
  // The opacity effect exists strictly between 0 and 1 while the fade runs. At rest it is removed,
  // which also deletes it, and the body is painted directly again.
  if (moving && r > 0 && r < 1) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(holder->graphicsEffect());
    if (!effect) {
      effect = new QGraphicsOpacityEffect(holder);
      holder->setGraphicsEffect(effect);
    }
    effect->setOpacity(r);
  } else {
    holder->setGraphicsEffect(nullptr);
  }
  // Waits for the fade to stop, so that a closing body is not deleted during a step. shown is
  // cleared along with it, or the holder would measure a deleted widget.
  if (!moving && r == 0 && leaving_) {
    leaving_->hide();
    leaving_->deleteLater();
    leaving_ = nullptr;
    holder->shown = nullptr;
  }
  holder->setVisible(r > 0);
  // The holder's height depends on reveal, so the layouts above must ask for it again.
  holder->updateGeometry();
}

}  // namespace zorva
