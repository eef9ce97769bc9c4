/*
 * Covers a child widget with shimmering placeholder bars while it keeps its real layout. The
 * constructor blocks focus, makes the child's label texts transparent and lays a Cover on top; an
 * endless animation moves phase_ and repaints that cover. On each paint the cover searches the
 * child for visible labels and marked blocks, so the bars follow layout changes. The marks are
 * dynamic properties on the widgets themselves.
 */
#include "component/skeleton/skeleton_effect.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "foundation/theme/zorva_theme.h"

namespace zorva {

namespace {

constexpr char kExemptProperty[] = "zorvaSkeletonExempt";
constexpr char kBlockProperty[] = "zorvaSkeletonBlock";
const QColor kBoneColor(0xE7, 0xE6, 0xEA);
const QColor kSweepColor(0xF9, 0xF9, 0xF9);

// The walk starts at the widget itself and stops before root, so a mark on a container exempts
// what is inside it, while a mark on the root has no effect.
bool underExempt(const QWidget* w, const QWidget* root) {
  for (; w && w != root; w = w->parentWidget()) {
    if (SkeletonEffect::isExempt(w)) return true;
  }
  return false;
}

}  // namespace

// Paints the bones above the child and swallows its input.
class SkeletonEffect::Cover : public QWidget {
 public:
  explicit Cover(SkeletonEffect* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bones;
    for (QLabel* label : owner_->child_->findChildren<QLabel*>()) {
      if (!label->isVisible() || underExempt(label, owner_->child_)) continue;
      const QRect r(label->mapTo(owner_, QPoint(0, 0)), label->size());
      const QFontMetrics fm(label->font());
      // The bar follows the text with 4 spare pixels and not the whole label: a text 60 wide in a
      // label 200 wide gives 64. An empty text would give 4 and is raised to 24 below, so that a
      // bar still shows.
      const int w = std::min(r.width(), fm.horizontalAdvance(label->text()) + 4);
      const int h = std::min(r.height(), fm.height());
      const QRect bone(r.left(), r.top() + (r.height() - h) / 2, std::max(w, 24), h);
      bones.addRoundedRect(bone, 4, 4);
    }
    for (QWidget* block : owner_->child_->findChildren<QWidget*>()) {
      if (!block->isVisible() || !SkeletonEffect::isBlock(block) || underExempt(block, owner_->child_)) continue;
      const QRect r(block->mapTo(owner_, QPoint(0, 0)), block->size());
      // Half the shorter side rounds the ends fully: a 36x36 avatar becomes a circle, a 40x20
      // badge a pill with radius 10.
      const double radius = std::min(r.height(), r.width()) / 2.0;
      bones.addRoundedRect(r, radius, radius);
    }
    // The gradient is one width long and travels two. At width 300 its light middle runs from x
    // -150 at phase 0, through 150 at 0.5, to 450 at 1. It is outside at both ends, so the loop
    // restarts without a visible jump.
    QLinearGradient g(QPointF(-width() + 2.0 * width() * owner_->phase_, 0),
                      QPointF(2.0 * width() * owner_->phase_, 0));
    g.setColorAt(0, kBoneColor);
    g.setColorAt(0.5, kSweepColor);
    g.setColorAt(1, kBoneColor);
    p.fillPath(bones, g);
  }
  // The empty bodies leave the event accepted; the base class would ignore it and pass it on to
  // the parent.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}

 private:
  SkeletonEffect* owner_;
};

SkeletonEffect::SkeletonEffect(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName("skeleton_effect");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(child_);
  // The cover stops the mouse alone; keyboard focus has to be taken from the child and its
  // descendants separately.
  child_->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : child_->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
  // Texts under the bones are not drawn; exempt ones keep their look.
  for (QLabel* label : child_->findChildren<QLabel*>()) {
    if (underExempt(label, child_)) continue;
    // The labels are made transparent, not hidden, because the cover skips hidden ones and needs
    // their text and size.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::transparent);
    label->setPalette(pal);
  }
  cover_ = new Cover(this);
  cover_->raise();
  if (!ui::ZorvaThemeHost::instance().disableAnimations()) {
    sweep_ = new QVariantAnimation(this);
    sweep_->setStartValue(0.0);
    sweep_->setEndValue(1.0);
    sweep_->setDuration(1500);
    sweep_->setLoopCount(-1);
    connect(sweep_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      phase_ = v.toDouble();
      cover_->update();
    });
    sweep_->start();
  } else {
    // Without animations the light band stands still in the middle.
    phase_ = 0.5;
  }
}

// To keep a label readable, mark it before the effect is constructed: the text colours are changed
// once there, while the bars check the mark at each paint.
void SkeletonEffect::markExempt(QWidget* w) { w->setProperty(kExemptProperty, true); }

bool SkeletonEffect::isExempt(const QWidget* w) { return w->property(kExemptProperty).toBool(); }

void SkeletonEffect::markBlock(QWidget* w) { w->setProperty(kBlockProperty, true); }

bool SkeletonEffect::isBlock(const QWidget* w) { return w->property(kBlockProperty).toBool(); }

QSize SkeletonEffect::sizeHint() const { return child_->sizeHint(); }

void SkeletonEffect::paintEvent(QPaintEvent*) {}

void SkeletonEffect::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The cover is not in the layout, so its size is set by hand.
  cover_->setGeometry(rect());
  cover_->raise();
}

}  // namespace zorva
