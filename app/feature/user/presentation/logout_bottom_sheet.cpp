/*
 * Holds two alternative contents, a confirmation column and a progress column, with loggingOut_
 * choosing the one shown. Confirming sets that flag before the sign-out is awaited and clears it
 * if the sign-out fails, so the flag is also the guard against a second run. build() refreshes
 * texts and visibility, while heightForWidth() reports either the running animation's value or the
 * content's own height. Each animation step asks for new geometry, and each resize places the
 * content again.
 */
#include "feature/user/presentation/logout_bottom_sheet.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "component/button/qelt_button.h"
#include "component/form/main_enter_key.h"
#include "component/lottie/lottie_animation.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

const QMargins kPadding(16, 24, 16, 24);

// The parameters are read back, changed and set as a whole, so the size, type and handler given in
// the constructor survive a new text.
void setButtonText(QeltButton* b, const QString& text) {
  QeltButtonParams p = b->qeltParams();
  p.text = text;
  b->setParams(p);
  b->setAccessibleName(text);
}

}  // namespace

LogoutBottomSheet::LogoutBottomSheet(ProviderContainer& container, LogoutSheetActions actions,
                                     QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName("logout_sheet");
  confirmation_ = new QWidget(this);
  auto* col = new QVBoxLayout(confirmation_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  title_ = new QLabel();
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName("logout_sheet.title");
  title_->setWordWrap(true);
  title_->setFont(textOf(this).heading2.font());
  col->addWidget(title_);
  description_ = new QLabel();
  description_->setTextFormat(Qt::PlainText);
  description_->setObjectName("logout_sheet.description");
  description_->setWordWrap(true);
  description_->setFont(textOf(this).body.font());
  col->addWidget(description_);
  QeltButtonParams cp;
  cp.size = ButtonSize::large;
  cp.onPressed = [this] { startTask("logout_bottom_sheet: confirm", confirm()); };
  confirm_ = new QeltButton(cp);
  confirm_->setObjectName("logout_sheet.confirm");
  confirm_->setFocusPolicy(Qt::StrongFocus);
  // The filter sees key presses before the button does, which lets eventFilter() take Enter away
  // from it.
  confirm_->installEventFilter(this);
  col->addWidget(confirm_);
  QeltButtonParams xp;
  xp.size = ButtonSize::large;
  xp.type = ButtonType::outline;
  xp.onPressed = [this] {
    if (actions_.onClose) actions_.onClose();
  };
  cancel_ = new QeltButton(xp);
  cancel_->setObjectName("logout_sheet.cancel");
  col->addWidget(cancel_);

  progress_ = new QWidget(this);
  progress_->setObjectName("logout_sheet.progress");
  auto* pc = new QVBoxLayout(progress_);
  pc->setContentsMargins(0, 0, 0, 0);
  LottieAnimationParams lp;
  lp.assetPath = assets::animation::loading.path;
  lp.width = lp.height = 120;
  pc->addWidget(new LottieAnimation(lp), 0, Qt::AlignHCenter);
  loading_ = new QLabel();
  loading_->setTextFormat(Qt::PlainText);
  loading_->setObjectName("logout_sheet.loading");
  loading_->setAlignment(Qt::AlignCenter);
  loading_->setWordWrap(true);
  loading_->setFont(textOf(this).subtitle.font());
  pc->addWidget(loading_);
  // The sheet itself has no layout: both contents are plain children that placeContent() positions
  // by hand.
  progress_->hide();

  resize_ = new QVariantAnimation(this);
  resize_->setDuration(kResizeMs);
  resize_->setEasingCurve(ui::easeInOut());
  connect(resize_, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
  // The state has left Running by now, so heightForWidth() measures the content again. That
  // matters when a text or the width changed during the run and the end value no longer fits.
  connect(resize_, &QVariantAnimation::finished, this, [this] {
    updateGeometry();
    placeContent();
  });

  // Focus waits for the next event loop turn, so the code creating the sheet can finish first.
  // With confirm_ as context, the call is dropped if the button is destroyed earlier.
  QTimer::singleShot(0, confirm_, [b = QPointer<QWidget>(confirm_)] {
    if (b) b->setFocus(Qt::OtherFocusReason);
  });
  // Comes last because build() uses the widgets and resize_ created above.
  requestBuild();
}

// Runs repeatedly, also straight from setLoggingOut(), so it creates nothing and only rewrites
// texts and visibility.
void LogoutBottomSheet::build() {
  // The texts follow the locale while the sheet is open.
  const auto t = watch(translationsProvider);
  const auto& lo = t->pages().dialog().logout();
  title_->setText(lo.title());
  description_->setText(lo.description());
  setButtonText(confirm_, lo.confirm());
  setButtonText(cancel_, lo.cancel());
  loading_->setText(lo.loading());
  confirmation_->setVisible(!loggingOut_);
  progress_->setVisible(loggingOut_);
  updateGeometry();
  placeContent();
}

// Measures the shown content with its padding, ignoring any running animation. At w = 400 the
// layout gets 400 - 32 = 368, and 24 + 24 is added to its height.
int LogoutBottomSheet::contentHeight(int w) const {
  QWidget* c = shownContent();
  const int inner = std::max(0, w - kPadding.left() - kPadding.right());
  QLayout* l = c->layout();
  const int h = l->hasHeightForWidth() ? l->heightForWidth(inner) : l->sizeHint().height();
  return h + kPadding.top() + kPadding.bottom();
}

int LogoutBottomSheet::heightForWidth(int w) const {
  if (resize_->state() == QAbstractAnimation::Running) return resize_->currentValue().toInt();
  return contentHeight(w);
}

QSize LogoutBottomSheet::sizeHint() const {
  const int w = width() > 0 ? width() : 400;
  return {w, heightForWidth(w)};
}

QSize LogoutBottomSheet::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 400)}; }

