#include "core/toast/toasts.h"

#include "core/error/failure.h"
#include "core/logger/logger.h"

namespace zorva {
namespace {

ToastPresenter& presenter() {
  static ToastPresenter p;
  return p;
}

void show(ToastKind kind, const QString& text) {
  if (auto& p = presenter()) {
    p(kind, text);
    return;
  }
  static const Logger logger(QStringLiteral("Toast"));
  logger.info(text);
}

}  // namespace

ToastPresenter setToastPresenter(ToastPresenter p) { return std::exchange(presenter(), std::move(p)); }

void showSuccessToastNoContext(const QString& text) { show(ToastKind::success, text); }
void showErrorToastNoContext(const QString& text) { show(ToastKind::error, text); }
void showWarningToastNoContext(const QString& text) { show(ToastKind::warning, text); }
void showInfoToastNoContext(const QString& text) { show(ToastKind::info, text); }

void showFailureToast(const Failure& failure, const Translations& t, const QString& customMessage) {
  showErrorToastNoContext(customMessage.isEmpty() ? failure.present(t) : customMessage);
}

}  // namespace zorva
