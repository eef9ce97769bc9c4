/*
 * Stretches a child over its area and, while loading, lays a barrier on top that takes input and
 * focus. setLoading alone creates and deletes the barrier, using the factory handed to the
 * protected constructor: a transparent one for the plain overlay, a dimmed one with a card for the
 * desktop overlay. The focused widget is remembered when loading starts and focused again when it
 * ends.
 */
#include "component/scaffold/loading_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
// Takes every pointer event and, holding the focus, every key: Escape and
// Tab end here.
class Barrier : public QWidget {
 public:
  explicit Barrier(QColor color) : color_(color) {
    setObjectName("loading_overlay.barrier");
    setFocusPolicy(Qt::StrongFocus);
    // Without this, a mouse event ignored here would travel on to the overlay and its parents.
    setAttribute(Qt::WA_NoMousePropagation);
    setProperty("zorvaRole", "hidden");
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      // Accepting the override makes Qt deliver the key as an ordinary press instead of firing a
      // matching shortcut.
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        e->accept();
        // Returning before QWidget::event also keeps Tab from moving the focus, since that handler
        // is what turns Tab into a focus change.
        return true;
      default:
        return QWidget::event(e);
    }
  }
  void paintEvent(QPaintEvent*) override {
    if (color_.alpha() > 0) QPainter(this).fillRect(rect(), color_);
  }

 private:
  QColor color_;
};

class LoadingCard : public QWidget {
 public:
  explicit LoadingCard(const QString& message) {
    setObjectName("desktop_loading_overlay.modal");
    setFixedSize(400, 240);
    auto* l = new QVBoxLayout(this);
    // The stretches centre the content between 8 and 216, so its middle lies at 112, 8 above the
    // card's own middle.
    l->setContentsMargins(24, 8, 24, 24);
    l->setSpacing(0);
    l->addStretch(1);
    auto* pic = new SvgImage(assets::svg::desktopAccountDeletionLoading, QSizeF(88, 48));
    l->addWidget(pic, 0, Qt::AlignHCenter);
    l->addSpacing(20);
    const auto& sem = ui::ZorvaSemanticThemeData::of(this);
    AppTextStyle style;
    static_cast<ui::ZorvaTextStyle&>(style) = sem.bodyTextStyle.withColor(sem.textSecondary);
    auto* text = new AppText(message, style);
    text->setObjectName("desktop_loading_overlay.message");
    text->setAlignment(Qt::AlignHCenter);
    l->addWidget(text);
    l->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 24, 24);
    p.fillPath(path, ui::ZorvaSemanticThemeData::of(this).surface);
  }
};
}  // namespace

LoadingOverlay::LoadingOverlay(bool isLoading, QWidget* child, QWidget* parent)
    : LoadingOverlay(isLoading, child, parent, [] { return new Barrier(Qt::transparent); }) {}

LoadingOverlay::LoadingOverlay(bool isLoading, QWidget* child, QWidget* parent,
                               std::function<QWidget*()> makeBarrier)
    : QWidget(parent),
      makeBarrier_(std::move(makeBarrier)),
      child_(child ? child : new QWidget()),
      loading_(false) {
  setObjectName("loading_overlay");
  child_->setParent(this);
  // Runs last because it needs the factory and the child in place; starting with false returns at
  // once and builds nothing.
  setLoading(isLoading);
}

void LoadingOverlay::setLoading(bool loading) {
  if (loading == loading_ && (barrier_ != nullptr) == loading) return;
  if (!makeBarrier_) return;
  loading_ = loading;
  setProperty(kRefusesPopProperty, loading_);
  if (loading_) {
    if (!barrier_) {
      barrier_ = makeBarrier_();
      barrier_->setParent(this);
    }
    barrier_->setGeometry(rect());
    barrier_->show();
    barrier_->raise();
    // Read before the barrier takes the focus, or the barrier itself would be remembered. Focus
    // outside this overlay is stored as null and not restored.
    QWidget* f = QApplication::focusWidget();
    focusBefore_ = f && isAncestorOf(f) ? f : nullptr;
    barrier_->setFocus(Qt::OtherFocusReason);
  } else if (barrier_) {
    // Must be asked before the delete. If the focus has since moved elsewhere, it is left there;
    // the QPointer covers a remembered widget destroyed meanwhile.
    const bool hadFocus = barrier_->hasFocus();
    delete barrier_;
    barrier_ = nullptr;
    if (hadFocus && focusBefore_) focusBefore_->setFocus(Qt::OtherFocusReason);
  }
}

void LoadingOverlay::resizeEvent(QResizeEvent*) {
  child_->setGeometry(rect());
  if (barrier_) barrier_->setGeometry(rect());
}

DesktopLoadingOverlay::DesktopLoadingOverlay(bool isLoading, QString message, QWidget* child, QWidget* parent)
    : LoadingOverlay(isLoading, child, parent,
                     [message] {
                       // 255 × 0.3 = 76.5, cut to an alpha of 76.
                       auto* b = new Barrier(QColor(0, 0, 0, static_cast<int>(255 * 0.3)));
                       auto* l = new QVBoxLayout(b);
                       l->addWidget(new LoadingCard(message), 0, Qt::AlignCenter);
                       return b;
                     }),
      message_(std::move(message)) {
  setObjectName("desktop_loading_overlay");
}

}  // namespace zorva