// The start height is read before stop(), so a swap in mid-run goes on from the height currently
// reported. build() is called directly so that texts and visibility match the flag before the
// target is measured.
void LogoutBottomSheet::setLoggingOut(bool on) {
  if (loggingOut_ == on) return;
  const int w = width() > 0 ? width() : 400;
  const int from = heightForWidth(w);
  resize_->stop();
  loggingOut_ = on;
  build();
  const int to = contentHeight(w);
  if (!isVisible() || from == to || ui::ZorvaThemeHost::instance().disableAnimations()) return;
  resize_->setStartValue(from);
  resize_->setEndValue(to);
  resize_->start();
}

void LogoutBottomSheet::resizeEvent(QResizeEvent*) { placeContent(); }

void LogoutBottomSheet::placeContent() {
  // Bottom centre: while the sheet is shorter than its content, the top is cut.
  QWidget* c = shownContent();
  const int w = std::max(0, width() - kPadding.left() - kPadding.right());
  // contentHeight() includes the vertical padding, so it comes off again. A sheet 200 high with
  // content 220 high gives y = 200 - 24 - 220 = -44.
  const int h = contentHeight(width()) - kPadding.top() - kPadding.bottom();
  c->setGeometry(kPadding.left(), height() - kPadding.bottom() - h, w, h);
}

bool LogoutBottomSheet::eventFilter(QObject* o, QEvent* e) {
  // Enter on the confirm button closes the sheet, as Cancel does.
  if (o == confirm_ && e->type() == QEvent::KeyPress && MainEnterKey::isMainEnter(e)) {
    if (actions_.onClose) actions_.onClose();
    // Returning true keeps the button from also acting on the key.
    return true;
  }
  return false;
}

// The coroutine is static and gets copies, so it can finish after the sheet is destroyed.
QCoro::Task<> LogoutBottomSheet::confirm() {
  return runConfirm(QPointer<LogoutBottomSheet>(this), &container(), actions_.onSignedOut);
}

QCoro::Task<> LogoutBottomSheet::runConfirm(QPointer<LogoutBottomSheet> self, ProviderContainer* container,
                                            std::function<void()> onSignedOut) {
  // A second call during the wait ends here, as the flag is set before the first suspension.
  if (!self || self->loggingOut_) co_return;
  // The navigation is taken first: it still works once the sheet has gone.
  self->setLoggingOut(true);
  const bool signedOut = co_await container->read(signUpControllerProvider.notifier())->logout();
  if (signedOut) {
    // Runs even if the sheet has gone; one still open keeps showing progress.
    if (onSignedOut) onSignedOut();
    co_return;
  }
  if (!self) co_return;
  self->setLoggingOut(false);
}

}  // namespace zorva
