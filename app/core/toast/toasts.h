#pragma once

// Toasts without a view context. The window's toast layer installs the
// presenter; until then (and in tests without one) a toast is only logged.
// A minimal stand-in for the foundation's toast service.

#include <QString>
#include <functional>

namespace zorva {

class Failure;
class Translations;

enum class ToastKind { success, error, warning, info };
using ToastPresenter = std::function<void(ToastKind kind, const QString& text)>;

// Returns the presenter it replaces.
ToastPresenter setToastPresenter(ToastPresenter presenter);

void showSuccessToastNoContext(const QString& text);
void showErrorToastNoContext(const QString& text);
void showWarningToastNoContext(const QString& text);
void showInfoToastNoContext(const QString& text);
// The custom message, or else the failure's own, as an error toast.
void showFailureToast(const Failure& failure, const Translations& t, const QString& customMessage = {});

}  // namespace zorva
