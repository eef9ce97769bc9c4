/*
 * Wraps a kind and a text in a card builder and hands it to whichever toast layer is current at
 * that moment. The plain and the context flavours meet in showQeltToast, but the latter first
 * probe the caller's theme, outside the catch in showToastSafely, so a failure there reaches the
 * caller. The progress toast takes the same road without an auto-close or late check, and its
 * controller exists before the card and is attached to the handle afterwards.
 */
#include "core/toast/toasts.h"


#include "core/error/failure.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/qelt_progress_toast_controller.h"

namespace zorva {
namespace {

constexpr Qt::Alignment kToastAlignment = Qt::AlignTop | Qt::AlignHCenter;
constexpr Milliseconds kAutoClose{2000};
// Has to stay longer than kAutoClose: at 4000 against 2000 ms the check normally finds the toast
// gone, while a shorter time would cut toasts off early.
constexpr Milliseconds kLateCheck{4000};

// The builder holds its own copies of kind and text, so it does not depend on the caller's string.
ToastCardBuilder cardOf(ToastKind kind, const QString& message) {
  return [kind, message](QWidget* context) -> QWidget* { return new ToastCard(kind, message, context); };
}

// The context flavours need the application's tokens where they are called.
void requireTokens(const QWidget* context) {
  // The results are dropped; the calls matter only because they fail when a token is missing.
  colorsOf(context);
  spacingOf(context);
  textOf(context);
}

void showQeltToast(ToastKind kind, const QString& message) {
  const ToastItemHandle item = showToastSafely(cardOf(kind, message), kToastAlignment, kAutoClose);
  ToastLayer* layer = ToastLayer::current();
  if (item.detached() || !layer) return;
  // Should the auto-close not take it away, this does.
  const qint64 id = item.id;
  // Only the id is kept: once the auto-close has removed the toast, find yields nothing and the
  // timer ends without effect.
  layer->schedule(kLateCheck, [layer, id] {
    if (layer->find(id)) layer->dismiss(id, true);
  });
}

}  // namespace

ToastItemHandle showToastSafely(const ToastCardBuilder& builder, Qt::Alignment alignment,
                                std::optional<Milliseconds> autoClose) {
  ToastLayer* layer = ToastLayer::current();
  try {
    if (layer) return layer->show(builder, alignment, autoClose);
  } catch (...) {
    // A toast never fails its caller.
  }
  // Reached without a layer and also after a throw from show.
  return ToastItemHandle{0, alignment, autoClose};
}

void showErrorToastNoContext(const QString& message) { showQeltToast(ToastKind::error, message); }
void showWarningToastNoContext(const QString& message) { showQeltToast(ToastKind::warning, message); }
void showInfoToastNoContext(const QString& message) { showQeltToast(ToastKind::info, message); }
void showSuccessToastNoContext(const QString& message) { showQeltToast(ToastKind::success, message); }

void showErrorToast(const QString& message, QWidget* context, bool) {
  requireTokens(context);
  showQeltToast(ToastKind::error, message);
}
void showWarningToast(const QString& message, QWidget* context) {
  requireTokens(context);
  showQeltToast(ToastKind::warning, message);
}
void showInfoToast(const QString& message, QWidget* context) {
  requireTokens(context);
  showQeltToast(ToastKind::info, message);
}
void showSuccessToast(const QString& message, QWidget* context, bool) {
  requireTokens(context);
  showQeltToast(ToastKind::success, message);
}

void showFailureToast(const Failure& failure, const Translations& t, const std::optional<QString>& customMessage) {
  showErrorToastNoContext(customMessage ? *customMessage : failure.present(t));
}

std::shared_ptr<QeltProgressToastController> showProgressToast(QWidget* context,
                                                               std::function<QString(int)> labelBuilder,
                                                               double progress) {
  requireTokens(context);
  auto controller = std::make_shared<QeltProgressToastController>(
      ToastLayer::current(), ProgressToastVisualState{QeltProgressToastController::progressPercent(progress), {}},
      std::move(labelBuilder));
  // The builder holds the controller weakly, so it does not keep it alive; if the controller is
  // gone when the card is built, an empty widget takes its place.
  std::weak_ptr<QeltProgressToastController> weak = controller;
  controller->attach(showToastSafely(
      [weak](QWidget* cardContext) -> QWidget* {
        if (auto c = weak.lock()) return c->buildCard(cardContext);
        return new QWidget();
      },
      kToastAlignment, std::nullopt));
  return controller;
}

}  // namespace zorva
