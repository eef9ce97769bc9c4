#pragma once
// The desktop dialogs of the account area: shown on the root navigator over a
// black barrier at 30 %, focus kept inside, and refusing every way of closing
// (Escape, the barrier) while their request runs.
#include <QVariant>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/localization/toolkit_labels.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

inline constexpr QRgb kAccountBarrierColor = 0x4D000000;

struct AccountDialogOptions {
  // A click on the barrier closes the dialog (when not busy).
  bool barrierCloses = false;
  // Escape closes the dialog (when not busy).
  bool escapeCloses = true;
  // While true, nothing but the dialog itself closes it.
  std::function<bool()> isBusy;
  // The least room between the dialog and the window's edges.
  int inset = 24;
};

ui::ZorvaDialogRoute* openAccountDialog(QWidget* context, const RouteContentBuilder& build,
                                        AccountDialogOptions options);

// Completes with the value the dialog was popped with (invalid when none).
QCoro::Task<QVariant> showAccountDialog(QWidget* context, RouteContentBuilder build, AccountDialogOptions options);

}  // namespace zorva
