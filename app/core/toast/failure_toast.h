#pragma once

// Minimal: the failure toast of the foundation. Until the toast host exists
// the message goes to a replaceable presenter (tests record it); with none set
// it is only logged.

#include <QString>
#include <functional>

#include "core/error/failure.h"

namespace zorva {

// kind: "error", "success" or "warning".
using ToastPresenter = std::function<void(const QString& kind, const QString& text)>;
void setToastPresenter(ToastPresenter presenter);

// Shows the failure's localized message as an error toast.
void showFailureToast(const Failure& failure, const Translations& translations);

}  // namespace zorva
