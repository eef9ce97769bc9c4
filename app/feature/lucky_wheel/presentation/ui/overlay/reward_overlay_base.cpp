/*
 * Provides the frame, the dialog route and the closing that the reward overlays share.
 * showRewardOverlay() opens a dialog and waits for its result; the view inside builds a
 * RewardOverlayBase around its subclass's makeContent(). Both buttons run the virtual accept(),
 * which by default ends in closeRewardOverlay() and so completes the wait.
 */
#include "feature/lucky_wheel/presentation/ui/overlay/reward_overlay_base.h"

#include <QPointer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

RewardOverlayBase::RewardOverlayBase(RewardOverlayBaseParams params, QWidget* parent) : QWidget(parent) {
  setObjectName("reward_overlay");
  setMaximumWidth(kMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  cp.backgroundColor = Qt::white;
  cp.hoverColor = QColor(0xE7, 0xE6, 0xEA);
  cp.pressedColor = QColor(0xE7, 0xE6, 0xEA);
  cp.onTap = std::move(params.onClose);
  // The close icon acts on the first tap; its own route guards against a second.
  cp.throttleDuration = Milliseconds(0);
  close_ = new QeltIconButton(cp, this);
  close_->setObjectName("reward_overlay.close");
  close_->setAccessibleName(QStringLiteral("Close"));
  column->addWidget(close_, 0, Qt::AlignLeft);

  auto* holder = new QWidget(this);
  auto* holderLayout = new QVBoxLayout(holder);
  // Given insets replace the default as a whole, all four sides, and are not added to the 24 above
  // and below.
  holderLayout->setContentsMargins(params.contentInsets.value_or(QMargins(0, 24, 0, 24)));
  // Adding the content to the layout makes `holder` its parent, so it is deleted along with the
  // frame.
  if (params.content) holderLayout->addWidget(params.content);
  column->addWidget(holder);
  column->addSpacing(24);

  QeltButtonParams bp;
  bp.text = params.buttonText;
  bp.size = ButtonSize::large;
  bp.onPressed = std::move(params.onAccept);
  accept_ = new QeltButton(bp, this);
  accept_->setObjectName("reward_overlay.accept");
  column->addWidget(accept_);
}

// The wrapping title makes the height depend on the width, so the hint asks for the height that
// belongs to the full width.
QSize RewardOverlayBase::sizeHint() const { return QSize(kMaxWidth, heightForWidth(kMaxWidth)); }

// Subclasses call requestBuild() at the end of their own constructors; at this point makeContent()
// is still pure virtual.
RewardOverlayView::RewardOverlayView(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void RewardOverlayView::accept() { closeRewardOverlay(this); }

// Watching the translations brings a new run on a change of locale. The whole frame is then
// replaced, so a pointer from frame() should not be kept across builds.
void RewardOverlayView::build() {
  const auto t = watch(translationsProvider);
  RewardOverlayBaseParams p;
  p.onClose = [this] { accept(); };
  p.onAccept = [this] { accept(); };
  p.buttonText = t->pages().luckyWheel().reward().accept();
  p.content = makeContent(*t);
  auto* next = new RewardOverlayBase(std::move(p), this);
  if (frame_) {
    // The entry of the replaced widget is ours to delete.
    delete layout()->replaceWidget(frame_, next);
    // Deferred, so that a button of the old frame that is still handling an event is not destroyed
    // beneath it.
    frame_->deleteLater();
  } else {
    layout()->addWidget(next);
  }
  frame_ = next;
  adjustSize();
}

void closeRewardOverlay(QWidget* view) {
  // A view outside a dialog has no route, and then nothing happens.
  ui::ZorvaDialogRoute* route = ui::ZorvaDialogRoute::of(view);
  if (route && !route->isPopped()) route->pop();
}

QCoro::Task<> showRewardOverlay(QWidget* context, std::function<QWidget*(QWidget*)> build) {
  DialogRouteOptions o;
  o.barrierDismissible = false;
  QColor backdrop = colorsOf(context).black;
  backdrop.setAlphaF(RewardOverlayBase::kBackdropOpacity);
  o.barrierColor = backdrop;
  o.useRootNavigator = true;
  // `build` can be captured by reference because it is a by-value parameter: it lives in the
  // coroutine frame until the wait below is over.
  ui::ZorvaDialogRoute* route =
      openDialogRoute(routeHostFor(context, true), [&](ui::ZorvaDialogRoute* r) { return build(r); }, o);
  co_await routeResult(route->result());
}

}  // namespace zorva
