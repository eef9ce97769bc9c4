/*
 * Drives one toast from progress to success to dismissal. Calls change the stored state, and
 * setState() then either edits the visible card or has the layer rebuild it through buildCard(),
 * which reads that state. Objects must be owned by a shared_ptr, since the success timer reaches
 * them through weak_from_this().
 */
#include "core/toast/qelt_progress_toast_controller.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/toast/toast_card.h"

namespace zorva {

QeltProgressToastController::QeltProgressToastController(ToastLayer* layer, ProgressToastVisualState initial,
                                                         std::function<QString(int)> labelBuilder)
    : layer_(layer), state_(std::move(initial)), labelBuilder_(std::move(labelBuilder)) {}

QeltProgressToastController::~QeltProgressToastController() = default;

int QeltProgressToastController::progressPercent(double progress) {
  // NaN would pass through clamp unchanged and has no defined rounding result. Otherwise 0.125
  // gives 12.5 and so 13, and 1.7 gives 100.
  if (std::isnan(progress)) progress = 0;
  return static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * 100.0));
}

QWidget* QeltProgressToastController::buildCard(const QWidget* context) const {
  ++builds_;
  if (state_.successText) return new ToastCard(ToastKind::success, *state_.successText, context);
  return new ToastCard(ToastKind::info, labelBuilder_ ? labelBuilder_(state_.percent) : QString(), context);
}

void QeltProgressToastController::setState(ProgressToastVisualState s) {
  // Taken before the state is overwritten: coming back from success needs a rebuild, because a
  // card's kind is fixed when it is built.
  const bool wasProgress = !state_.successText;
  state_ = std::move(s);
  if (!layer_) return;
  // A progress step only changes the text: it goes into the card on screen,
  // unless the card has to grow or shrink for it.
  auto* card = dynamic_cast<ToastCard*>(layer_->find(item_.id));
  if (wasProgress && !state_.successText && card && card->kind() == ToastKind::info && !layer_->isLeaving(item_.id)) {
    // Measured before the text changes, to compare with the height the new text needs.
    const int height = card->height();
    card->setMessage(labelBuilder_ ? labelBuilder_(state_.percent) : QString());
    if (card->heightForWidth(card->width()) == height) return;
  }
  layer_->rebuild(item_.id);
}

void QeltProgressToastController::update(double progress) {
  if (dismissed_) return;
  // Progress reported after showSuccess() calls off the pending dismissal and turns the toast back
  // into a progress card, even at 100 percent.
  timer_.cancel();
  const int percent = progressPercent(progress);
  if (state_.successText || state_.percent != percent) setState({percent, std::nullopt});
}

void QeltProgressToastController::showSuccess(const QString& successText) {
  if (dismissed_) return;
  setState({100, successText});
  timer_.cancel();
  Clock& clock = layer_ ? layer_->clock() : Clock::system();
  // A weak pointer keeps the timer from prolonging the controller's life; if the controller is
  // gone, the callback does nothing.
  std::weak_ptr<QeltProgressToastController> weak = weak_from_this();
  timer_ = clock.startTimer(Milliseconds(2000), [weak] {
    if (auto self = weak.lock()) self->dismiss();
  });
}

void QeltProgressToastController::dismiss() {
  if (dismissed_) return;
  // Set before the layer is called, so a call that comes back in here returns at once.
  dismissed_ = true;
  timer_.cancel();
  if (layer_ && layer_->find(item_.id)) layer_->dismiss(item_.id, false);
  // Once more after this frame, for a card that a rebuild brought back.
  QPointer<ToastLayer> layer = layer_;
  const qint64 id = item_.id;
  // The lambda holds the layer and id by value, not this, so it still works after the controller
  // is destroyed.
  QTimer::singleShot(0, [layer, id] {
    if (layer && layer->find(id)) layer->dismiss(id, false);
  });
}

}  // namespace zorva
