#pragma once
// The sign-out confirmation sheet. Confirming swaps the buttons for progress
// (so a second confirmation cannot be given) and signs out; Enter on the
// confirm button closes the sheet without signing out.
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;

struct LogoutSheetActions {
  std::function<void()> onClose;
  std::function<void()> onSignedOut;
};

class LogoutBottomSheet : public ConsumerWidget {
 public:
  LogoutBottomSheet(ProviderContainer& container, LogoutSheetActions actions, QWidget* parent = nullptr);
  bool isLoggingOut() const { return loggingOut_; }
  QeltButton* confirmButton() const { return confirm_; }
  QCoro::Task<> confirm();

 protected:
  void build() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  static QCoro::Task<> runConfirm(QPointer<LogoutBottomSheet> self, ProviderContainer* container,
                                  std::function<void()> onSignedOut);
  LogoutSheetActions actions_;
  bool loggingOut_ = false;
  QWidget* confirmation_;
  QWidget* progress_;
  QeltButton* confirm_;
};

}  // namespace zorva
