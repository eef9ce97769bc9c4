#pragma once
// The application's toasts: short messages at the top centre of the window,
// above every screen, through the toast layer that the root view installs.
// The no-context flavours serve controllers and services; the others take the
// caller's view context. When no toast layer is installed (yet or any more)
// a toast is dropped silently.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/toast/toast_card.h"
#include "platform/ui/toast_layer.h"

class QWidget;

namespace zorva {

class Failure;
class Translations;
class QeltProgressToastController;

void showErrorToastNoContext(const QString& message);
void showWarningToastNoContext(const QString& message);
void showInfoToastNoContext(const QString& message);
void showSuccessToastNoContext(const QString& message);

// `bottomNav` is accepted from screens with bottom tabs; the toast looks the same.
void showErrorToast(const QString& message, QWidget* context, bool bottomNav = false);
void showWarningToast(const QString& message, QWidget* context);
void showInfoToast(const QString& message, QWidget* context);
void showSuccessToast(const QString& message, QWidget* context, bool bottomNav = false);

// An error toast with `customMessage` when one is given (an empty one too),
// else the failure's own text.
void showFailureToast(const Failure& failure, const Translations& t,
                      const std::optional<QString>& customMessage = std::nullopt);

// A toast that stays until dismissed, showing labelBuilder(percent).
std::shared_ptr<QeltProgressToastController> showProgressToast(QWidget* context,
                                                               std::function<QString(int percent)> labelBuilder,
                                                               double progress);

// Shows a card through the current layer; a layer that is missing or fails
// gives a detached handle and shows nothing.
ToastItemHandle showToastSafely(const ToastCardBuilder& builder, Qt::Alignment alignment,
                                std::optional<Milliseconds> autoClose);

}  // namespace zorva
