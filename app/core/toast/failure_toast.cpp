/*
 * Hands a failure's translated message to the installed presenter, or to the log when none is set.
 */
#include "core/toast/failure_toast.h"

#include "core/logger/logger.h"

namespace zorva {
namespace {
// Created on first use, so a presenter can be installed during static initialisation.
ToastPresenter& presenter() {
  static ToastPresenter p;
  return p;
}
}  // namespace

void setToastPresenter(ToastPresenter p) { presenter() = std::move(p); }

void showFailureToast(const Failure& failure, const Translations& translations) {
  const QString text = failure.present(translations);
  if (presenter()) {
    presenter()("error", text);
  } else {
    static const Logger log("Toast");
    log.info("toast: " + text);
  }
}

}  // namespace zorva
