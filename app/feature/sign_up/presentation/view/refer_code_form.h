/*
 * A form widget that holds its own progress in three flags and its controls as plain pointers,
 * with read access for callers. The code is submitted through a static coroutine that receives
 * what it needs as arguments.
 */
#pragma once
// The invite-code page a new account sees once, right after its first
// sign-in: redeem a six-character code or skip; either way it replaces itself
// with the welcome page.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <optional>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class AppText;
class LoadingOverlay;
class QeltButton;
class QeltIconButton;
class ReferCodeFormField;
class Router;
class TextController;

class ReferCodeForm : public ConsumerWidget {
 public:
  ReferCodeForm(ProviderContainer& container, Router& router, std::optional<QString> referralCode, bool isNewUser,
                QWidget* parent = nullptr, Clock& clock = Clock::system());

  bool isComplete() const { return complete_; }
  bool isSubmitting() const { return submitting_; }
  TextController* codeController() const { return code_; }
  ReferCodeFormField* field() const { return field_; }
  QeltButton* continueButton() const { return continue_; }
  QeltButton* skipButton() const { return skip_; }
  QeltIconButton* closeButton() const { return close_; }

  void handleSubmitReferCode();

 protected:
  void build() override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  void openSuccess();
  // Static, with the page passed as a QPointer: a coroutine can resume after the widget is
  // destroyed, and self then reads null where a captured this would dangle. The code is taken by
  // value, so it lives in the coroutine frame across suspensions.
  static QCoro::Task<> submit(QPointer<ReferCodeForm> self, ProviderContainer* container, QString code);

  Router* router_;
  bool isNewUser_;
  TextController* code_;
  bool submitting_ = false;
  bool submitted_ = false;
  bool complete_ = false;
  // These start as null, so the accessors above return null until the controls are made.
  LoadingOverlay* overlay_ = nullptr;
  QeltIconButton* close_ = nullptr;
  AppText* title_ = nullptr;
  AppText* hint_ = nullptr;
  ReferCodeFormField* field_ = nullptr;
  QeltButton* continue_ = nullptr;
  QeltButton* skip_ = nullptr;
};

}  // namespace zorva
