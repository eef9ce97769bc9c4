#pragma once
// The sign-in and sign-up page: one page state (the e-mail text, the
// "submitted" flag) drawn in two layouts, chosen at every build and every
// send from the window width (960). It sends and verifies through the
// sign-up controller, follows its state (the narrow "Verifying…" sheet,
// navigation after a verification) and starts the post-login work.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <optional>

#include "feature/sign_up/presentation/sign_up_state.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class AppText;
class DesktopLoadingOverlay;
class DesktopSignUpView;
class EmailFormField;
class EmailValidateForm;
class LoadingOverlay;
class QeltButton;
class QeltIconButton;
class Router;
class TextController;

class SignUp : public ConsumerWidget {
 public:
  SignUp(ProviderContainer& container, Router& router, std::optional<QString> referralCode,
         QWidget* parent = nullptr, Clock& clock = Clock::system());
  ~SignUp() override;

  bool usesDesktopLayout() const;
  bool hasSubmitted() const { return hasSubmitted_; }
  TextController* emailController() const { return email_; }

  // Whichever layout is shown.
  DesktopSignUpView* desktopView() const { return desktop_; }
  EmailFormField* narrowEmailField() const { return narrowEmail_; }
  QeltButton* nextButton() const { return next_; }
  QeltIconButton* backButton() const { return back_; }
  EmailValidateForm* codeForm() const { return codeForm_; }
  LoadingOverlay* narrowOverlay() const { return narrowOverlay_; }
  DesktopLoadingOverlay* desktopOverlay() const { return desktopOverlay_; }

  void handleSendEmail();
  void onPinCodeCompleted(const QString& code);
  void closeSignIn();

 protected:
  void build() override;
  void mousePressEvent(QMouseEvent*) override;
  // The window may change size, or the page may reach its window, after a
  // build: the layout is chosen again.
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void buildDesktop(const SignUpState& s);
  void buildNarrow(const SignUpState& s);
  void clearLayout();
  void buildNarrowStep(const SignUpState& s);
  void stateChanged(const SignUpState& next);
  void afterVerification(bool isNewUser);
  static QCoro::Task<> refreshConnectionAfterLogin(ContainerHandle container);

  Router* router_;
  std::optional<QString> referralCode_;
  Clock* clock_;
  TextController* email_;
  bool hasSubmitted_ = false;
  std::optional<bool> builtDesktop_;
  std::optional<SignUpStage> narrowStage_;
  QWidget* content_ = nullptr;
  DesktopLoadingOverlay* desktopOverlay_ = nullptr;
  DesktopSignUpView* desktop_ = nullptr;
  LoadingOverlay* narrowOverlay_ = nullptr;
  QeltIconButton* back_ = nullptr;
  QWidget* narrowBody_ = nullptr;
  QWidget* narrowStep_ = nullptr;
  AppText* narrowTitle_ = nullptr;
  AppText* narrowDescription_ = nullptr;
  EmailFormField* narrowEmail_ = nullptr;
  QeltButton* next_ = nullptr;
  EmailValidateForm* codeForm_ = nullptr;
  // The values the state listeners compare.
  SignUpState last_;
  bool verifyingSheetOpen_ = false;
};

}  // namespace zorva
