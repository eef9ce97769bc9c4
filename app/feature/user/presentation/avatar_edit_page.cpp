/*
 * Builds the black editor page once in its constructor and runs the save as a coroutine. The bar
 * and tool buttons act on one AvatarImageEditor through throttled callbacks, and the source path
 * is checked before the editor may load it. Saving takes the crop state from the editor, has it
 * written to a temporary file, uploads that file, and leaves the page only when the upload
 * succeeds. The coroutine holds the page and the spinner as QPointers, because either can
 * disappear while it waits.
 */
#include "feature/user/presentation/avatar_edit_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/button/haptic_tap.h"
#include "component/image/account_glyph.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_text_button.h"
#include "components/modal/zorva_dialog.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/crop_editor_helper.h"
#include "core/util/throttler.h"
#include "feature/user/presentation/avatar_file.h"
#include "feature/user/presentation/avatar_image_editor.h"
#include "feature/user/presentation/avatar_zoom.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "foundation/theme/zorva_button_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

namespace {

constexpr double kPageCropMargin = 38;

const Logger& pageLog() {
  static const Logger log(QStringLiteral("AvatarEdit"));
  return log;
}

// Hover and pressed colours are set to the normal ones, so the button looks the same in every
// state. The label doubles as the accessible name.
ui::ZorvaTextButton* barText(const QString& label, QColor color, std::function<void()> onPressed) {
  ui::ZorvaTextButtonParams p;
  p.label = label;
  // The theme's hover and press colours are dark: on black the label keeps its colour.
  p.foregroundColor = p.hoverForegroundColor = p.pressedForegroundColor = color;
  p.backgroundColor = p.hoverBackgroundColor = p.pressedBackgroundColor = QColor(Qt::transparent);
  p.onPressed = std::move(onPressed);
  auto* b = new ui::ZorvaTextButton(p);
  b->setAccessibleName(label);
  b->setMinimumWidth(60);
  return b;
}

// One tap per 500 ms; the page is built once, so each button keeps its own.
std::function<void()> editorTap(Clock& clock, std::function<void()> action) {
  // std::function needs a copyable callable, so the throttler sits in a shared_ptr and all copies
  // of the callback share one time window. The clock is given by reference and must outlive the
  // button.
  auto throttle = std::make_shared<Throttler>(Milliseconds(500), clock);
  return [throttle, action = std::move(action)] { throttle->call(action); };
}

}  // namespace

AvatarEditPage::AvatarEditPage(ProviderContainer& container, QString avatarPath, AvatarEditActions actions,
                               QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions)) {
  setObjectName("avatar_edit");
  // A plain QWidget does not paint its palette's Window colour by itself; without this the black
  // set below would not show.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  const auto t = container.read(translationsProvider);
  const auto& av = t->pages().profile().avatar();
  Clock& clock = *container.read(userViewsClockProvider);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 90);
  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(0, 0, 0, 0);
  auto* cancel = barText(av.cancel(), Qt::white, editorTap(clock, [this] {
                           if (actions_.onLeave) actions_.onLeave();
                         }));
  cancel->setObjectName("avatar_edit.cancel");
  {
    // As wide as its label plus 16 on each side, 60 at least.
    auto cp = cancel->params();
    // Starts from the theme's padding so that top and bottom stay as they are and only the sides
    // change.
    auto pad = ui::ZorvaTextButtonThemeData::of(cancel).padding;
    pad.left = pad.right = 16;
    cp.padding = pad;
    cancel->setParams(cp);
    // Measured after setParams so that the hint includes the new padding: a hint of 52 becomes 60,
    // one of 82 stays 82.
    cancel->setFixedWidth(std::max(60, cancel->sizeHint().width()));
  }
  bar->addWidget(cancel);
  auto* title = new QLabel(av.title());
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignCenter);
  title->setFont(textOf(this).title.font());
  QPalette tp = title->palette();
  tp.setColor(QPalette::WindowText, Qt::white);
  title->setPalette(tp);
  // The stretch gives the title all the room the two buttons leave, and it is centred within that
  // room.
  bar->addWidget(title, 1);
  auto* save = barText(av.done(), Qt::white, editorTap(clock, [this] {
                         // The task runs detached from the button, so it gets a QPointer instead
                         // of a bare `this`.
                         startTask("avatar_edit_page: runCrop", runCrop(QPointer<AvatarEditPage>(this)));
                       }));
  save->setObjectName("avatar_edit.save");
  bar->addWidget(save);
  auto* barBox = new QWidget();
  barBox->setFixedHeight(44);
  barBox->setLayout(bar);
  col->addWidget(barBox);

  AvatarImageEditorOptions eo;
  eo.cropMargin = kPageCropMargin;
  eo.maxScale = kAvatarMaxScale;
  eo.dimOutside = true;
  // `down` is true while the picture is being dragged, which lets the frame be drawn differently
  // during a drag.
  eo.painter = [](QPainter& p, const QRectF& r, bool down) { paintCropFrame(p, r, Qt::white, down); };
  editor_ = new AvatarImageEditor(eo);
  col->addWidget(editor_, 1);
  auto* tools = new QHBoxLayout();
  tools->setContentsMargins(16, 12, 16, 0);
  ui::ZorvaTextButtonParams rp;
  rp.child = new AccountGlyph(AccountGlyphKind::rotate, 24, Qt::white);
  // The haptic sits outside the throttle: every press is felt, but only one turn per window
  // reaches the editor. The editor itself also ignores a turn while another is running.
  rp.onPressed = [scope = &container, turn = editorTap(clock, [this] { editor_->rotate(-90); })] {
    HapticTap::play(scope, HapticFeedbackType::lightImpact);
    turn();
  };
  auto* rotate = new ui::ZorvaTextButton(rp);
  rotate->setObjectName("avatar_edit.rotate");
  tools->addWidget(rotate);
  tools->addStretch(1);
  auto* reset = barText(av.reset(), Qt::white, editorTap(clock, [this] { editor_->reset(); }));
  reset->setObjectName("avatar_edit.reset");
  tools->addWidget(reset);
  col->addLayout(tools);

  // Decided once, before anything is read from disk; runCrop relies on the same flag later.
  allowed_ = avatarSourceAllowed(container, avatarPath);
  if (allowed_) {
    startTask("avatar_edit_page: load", editor_->load(avatarPath));
  } else {
    pageLog().warning(QStringLiteral("Refusing an avatar source outside the temporary directory"));
    // Empty bytes cannot be decoded, so the editor goes to its failed state and cropState() stays
    // empty.
    editor_->loadBytes({});
  }
}

