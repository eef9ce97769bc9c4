#include "feature/user/presentation/logout_bottom_sheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/form/main_enter_key.h"
#include "component/lottie/lottie_animation.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

LogoutBottomSheet::LogoutBottomSheet(ProviderContainer& container, LogoutSheetActions actions,
                                     QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName("logout_sheet");
  const auto t = container.read(translationsProvider);
  const auto& lo = t->pages().dialog().logout();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 24, 16, 24);
  confirmation_ = new QWidget();
  auto* col = new QVBoxLayout(confirmation_);
  col->setSpacing(12);
  auto* title = new QLabel(lo.title());
  title->setFont(textOf(this).heading2.font());
  col->addWidget(title);
  auto* desc = new QLabel(lo.description());
  desc->setFont(textOf(this).body.font());
  col->addWidget(desc);
  QeltButtonParams cp;
  cp.text = lo.confirm();
  cp.size = ButtonSize::large;
  cp.onPressed = [this] { confirm(); };
  confirm_ = new QeltButton(cp);
  confirm_->setObjectName("logout_sheet.confirm");
  confirm_->setAccessibleName(cp.text);
  confirm_->setFocusPolicy(Qt::StrongFocus);
  confirm_->installEventFilter(this);
  col->addWidget(confirm_);
  QeltButtonParams xp;
  xp.text = lo.cancel();
  xp.size = ButtonSize::large;
  xp.type = ButtonType::outline;
  xp.onPressed = [this] {
    if (actions_.onClose) actions_.onClose();
  };
  auto* cancel = new QeltButton(xp);
  cancel->setObjectName("logout_sheet.cancel");
  cancel->setAccessibleName(xp.text);
  col->addWidget(cancel);
  layout->addWidget(confirmation_);
  progress_ = new QWidget();
  auto* pc = new QVBoxLayout(progress_);
  LottieAnimationParams lp;
  lp.assetPath = assets::animation::loading.path;
  lp.width = lp.height = 120;
  auto* anim = new LottieAnimation(lp);
  pc->addWidget(anim, 0, Qt::AlignHCenter);
  auto* loading = new QLabel(lo.loading());
  loading->setObjectName("logout_sheet.loading");
  loading->setAlignment(Qt::AlignCenter);
  pc->addWidget(loading);
  layout->addWidget(progress_);
  progress_->hide();
  QTimer::singleShot(0, confirm_, [b = QPointer<QWidget>(confirm_)] {
    if (b) b->setFocus(Qt::OtherFocusReason);
  });
  requestBuild();
}

void LogoutBottomSheet::build() {
  (void)watch(translationsProvider);
  confirmation_->setVisible(!loggingOut_);
  progress_->setVisible(loggingOut_);
}

bool LogoutBottomSheet::eventFilter(QObject* o, QEvent* e) {
  // Enter on the confirm button closes the sheet, as Cancel does.
  if (o == confirm_ && e->type() == QEvent::KeyPress && MainEnterKey::isMainEnter(e)) {
    if (actions_.onClose) actions_.onClose();
    return true;
  }
  return false;
}

QCoro::Task<> LogoutBottomSheet::confirm() {
  return runConfirm(QPointer<LogoutBottomSheet>(this), &container(), actions_.onSignedOut);
}

QCoro::Task<> LogoutBottomSheet::runConfirm(QPointer<LogoutBottomSheet> self, ProviderContainer* container,
                                            std::function<void()> onSignedOut) {
  if (!self || self->loggingOut_) co_return;
  // The navigation is taken first: it still works once the sheet has gone.
  self->loggingOut_ = true;
  self->build();
  const bool signedOut = co_await container->read(signUpControllerProvider.notifier())->logout();
  if (signedOut) {
    if (onSignedOut) onSignedOut();
    co_return;
  }
  if (!self) co_return;
  self->loggingOut_ = false;
  self->build();
}

}  // namespace zorva
