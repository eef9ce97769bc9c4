/*
 * Asks for confirmation, runs the sign-out and swaps the dialog's content between two views.
 * loggingOut_ picks the view: runLogout() sets it, calls build(), awaits the sign-up controller,
 * then clears it and either closes the route with true or builds the confirmation again. The flag
 * must change before build() is called, because build() returns early when neither the mode nor
 * the texts it compares have changed. Closing goes through the ZorvaDialogRoute found from the
 * widget, and showDesktopLogoutDialog() turns the route's result into a plain bool.
 */
#include "feature/user/presentation/desktop_logout_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

namespace {

constexpr double kTitleToText = 16;
constexpr int kProgressRadius = 24;
constexpr int kProgressTop = 69;
constexpr QSizeF kProgressPicture{88, 48};
constexpr int kProgressTextGap = 20;
constexpr int kProgressSide = 24;

// "Logging out...": a white card with the picture and one line of text.
class LogoutProgressView : public QWidget {
 public:
  explicit LogoutProgressView(const QString& text) : text_(text) {
    setObjectName("desktop_logout_progress");
    setFixedSize(DesktopLogoutDialog::kProgressSize);
    setAccessibleName(text);
    auto* picture =
        new SvgImage(assets::svg::desktopAccountDeletionLoading, kProgressPicture, std::nullopt, this);
    // The literal 88 is the width of kProgressPicture and has to change with it. In the 400 wide
    // card the picture starts at (400 - 88) / 2 = 156.
    picture->setGeometry(QRect(QPoint((width() - 88) / 2, kProgressTop), kProgressPicture.toSize()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kProgressRadius, kProgressRadius);
    p.fillPath(path, colorsOf(this).white);
    const auto style = textOf(this).title;
    p.setFont(style.font());
    p.setPen(colorsOf(this).textPrimary);
    // 69 + 48 + 20 puts the text at y = 137. The line is 400 - 2 * 24 = 352 wide, and a longer
    // text is elided to that.
    const int top = kProgressTop + static_cast<int>(kProgressPicture.height()) + kProgressTextGap;
    const QRect line(kProgressSide, top, width() - 2 * kProgressSide, static_cast<int>(style.lineHeight()));
    p.drawText(line, Qt::AlignCenter,
               QFontMetrics(style.font()).elidedText(text_, Qt::ElideRight, line.width()));
  }

 private:
  QString text_;
};

}  // namespace

DesktopLogoutDialog::DesktopLogoutDialog(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("desktop_logout_dialog");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kInset, kInset, kInset, kInset);
  requestBuild();
}

