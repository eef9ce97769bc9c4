#pragma once
// The application's shared dialogs: the two-button confirmation, the question
// whether to discard unsaved changes, and the blocking loading card that its
// caller closes by popping the navigator it was shown on.
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zorva {

class ProviderContainer;

// True when confirmed, false when cancelled, none when the barrier (or
// Escape) dismissed it. Opens on the root navigator.
QCoro::Task<std::optional<bool>> showQeltDialog(QWidget* context, ProviderContainer& container,
                                                const QString& message, const QString& title,
                                                std::optional<QString> confirmText = std::nullopt);

// True to leave; a dismissal counts as staying.
QCoro::Task<bool> showConfirmLeaveDialog(QWidget* context, ProviderContainer& container);

// Opens on the nearest navigator; a tap outside does nothing. Completes when
// the dialog is closed. An empty message shows the localized loading text.
QCoro::Task<> showLoadingDialog(QWidget* context, ProviderContainer& container, const QString& message);

}  // namespace zorva
