#pragma once
// The account page of the narrow layout: avatar with a camera button, name,
// membership badge, account information with a maskable e-mail address, and
// the way into account deletion.
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/util/throttler.h"
#include "platform/state/consumer_widget.h"

class QVBoxLayout;

namespace zorva {

struct UserCenterActions {
  std::function<void()> onBack;
  std::function<void()> onEditName;
  std::function<void()> onDeleteAccount;
  std::function<void()> onMembership;
  std::function<void(QString path)> onEditAvatar;
};

class UserCenterPage : public ConsumerWidget {
 public:
  UserCenterPage(ProviderContainer& container, UserCenterActions actions, QWidget* parent = nullptr);
  // "loading", "error" or "data".
  QString bodyCase() const { return bodyCase_; }
  bool emailMasked() const { return masked_; }
  void toggleMask();
  QCoro::Task<> pickImage();

 protected:
  void build() override;

 private:
  static QCoro::Task<> runPick(QPointer<UserCenterPage> self);
  UserCenterActions actions_;
  Clock* clock_;
  // One tap per 500 ms for each button; held by the page, so a rebuild (the
  // eye re-masks, the user changes) does not let a quick second tap through.
  Throttler cameraTaps_, eyeTaps_, editTaps_, retryTaps_;
  QVBoxLayout* column_;
  QPointer<QWidget> body_;
  QString bodyCase_;
  bool masked_ = true;
};

}  // namespace zorva