void DesktopLogoutDialog::build() {
  // Watching keeps the sign-up controller alive while the dialog is shown.
  watch(signUpControllerProvider);
  const auto t = watch(translationsProvider);
  const auto& texts = t->pages().dialog().logout();
  // The key joins the mode with two of the texts, so a rebuild that changes none of them keeps the
  // present widgets. Both watches stand above the early return and so are made on every run.
  const QString key = (loggingOut_ ? "progress:" : "confirm:") + texts.title() + texts.loading();
  if (key == shownKey_) return;
  shownKey_ = key;
  // A hidden widget takes no room in the layout, so the old view does not count in adjustSize()
  // below. Deletion is deferred because build() can run inside the confirm button's own onPressed,
  // and that button is among the widgets being replaced.
  for (QWidget* old : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  // The old widgets live until the event loop deletes them, so the QPointers would still point at
  // them if they were not cleared here.
  confirmation_ = nullptr;
  progress_ = nullptr;
  if (loggingOut_) {
    progress_ = new LogoutProgressView(texts.loading());
    layout()->addWidget(progress_);
    progress_->setFocus();
    // The two views differ in size: with the 24 margins the progress card asks for 448 by 288.
    adjustSize();
    return;
  }
  const auto& c = colorsOf(this);
  auto* text = new QLabel(texts.description());
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setFont(textOf(this).body.font());
  QPalette pal = text->palette();
  pal.setColor(QPalette::WindowText, c.textSecondary);
  text->setPalette(pal);
  text->setObjectName("desktop_logout.description");

  QeltButtonParams cp;
  cp.text = texts.cancel();
  cp.type = ButtonType::outline;
  cp.size = ButtonSize::large;
  cp.width = 88;
  cp.textStyle = textOf(this).title.withColor(c.textPrimary);
  cp.onPressed = [this] { cancel(); };
  auto* cancelButton = new QeltButton(cp);
  cancelButton->setObjectName("desktop_logout.cancel");
  cancelButton->setAccessibleName(cp.text);
  cancelButton->setFixedHeight(48);

  QeltButtonParams fp;
  fp.text = texts.confirm();
  fp.type = ButtonType::fulfill;
  fp.size = ButtonSize::large;
  fp.width = 90;
  fp.textStyle = textOf(this).title.withColor(c.textInverse);
  // The task starts at once, so the switch to the progress view happens within this press.
  fp.onPressed = [this] { startTask("desktop_logout_dialog: logout", logout()); };
  auto* confirm = new QeltButton(fp);
  confirm->setObjectName("desktop_logout.confirm");
  confirm->setAccessibleName(fp.text);
  confirm->setFixedHeight(48);

  ui::ZorvaModalParams mp;
  mp.title = texts.title();
  mp.content = text;
  mp.secondaryAction = cancelButton;
  mp.primaryAction = confirm;
  mp.onClose = [this] { cancel(); };
  mp.size = ui::ZorvaModalSize::small;
  mp.height = kConfirmationHeight;
  mp.titleSpacing = kTitleToText;
  confirmation_ = new ui::ZorvaModal(std::move(mp));
  confirmation_->setObjectName("desktop_logout_confirmation");
  layout()->addWidget(confirmation_);
  adjustSize();
}

void DesktopLogoutDialog::cancel() {
  if (loggingOut_) return;
  close(false);
}

void DesktopLogoutDialog::blockClosing(bool blocked) {
  if (auto* route = ui::ZorvaDialogRoute::of(this)) route->setClosingBlocked(blocked);
}

void DesktopLogoutDialog::close(bool result) {
  if (auto* route = ui::ZorvaDialogRoute::of(this)) route->pop(result);
}

// The work sits in a static coroutine that holds a QPointer, since the dialog may be destroyed
// during the await and a captured this would then dangle.
QCoro::Task<> DesktopLogoutDialog::logout() { return runLogout(QPointer<DesktopLogoutDialog>(this)); }

QCoro::Task<> DesktopLogoutDialog::runLogout(QPointer<DesktopLogoutDialog> dialog) {
  // A second press finds loggingOut_ set and ends here, before it can reach the controller.
  if (!dialog || dialog->loggingOut_) co_return;
  dialog->loggingOut_ = true;
  dialog->blockClosing(true);
  dialog->build();
  bool signedOut = false;
  try {
    auto controller = dialog->container().read(signUpControllerProvider.notifier());
    signedOut = co_await controller->logout();
  } catch (...) {
    // An exception leaves signedOut false, so it takes the same way back to the confirmation as a
    // sign-out that returns false.
    Logger("DesktopLogoutDialog").error("logout failed", std::current_exception());
  }
  // Closed meanwhile: the sign-out itself went on regardless.
  if (!dialog) co_return;
  // The flag is cleared and the route unblocked before either outcome: close(true) then meets an
  // unblocked route, and build() picks the confirmation.
  dialog->loggingOut_ = false;
  dialog->blockClosing(false);
  if (signedOut) {
    dialog->close(true);
    co_return;
  }
  dialog->build();
}

QCoro::Task<bool> showDesktopLogoutDialog(QWidget* context) {
  ProviderContainer* container = providerScopeOf(context);
  if (!container) {
    // With no container the dialog cannot be made, and the caller gets the same false as after a
    // cancel.
    Logger("DesktopLogoutDialog").error("no provider scope for the logout dialog");
    co_return false;
  }
  DialogRouteOptions options;
  options.barrierDismissible = false;
  options.barrierColor = QColor(0, 0, 0, 77);
  options.useRootNavigator = true;
  const auto result = co_await showDialogRoute<bool>(
      context, [container](ui::ZorvaDialogRoute*) -> QWidget* { return new DesktopLogoutDialog(*container); },
      options);
  // A route that ends without a value counts as not signed out.
  co_return result.value_or(false);
}

}  // namespace zorva
