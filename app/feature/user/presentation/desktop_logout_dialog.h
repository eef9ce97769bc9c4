#pragma once
// The desktop sign-out dialog: a confirmation, then "Logging out..." while
// the sign-out runs. Only a successful sign-out closes it (with true); a
// failed one brings the confirmation back. Cancel and the close button give
// false. Nothing else closes it: not the barrier, not Escape, and nothing at
// all while the sign-out runs.
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "components/modal/zorva_modal.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class DesktopLogoutDialog : public ConsumerWidget {
 public:
  static constexpr int kInset = 24;
  static constexpr double kConfirmationHeight = 268;
  static constexpr QSize kProgressSize{400, 240};

  explicit DesktopLogoutDialog(ProviderContainer& container, QWidget* parent = nullptr);

  bool isLoggingOut() const { return loggingOut_; }
  // The confirm action: one sign-out at a time however often it is pressed.
  QCoro::Task<> logout();
  // Cancel and the close button; refused while signing out.
  void cancel();
  ui::ZorvaModal* confirmation() const { return confirmation_; }
  QWidget* progress() const { return progress_; }

 protected:
  void build() override;

 private:
  static QCoro::Task<> runLogout(QPointer<DesktopLogoutDialog> dialog);
  void close(bool result);
  // Back and every other request to close the route are refused meanwhile.
  void blockClosing(bool blocked);

  bool loggingOut_ = false;
  QString shownKey_;
  QPointer<ui::ZorvaModal> confirmation_;
  QPointer<QWidget> progress_;
};

// Shows the dialog on the root navigator over a black 30 % barrier; true once
// the user is signed out, false when the confirmation was cancelled or closed.
QCoro::Task<bool> showDesktopLogoutDialog(QWidget* context);

}  // namespace zorva