QCoro::Task<> AvatarEditPage::cropImage() { return runCrop(QPointer<AvatarEditPage>(this)); }

// Static, with the page passed as a QPointer: a member coroutine would keep a bare `this` across
// its suspensions.
QCoro::Task<> AvatarEditPage::runCrop(QPointer<AvatarEditPage> self) {
  // A refused source never gets as far as the spinner or the upload.
  if (!self || !self->allowed_) co_return;
  // A spinner the user cannot dismiss covers the page while this runs.
  DialogRouteOptions so;
  so.barrierDismissible = false;
  QPointer<ui::ZorvaDialogRoute> spinner = openDialogRoute(
      routeHostFor(self, true),
      [](ui::ZorvaDialogRoute*) { return new RotatingSpinner(24, 24, QColor(Qt::white)); }, so);
  if (spinner) spinner->setObjectName("avatar_edit.spinner");
  // Container and translations are fetched before the first co_await, so the steps after it need
  // no live page to reach them.
  ProviderContainer* c = &self->container_;
  const auto t = c->read(translationsProvider);
  try {
    auto state = self->editor_->cropState();
    // Thrown inside the try, so an editor that is still loading or has failed ends in the catch
    // below, which also takes the spinner away.
    if (!state) throw CropError("the editor is not ready");
    // The state is moved out, since it carries the whole picture's bytes. Cropping and writing
    // report failure by throwing.
    const QString path = co_await writeCroppedAvatar(std::move(*state), avatarTempDir(*c));
    // Goes through `c`, not `self`: if the page closed during the crop, the upload still runs.
    const auto result = co_await c->read(userControllerProvider.notifier())->uploadAvatar(path);
    if (!self) co_return;
    // The spinner lies above the page, so it is popped before the page leaves. The isPopped test
    // avoids popping it twice when something else has closed it.
    if (spinner && !spinner->isPopped()) spinner->pop();
    // Any other result only removes the spinner; the page stays open with the edit as it was.
    if (result.isSuccess()) {
      if (self->actions_.onLeave) self->actions_.onLeave();
      // onLeave may destroy the page, so from here on only the local `t` is used and the toast
      // needs no widget.
      showSuccessToastNoContext(t->pages().profile().avatar().success());
    }
  } catch (...) {
    pageLog().error(QStringLiteral("Save failed"), LogError(std::current_exception()));
    // The exception may arrive after the page is gone, hence both pointers are tested again.
    if (self && spinner && !spinner->isPopped()) spinner->pop();
  }
}

}  // namespace zorva
