#pragma once
// The update sheet: title, release notes (or the description), the main
// button and, for an optional prompt, "Remind me later" and "Skip this
// version". It follows the reminder's state (download progress) and the
// interface locale.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/app_update/presentation/update_reminder_state.h"
#include "platform/stream/subscription.h"

class QLabel;
class QVBoxLayout;

namespace zorva {

namespace ui {
class ZorvaDialogRoute;
}

class ProviderContainer;
class QeltButton;
class QeltTextButton;

struct UpdateBottomSheetActions {
  std::function<void()> primary;
  // Answer true when the prompt is settled; the sheet then closes.
  std::function<QCoro::Task<bool>()> remindLater;
  std::function<QCoro::Task<bool>()> skip;
};

class UpdateBottomSheet : public QWidget {
  Q_OBJECT

 public:
  UpdateBottomSheet(ProviderContainer& container, UpdateSheetRequest request, UpdateBottomSheetActions actions,
                    ui::ZorvaDialogRoute* route, QWidget* parent = nullptr);
  ~UpdateBottomSheet() override;

  const UpdateSheetRequest& request() const { return request_; }
  // Where the sheet reads the reminder's state (the controller's by default).
  void setStateSource(std::function<UpdateReminderState()> source) {
    stateSource_ = std::move(source);
    rebuild();
  }
  QeltButton* primaryButton() const { return primary_; }
  QeltButton* remindButton() const { return remind_; }
  QeltTextButton* skipButton() const { return skip_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // Escape is taken before the sheet's buttons or route see it.
  bool eventFilter(QObject* watched, QEvent* e) override;
  // The theme is found once the sheet sits in its route.
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  void runAndClose(const std::function<QCoro::Task<bool>()>& action);

  ProviderContainer* container_;
  UpdateSheetRequest request_;
  UpdateBottomSheetActions actions_;
  QPointer<ui::ZorvaDialogRoute> route_;
  QLabel* title_ = nullptr;
  QWidget* notes_ = nullptr;
  QVBoxLayout* notesLayout_ = nullptr;
  QeltButton* primary_ = nullptr;
  QeltButton* remind_ = nullptr;
  QeltTextButton* skip_ = nullptr;
  std::function<UpdateReminderState()> stateSource_;
  Subscription stateSub_;
  Subscription localeSub_;
};

// Opens the sheet on the root navigator: scroll-controlled, not draggable, no
// barrier tap; Escape closes it only when it is not mandatory.
ui::ZorvaDialogRoute* openUpdateBottomSheet(QWidget* context, ProviderContainer& container,
                                            UpdateSheetRequest request, UpdateBottomSheetActions actions);

}  // namespace zorva
