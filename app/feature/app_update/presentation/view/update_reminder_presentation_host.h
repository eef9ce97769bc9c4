#pragma once
// Shows the update reminder's sheets and toasts around the routed
// application: each sheet revision once, one sheet at a time, the newest
// waiting prompt first; starts the reminder after the first frame.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "feature/app_update/presentation/update_reminder_state.h"
#include "feature/app_update/presentation/view/update_bottom_sheet.h"
#include "platform/stream/subscription.h"

namespace zorva {

namespace ui {
class ZorvaDialogRoute;
}

class ProviderContainer;

class UpdateReminderPresentationHost : public QWidget {
  Q_OBJECT

 public:
  using SheetOpener = std::function<ui::ZorvaDialogRoute*(QWidget*, ProviderContainer&, UpdateSheetRequest,
                                                          UpdateBottomSheetActions)>;

  UpdateReminderPresentationHost(ProviderContainer& container, QWidget* child, QWidget* parent = nullptr);
  ~UpdateReminderPresentationHost() override;

  bool isSheetShowing() const { return showing_; }
  ui::ZorvaDialogRoute* openSheet() const;
  const std::optional<UpdateSheetRequest>& pendingPrompt() const { return pending_; }
  // How a sheet opens (openUpdateBottomSheet unless replaced).
  void setSheetOpener(SheetOpener open) { open_ = std::move(open); }

 private:
  void onStateChanged(const UpdateReminderState& next);
  void showPendingSheet();
  void showToast(UpdateToast toast);

  ProviderContainer* container_;
  SheetOpener open_ = openUpdateBottomSheet;
  bool showing_ = false;
  int lastSheetRevision_ = 0;
  int lastToastRevision_ = 0;
  std::optional<UpdateSheetRequest> pending_;
  QPointer<ui::ZorvaDialogRoute> route_;
  Subscription sub_;
};

}  // namespace zorva
