/*
 * Three independent widgets, joined only by callbacks and constructor arguments, so no page holds
 * a pointer to the next. The reason page hands an AccountDeletionFlowData to its onNext, the
 * confirmation page takes an optional one and passes an optional one to onCodeSent, and the code
 * page receives reason and text as separate values and has onDeleted for the end. The asynchronous
 * work is declared as static coroutines that get their page as a QPointer, since a page can be
 * destroyed while they are suspended.
 */
#pragma once
// Account deletion in three narrow pages: the reason, the confirmation of the
// consequences, and the e-mailed code. The reason and its text travel with
// the navigation.
#include <QPointer>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/user/data/user_requests.h"
#include "platform/state/consumer_widget.h"

class QPlainTextEdit;
class QVBoxLayout;

namespace zorva {

class QeltButton;
class EmailValidateForm;

struct AccountDeletionFlowData {
  std::optional<AccountDeletionReason> reason;
  std::optional<QString> reasonText;
  // Compares member by member: an absent text equals only another absent text, not an empty
  // string.
  bool operator==(const AccountDeletionFlowData&) const = default;
};

class AccountDeletionReasonPage : public QWidget {
 public:
  AccountDeletionReasonPage(ProviderContainer& container, std::function<void(AccountDeletionFlowData)> onNext,
                            QWidget* parent = nullptr);
  std::optional<AccountDeletionReason> selectedReason() const { return selected_; }
  QPlainTextEdit* reasonField() const { return field_; }
  void selectReason(AccountDeletionReason reason);
  void goNext();
  void skip();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void sync();
  void fitReasonField();
  std::function<void(AccountDeletionFlowData)> onNext_;
  std::optional<AccountDeletionReason> selected_;
  QPlainTextEdit* field_;
  QeltButton* next_;
  QList<QWidget*> rows_;
};

class AccountDeletionConfirmPage : public QWidget {
 public:
  // The whole flow data may be absent, on top of its two optional members; onCodeSent takes the
  // same type, so that absence can be passed on.
  AccountDeletionConfirmPage(ProviderContainer& container, std::optional<AccountDeletionFlowData> flowData,
                             std::function<void(std::optional<AccountDeletionFlowData>)> onCodeSent,
                             QWidget* parent = nullptr);
  bool confirmed() const { return confirmed_; }
  void setConfirmed(bool value);
  QCoro::Task<> submit();

 private:
  // The QPointer turns null when the page is deleted, so test it after every co_await before
  // touching a member.
  static QCoro::Task<> runSubmit(QPointer<AccountDeletionConfirmPage> self);
  void sync();
  ProviderContainer& container_;
  std::optional<AccountDeletionFlowData> flow_;
  std::function<void(std::optional<AccountDeletionFlowData>)> onCodeSent_;
  bool confirmed_ = false;
  bool submitting_ = false;
  QeltButton* submit_;
  QWidget* check_;
};

class AccountDeletionVerificationPage : public ConsumerWidget {
 public:
  AccountDeletionVerificationPage(ProviderContainer& container, std::optional<AccountDeletionReason> reason,
                                  std::optional<QString> reasonText, std::function<void()> onDeleted,
                                  QWidget* parent = nullptr);
  QCoro::Task<> onPinCodeCompleted(QString code);

 protected:
  void build() override;

 private:
  // Reason, text, callback and code are copied into the coroutine frame and outlive the page. The
  // container is a raw pointer and must outlive the task.
  static QCoro::Task<> runDelete(QPointer<AccountDeletionVerificationPage> self, ProviderContainer* container,
                                 std::optional<AccountDeletionReason> reason, std::optional<QString> text,
                                 std::function<void()> onDeleted, QString code);
  std::optional<AccountDeletionReason> reason_;
  std::optional<QString> reasonText_;
  std::function<void()> onDeleted_;
  QVBoxLayout* column_;
  QPointer<EmailValidateForm> form_;
  QString shownEmail_;
  bool built_ = false;
};

}  // namespace zorva
