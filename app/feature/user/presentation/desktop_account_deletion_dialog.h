/*
 * Declares the deletion dialog and the function that opens it. The public methods are the same
 * steps that the dialog's own buttons and rows take, so the flow can also be driven from code, and
 * the getters show the state that each surface is built from.
 */
#pragma once
// Account deletion in one desktop dialog: reason, confirmation of the
// consequences, the e-mailed code, then a loading stage while the deletion
// runs, during which nothing closes the dialog.
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/user/data/user_requests.h"
#include "platform/enum/enum_meta.h"

class QPlainTextEdit;
class QVBoxLayout;

namespace zorva {

class ProviderContainer;
namespace ui {
class ZorvaPinCode;
}

// Listed in the order of the flow.
ZORVA_ENUM(AccountDeletionStage, reason, confirmation, verification, loading)

class DesktopAccountDeletionDialog : public QWidget {
 public:
  explicit DesktopAccountDeletionDialog(ProviderContainer& container, QWidget* parent = nullptr);
  AccountDeletionStage stage() const { return stage_; }
  std::optional<AccountDeletionReason> selectedReason() const { return selected_; }
  QString reasonText() const { return reasonText_; }
  bool confirmed() const { return confirmed_; }
  bool sendingCode() const { return sendingCode_; }
  QString codeEntry() const;

  void selectReason(AccountDeletionReason reason);
  void setReasonText(const QString& text);
  void showConfirmation(std::optional<AccountDeletionReason> reason = std::nullopt);
  void setConfirmed(bool value);
  void goBack();
  void close();
  QCoro::Task<> sendVerificationCode();
  QCoro::Task<> verifyCode(QString code);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // Static, so that the coroutine keeps a QPointer it can test after a wait, where a member
  // coroutine would keep a bare this.
  static QCoro::Task<> runSend(QPointer<DesktopAccountDeletionDialog> self);
  static QCoro::Task<> runVerify(QPointer<DesktopAccountDeletionDialog> self, QString code);
  static QCoro::Task<bool> runResend(QPointer<DesktopAccountDeletionDialog> self);
  void rebuild();
  QWidget* buildReason();
  QWidget* buildConfirmation();
  QWidget* buildVerification();
  QWidget* buildLoading();
  ProviderContainer& container_;
  QVBoxLayout* column_;
  // The current stage's widget, replaced by rebuild().
  QPointer<QWidget> surface_;
  AccountDeletionStage stage_ = AccountDeletionStage::reason;
  // Empty until a reason is picked or skipped.
  std::optional<AccountDeletionReason> selected_;
  // Emptied when selectReason() picks anything but "other".
  QString reasonText_;
  bool confirmed_ = false;
  bool sendingCode_ = false;
  // Null outside the verification stage.
  QPointer<ui::ZorvaPinCode> pin_;
};

// Completes when the dialog has closed.
QCoro::Task<> showDesktopAccountDeletionDialog(QWidget* context, ProviderContainer& container);

}  // namespace zorva
