/*
 * Walks the user through account deletion in one widget whose content is swapped per stage. stage_
 * selects a build function, and rebuild() puts the surface it returns in place of the old one. The
 * reason, free text, tick and sending flag are fields of the dialog, so they outlive the widgets
 * that show them. Sending the code leads from confirmation to verification, and an entered code
 * moves on to loading while the user controller deletes the account; an error leads back to
 * verification. These calls run as static coroutines that hold a QPointer, since the dialog can be
 * destroyed while they wait.
 */
#include "feature/user/presentation/desktop_account_deletion_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/countdown_button.h"
#include "components/button/zorva_button.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "components/pin_code/zorva_pin_code.h"
#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_radio.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/utils.h"
#include "feature/user/presentation/account_deletion_texts.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Counted in UTF-16 units, as QString::size() counts them, so an emoji outside the basic plane
// uses two of the 300.
constexpr int kReasonTextLimit = 300;

// The label is created without a parent and gets one when the caller adds it to a layout; self is
// used only to look up the theme's font. Plain text is set so that Qt does not guess at markup in
// a translation; a caller that wants a link has to switch the format itself.
QLabel* bodyText(const QString& text, QColor color, QWidget* self) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(textOf(self).body.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

// The callback and look are fixed here, while enabled and loading are set afterwards by reading
// params(), changing the copy and passing it to setParams().
ui::ZorvaButton* stageButton(const QString& label, bool primary, std::function<void()> onPressed,
                             double minWidth = 88) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.variant = primary ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  p.size = ui::ZorvaButtonSize::large;
  p.minWidth = minWidth;
  p.onPressed = std::move(onPressed);
  auto* b = new ui::ZorvaButton(p);
  b->setAccessibleName(label);
  return b;
}

// A whole row as the tap target of its mark: one radio item or one checkbox
// for assistive technology.
class MarkRow : public QWidget {
 public:
  MarkRow(QWidget* mark, const QString& label, std::function<void()> onTap, QWidget* self)
      : onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 8, 0, 8);
    h->setSpacing(12);
    // Mouse events fall through the mark to the row and the mark takes no focus, so a tap runs
    // onTap_ once and the Tab key stops once per row.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setFocusPolicy(Qt::NoFocus);
    h->addWidget(mark, 0, Qt::AlignTop);
    auto* l = bodyText(label, colorsOf(self).textPrimary, self);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // At the top of a row that may be taller than the text, beside the mark.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    h->addWidget(l, 1, Qt::AlignTop);
  }

 protected:
  // QWidget ignores a press by default and Qt then offers it to the parent; accepting it ends it
  // at the row.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
  }
  // Space acts as a tap. Other keys go to the base class, which ignores them, so keys such as Tab
  // and Escape keep their usual effect.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space && onTap_) return onTap_();
    QWidget::keyPressEvent(e);
  }

 private:
  std::function<void()> onTap_;
};

// The loading stage's plain surface, rounded as the modals are.
class RoundedSurface : public QWidget {
 public:
  explicit RoundedSurface(QColor color) : color_(color) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 24, 24);
    p.fillPath(path, color_);
  }

 private:
  QColor color_;
};

// The free text: a tap in it selects "other" (focus alone does not).
class ReasonTextEdit : public QPlainTextEdit {
 public:
  explicit ReasonTextEdit(std::function<void()> onTap) : onTap_(std::move(onTap)) {}

 protected:
  // The base class runs first, so the caret already stands where the user tapped when the callback
  // selects "other". That selection changes the rows in place, so neither caret nor focus is lost.
  void mousePressEvent(QMouseEvent* e) override {
    QPlainTextEdit::mousePressEvent(e);
    if (onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

// Builds the reason stage straight away. The widget need not be inside a dialog route yet, which
// is why rebuild() tests the route for null.
DesktopAccountDeletionDialog::DesktopAccountDeletionDialog(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
  setObjectName("desktop_account_deletion");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

// The dialog draws nothing itself; what is seen comes from the surface of the current stage.
void DesktopAccountDeletionDialog::paintEvent(QPaintEvent*) {}

// Empty in every stage but verification, because rebuild() clears pin_ and only
// buildVerification() sets it.
QString DesktopAccountDeletionDialog::codeEntry() const { return pin_ ? pin_->input()->text() : QString(); }

// Replaces the surface with one made for stage_. The build functions read the dialog's fields, so
// a caller changes those first and calls this last. Input focus inside the old surface is lost,
// which is why selectReason() avoids this path while the reasons are on show.
void DesktopAccountDeletionDialog::rebuild() {
  if (surface_) {
    // Hiding takes the old surface out of the layout's size at once; its deletion comes only
    // later.
    surface_->hide();
    // A rebuild is often started by a widget inside this surface, such as Back or the checkbox
    // row. Deleting at once would destroy that widget while its handler is still running, so
    // deletion waits for the event loop.
    surface_->deleteLater();
  }
  // The old code field lives until the deferred deletion, so the QPointer would not be null yet
  // and codeEntry() could still return a code from a stage already left.
  pin_ = nullptr;
  QWidget* s = nullptr;
  // Each stage has its case, so s is set when the switch ends. A new stage needs a case here, or s
  // would be null below.
  switch (stage_) {
    case AccountDeletionStage::reason:
      s = buildReason();
      break;
    case AccountDeletionStage::confirmation:
      s = buildConfirmation();
      break;
    case AccountDeletionStage::verification:
      s = buildVerification();
      break;
    case AccountDeletionStage::loading:
      s = buildLoading();
      break;
  }
  s->setObjectName("desktop_account_deletion." + enumName(stage_));
  surface_ = s;
  column_->addWidget(s, 0, Qt::AlignCenter);
  s->show();
  // The stages differ in height, from 680 for the reasons to 240 for loading, so the dialog takes
  // its new size before the route is told to update.
  adjustSize();
  if (auto* route = ui::ZorvaDialogRoute::of(this)) route->update();
}

// Builds the list from selected_ and reasonText_, which restores both after a step back. Later
// picks do not return here: selectReason() finds these widgets by their object names, so a name
// changed here must be changed there too.
QWidget* DesktopAccountDeletionDialog::buildReason() {
  const auto t = container_.read(translationsProvider);
  const auto& r = t->pages().profile().accountDeletion().reason();
  const auto& c = colorsOf(this);
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bodyText(r.description(), c.textTertiary, this));
  auto* group = new QWidget();
  group->setObjectName("desktop_account_deletion.reasons");
  group->setAccessibleName(r.title());
  auto* gc = new QVBoxLayout(group);
  gc->setContentsMargins(0, 8, 0, 0);
  gc->setSpacing(0);
  for (const auto& [reason, label] : offeredDeletionReasons(*t)) {
    ui::ZorvaRadioParams rp;
    rp.selected = selected_ == reason;
    rp.semanticLabel = label;
    // The lambdas capture this copy because reason is a structured binding, which a lambda could
    // not capture before C++20.
    const AccountDeletionReason value = reason;
    // The row takes the taps; an action keeps the mark from the faded
    // disabled look.
    rp.onChanged = [this, value](bool) { selectReason(value); };
    auto* mark = new ui::ZorvaRadio(rp);
    auto* row = new MarkRow(
        mark, label, [this, value] { selectReason(value); }, this);
    row->setObjectName("desktop_account_deletion.reason." + wireName(reason));
    // The choice is exposed as a description for assistive technology and as a property;
    // selectReason() updates both along with the mark.
    row->setAccessibleDescription(selected_ == reason ? QStringLiteral("selected") : QString());
    row->setProperty("selected", selected_ == reason);
    gc->addWidget(row);
    if (reason == AccountDeletionReason::other) {
      auto* field = new ReasonTextEdit([this] { selectReason(AccountDeletionReason::other); });
      field->setObjectName("desktop_account_deletion.reason_text");
      field->setPlaceholderText(r.inputPlaceholder());
      field->setAccessibleName(r.inputPlaceholder());
      // Set before textChanged is connected. Otherwise restoring the text would run the handler
      // below and select "other" without any input from the user.
      field->setPlainText(reasonText_);
      field->setFixedHeight(88);
      // Tab moves on to the next control instead of putting a tab character into the text.
      field->setTabChangesFocus(true);
      field->setStyleSheet(QStringLiteral("QPlainTextEdit{border:1px solid %1;border-radius:8px;padding:4px;}"
                                          "QPlainTextEdit:focus{border-color:%2;}")
                               .arg(c.border.name(), c.purple500.name()));
      // Typing stores the text and selects "other". With 320 characters pasted in, the text is cut
      // to 300 and written back, which fires textChanged again; the nested run finds 300, stores
      // them and ends, and then the caret goes to the end. Once "other" is selected,
      // selectReason() returns at once, so further keystrokes cost little.
      connect(field, &QPlainTextEdit::textChanged, this, [this, field] {
        QString text = field->toPlainText();
        if (text.size() > kReasonTextLimit) {
          text.truncate(kReasonTextLimit);
          field->setPlainText(text);
          field->moveCursor(QTextCursor::End);
        }
        reasonText_ = text;
        selectReason(AccountDeletionReason::other);
      });
      auto* indent = new QHBoxLayout();
      indent->setContentsMargins(32, 0, 0, 0);
      indent->addWidget(field);
      gc->addLayout(indent);
    }
  }
  col->addWidget(group);
  // Skipping needs no selection: it passes preferNotToSay as the reason, and goBack() removes that
  // again.
  auto* skip = stageButton(r.secondaryButton(), false,
                           [this] { showConfirmation(AccountDeletionReason::preferNotToSay); });
  skip->setObjectName("desktop_account_deletion.skip");
  auto* next = stageButton(r.primaryButton(), true, [this] {
    if (selected_) showConfirmation();
  });
  next->setObjectName("desktop_account_deletion.next");
  auto np = next->params();
  // Next starts enabled only if a reason is already held, as after stepping back from
  // confirmation. Otherwise the first selectReason() enables it.
  np.enabled = selected_.has_value();
  next->setParams(np);
  ui::ZorvaModalParams mp;
  mp.title = r.title();
  mp.height = 680;
  mp.content = content;
  mp.secondaryAction = skip;
  mp.primaryAction = next;
  mp.onClose = [this] { close(); };
  mp.size = ui::ZorvaModalSize::medium;
  return new ui::ZorvaModal(std::move(mp));
}

// Runs again for each change of confirmed_ or sendingCode_, so the checkbox and the Confirm button
// show the current state simply by being built from those fields.
QWidget* DesktopAccountDeletionDialog::buildConfirmation() {
  const auto t = container_.read(translationsProvider);
  const auto& cf = t->pages().profile().accountDeletion().confirm();
  const auto& c = colorsOf(this);
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->addWidget(bodyText(cf.description(), c.textSecondary, this));
  for (const QString& sentence : deletionImpacts(*t)) {
    auto* row = new QHBoxLayout();
    auto* bullet = bodyText(QStringLiteral("•"), c.textPrimary, this);
    bullet->setWordWrap(false);
    bullet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(bullet, 0, Qt::AlignTop);
    auto* text = bodyText(QString(), c.textPrimary, this);
    text->setObjectName("desktop_account_deletion.impact");
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only a sentence in which the privacy policy marker is found becomes rich text with a link.
    // Its three parts are escaped, so a "&" or "<" in a translation is shown as written and not
    // read as markup. The other sentences stay plain text.
    if (auto split = privacyPolicySplit(sentence)) {
      text->setTextFormat(Qt::RichText);
      text->setText(split->before.toHtmlEscaped() +
                    QStringLiteral("<a href=\"privacy\" style=\"color:%1;text-decoration:underline\">%2</a>")
                        .arg(c.textPrimary.name(), split->marker.toHtmlEscaped()) +
                    split->after.toHtmlEscaped());
      text->setObjectName("desktop_account_deletion.privacy_link");
      ProviderContainer* container = &container_;
      connect(text, &QLabel::linkActivated, this, [container](const QString&) {
        // The link does nothing when the container has no router. The push runs as a task of its
        // own and leaves the stage and the choices untouched.
        if (auto router = container->read(routerProvider))
          startTask("desktop_account_deletion_dialog: PrivacyPolicyRoute{}.push(*rou",
                    PrivacyPolicyRoute{}.push(*router));
      });
    } else {
      text->setText(sentence);
    }
    row->addWidget(text, 1, Qt::AlignTop);
    col->addLayout(row);
  }
  ui::ZorvaCheckboxParams cp;
  cp.value = confirmed_;
  cp.semanticLabel = cf.checkbox();
  // Inside MarkRow the checkbox gets neither mouse nor focus, so taps arrive through the row's
  // callback, which reads confirmed_ at the moment of the tap and flips it.
  cp.onChanged = [this](bool value) { setConfirmed(value); };
  auto* check = new MarkRow(
      new ui::ZorvaCheckbox(cp), cf.checkbox(), [this] { setConfirmed(!confirmed_); }, this);
  check->setObjectName("desktop_account_deletion.confirm_row");
  col->addWidget(check);
  const auto locale = t->meta().locale;
  auto* back = stageButton(toolkitLabel(ToolkitLabel::back, locale), false, [this] { goBack(); });
  back->setObjectName("desktop_account_deletion.back");
  auto* cancel = stageButton(t->pages().dialog().common().cancel(), false, [this] { close(); });
  cancel->setObjectName("desktop_account_deletion.cancel");
  auto* confirm = stageButton(
      t->pages().dialog().common().confirm(), true,
      [this] {
        startTask("desktop_account_deletion_dialog: runSend",
                  runSend(QPointer<DesktopAccountDeletionDialog>(this)));
      },
      94);
  confirm->setObjectName("desktop_account_deletion.confirm");
  auto p = confirm->params();
  // Confirm works only with the box ticked and no code on its way. runSend() tests both again, so
  // a direct call of sendVerificationCode() is held to the same rule.
  p.enabled = confirmed_ && !sendingCode_;
  p.loading = sendingCode_;
  // A disabled Confirm keeps its accent colours.
  p.disabledBackgroundColor = c.purple500;
  p.disabledForegroundColor = c.white;
  confirm->setParams(p);
  ui::ZorvaModalParams mp;
  mp.title = cf.title();
  mp.height = 600;
  mp.content = content;
  mp.leadingAction = back;
  mp.secondaryAction = cancel;
  mp.primaryAction = confirm;
  mp.onClose = [this] { close(); };
  mp.size = ui::ZorvaModalSize::medium;
  return new ui::ZorvaModal(std::move(mp));
}

// Shows where the code went and takes it in. There is no submit button: the code field's callback
// starts the deletion, and so the modal's primary action is Cancel.
QWidget* DesktopAccountDeletionDialog::buildVerification() {
  const auto t = container_.read(translationsProvider);
  const auto& su = t->pages().signUp();
  const auto& c = colorsOf(this);
  const auto user = container_.read(userControllerProvider);
  // No user loaded yet: the sentence names no address rather than masking
  // an empty one.
  const QString email = user.valueOrNull() ? user.valueOrNull()->emailAddress : QString();
  // Masking needs at least one character before the "@". For "@b.c" indexOf gives 0, so the
  // sentence gets an empty string, just as it does without a user.
  const QString masked =
      email.contains('@') && email.indexOf('@') > 0 ? obscureText(email, ObscureType::email) : "";
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  auto* desc =
      bodyText(firstSentence(su.inputCodeToValidateDesc()[0]({{"authType", masked}})), c.textTertiary, this);
  desc->setObjectName("desktop_account_deletion.code_description");
  col->addWidget(desc);
  QPointer<DesktopAccountDeletionDialog> self(this);
  // A QCoro task runs at once up to its first suspension, so verifyCode() switches to the loading
  // stage, and retires this very field, while the field's callback is still running. The deferred
  // deletion in rebuild() allows that.
  auto* pin = new ui::ZorvaPinCode(true, [self](const QString& code) {
    if (self) startTask("desktop_account_deletion_dialog: verifyCode", self->verifyCode(code));
  });
  pin->setObjectName("desktop_account_deletion.pin_code");
  pin->input()->field()->setAccessibleName(su.inputCodeToValidate());
  pin_ = pin;
  col->addWidget(pin);
  CountdownButtonParams cb;
  // A resend leaves the stage and the entered code alone; the returned bool tells the countdown
  // button whether a new code was sent.
  cb.onResend = [self]() -> QCoro::Task<bool> { return runResend(self); };
  cb.onResendSuccess = [t] { showSuccessToastNoContext(t->pages().signUp().resendSuccess()); };
  auto* countdown = new CountdownButton(container_, cb);
  countdown->setObjectName("desktop_account_deletion.resend");
  col->addWidget(countdown, 0, Qt::AlignLeft);
  auto* back = stageButton(toolkitLabel(ToolkitLabel::back, t->meta().locale), false, [this] { goBack(); });
  back->setObjectName("desktop_account_deletion.back");
  auto* cancel = stageButton(t->pages().dialog().common().cancel(), false, [this] { close(); });
  cancel->setObjectName("desktop_account_deletion.cancel");
  ui::ZorvaModalParams mp;
  mp.title = su.inputCodeToValidate();
  mp.height = 440;
  mp.content = content;
  mp.leadingAction = back;
  mp.primaryAction = cancel;
  mp.onClose = [this] { close(); };
  mp.size = ui::ZorvaModalSize::medium;
  auto* modal = new ui::ZorvaModal(std::move(mp));
  // At this point the field is not yet in the dialog, as rebuild() adds the surface after this
  // function returns. Focus is therefore set on the next turn of the event loop, and the QPointer
  // covers a field that is gone by then.
  QTimer::singleShot(0, pin, [pin = QPointer<ui::ZorvaPinCode>(pin)] {
    if (pin) pin->input()->field()->setFocus();
  });
  return modal;
}

// Offers no buttons, in keeping with close() and goBack(), which both do nothing in this stage.
QWidget* DesktopAccountDeletionDialog::buildLoading() {
  const auto t = container_.read(translationsProvider);
  const auto& c = colorsOf(this);
  auto* surface = new RoundedSurface(c.white);
  surface->setObjectName("desktop_account_deletion.loading");
  surface->setFixedSize(400, 240);
  auto* col = new QVBoxLayout(surface);
  col->setContentsMargins(24, 24, 24, 24);
  col->setSpacing(20);
  // This stretch and the one after the label share the spare height, which centres the picture and
  // the text.
  col->addStretch(1);
  auto* picture = new SvgImage(assets::svg::desktopAccountDeletionLoading, QSizeF(88, 48));
  picture->setObjectName("desktop_account_deletion.loading_picture");
  col->addWidget(picture, 0, Qt::AlignHCenter);
  auto* label = new QLabel(t->pages().profile().accountSecurity().verifying());
  label->setObjectName("desktop_account_deletion.loading_label");
  label->setTextFormat(Qt::PlainText);
  label->setFont(textOf(this).label.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, c.textSecondary);
  label->setPalette(p);
  label->setAlignment(Qt::AlignCenter);
  col->addWidget(label);
  col->addStretch(1);
  return surface;
}

// Changes the existing reason widgets instead of rebuilding them; outside the reason stage it
// falls back to a rebuild. Picking the reason already held does nothing.
void DesktopAccountDeletionDialog::selectReason(AccountDeletionReason reason) {
  if (selected_ == reason) return;
  selected_ = reason;
  // The free text belongs to "other" alone, so picking another reason drops it here and, further
  // down, in the field.
  if (reason != AccountDeletionReason::other) reasonText_.clear();
  if (stage_ != AccountDeletionStage::reason || !surface_) return rebuild();
  // In place: the input focus (a caret in the free text) stays where it is.
  for (const auto& [option, label] : offeredDeletionReasons(*container_.read(translationsProvider))) {
    auto* row = surface_->findChild<QWidget*>("desktop_account_deletion.reason." + wireName(option));
    if (!row) continue;
    const bool on = option == reason;
    row->setAccessibleDescription(on ? QStringLiteral("selected") : QString());
    row->setProperty("selected", on);
    // The design system's views have no meta-object of their own.
    for (QWidget* w : row->findChildren<QWidget*>()) {
      if (auto* mark = dynamic_cast<ui::ZorvaRadio*>(w)) {
        ui::ZorvaRadioParams rp = mark->params();
        rp.selected = on;
        mark->setParams(rp);
      }
    }
  }
  if (reason != AccountDeletionReason::other) {
    if (auto* field = surface_->findChild<QPlainTextEdit*>("desktop_account_deletion.reason_text")) {
      // Without the blocker, clear() would fire textChanged, whose handler selects "other" and
      // would undo the choice just made.
      const QSignalBlocker quiet(field);
      field->clear();
    }
  }
  // A reason is held from here on and this stage has no way to deselect it, so Next only ever
  // needs turning on.
  if (auto* next =
          dynamic_cast<ui::ZorvaButton*>(surface_->findChild<QWidget*>("desktop_account_deletion.next"))) {
    auto np = next->params();
    np.enabled = true;
    next->setParams(np);
  }
}

// Goes through the field, so the textChanged handler cuts the text to the limit, stores it and
// selects "other", as it does for typing. Without the field nothing happens.
void DesktopAccountDeletionDialog::setReasonText(const QString& text) {
  if (auto* f = findChild<QPlainTextEdit*>("desktop_account_deletion.reason_text")) f->setPlainText(text);
}

// Next passes no reason and keeps the one selected; Skip passes its own, which replaces it. A
// missing selection is not checked here but in the Next handler.
void DesktopAccountDeletionDialog::showConfirmation(std::optional<AccountDeletionReason> reason) {
  if (stage_ != AccountDeletionStage::reason) return;
  if (reason) selected_ = reason;
  stage_ = AccountDeletionStage::confirmation;
  rebuild();
}

// An unchanged value returns early, which spares a rebuild and the loss of focus that comes with
// it.
void DesktopAccountDeletionDialog::setConfirmed(bool value) {
  if (confirmed_ == value) return;
  confirmed_ = value;
  rebuild();
}

void DesktopAccountDeletionDialog::goBack() {
  if (stage_ == AccountDeletionStage::confirmation) {
    // Forgetting this reason makes the list open with nothing selected and Next disabled. Other
    // reasons, and the tick in the checkbox, are kept.
    if (selected_ == AccountDeletionReason::preferNotToSay) selected_.reset();
    stage_ = AccountDeletionStage::reason;
  } else if (stage_ == AccountDeletionStage::verification) {
    stage_ = AccountDeletionStage::confirmation;
  } else {
    return;
  }
  rebuild();
}

void DesktopAccountDeletionDialog::close() {
  if (stage_ == AccountDeletionStage::loading) return;
  // The isPopped() test keeps a second call, such as a double click on Cancel, from popping the
  // route twice.
  if (auto* route = ui::ZorvaDialogRoute::of(this); route && !route->isPopped()) route->pop();
}

QCoro::Task<> DesktopAccountDeletionDialog::sendVerificationCode() {
  return runSend(QPointer<DesktopAccountDeletionDialog>(this));
}

// Sends the code and moves to verification if that succeeds. On failure the confirmation stage
// stays, with Confirm usable again. The early return also drops a second call while the first is
// under way.
QCoro::Task<> DesktopAccountDeletionDialog::runSend(QPointer<DesktopAccountDeletionDialog> self) {
  if (!self || !self->confirmed_ || self->sendingCode_ || self->stage_ != AccountDeletionStage::confirmation)
    co_return;
  self->sendingCode_ = true;
  // Shows the loading state on Confirm before the coroutine suspends.
  self->rebuild();
  const auto result = co_await self->container_.read(userControllerProvider.notifier())
                          ->sendAccountDeletionVerificationCode();
  // The dialog may have been closed during the wait, so no member is touched before this test.
  if (!self) co_return;
  self->sendingCode_ = false;
  if (result.isSuccess()) self->stage_ = AccountDeletionStage::verification;
  self->rebuild();
}

// After the wait only the result is used, so the dialog need not be alive by then. Returns false
// if it is gone before sending starts.
QCoro::Task<bool> DesktopAccountDeletionDialog::runResend(QPointer<DesktopAccountDeletionDialog> self) {
  if (!self) co_return false;
  const auto result = co_await self->container_.read(userControllerProvider.notifier())
                          ->sendAccountDeletionVerificationCode();
  co_return result.isSuccess();
}

QCoro::Task<> DesktopAccountDeletionDialog::verifyCode(QString code) {
  return runVerify(QPointer<DesktopAccountDeletionDialog>(this), std::move(code));
}

// Deletes the account with the entered code. Moving to loading before the wait blocks close() and
// goBack(), and makes the stage test reject a second code while the first is being handled.
QCoro::Task<> DesktopAccountDeletionDialog::runVerify(QPointer<DesktopAccountDeletionDialog> self,
                                                      QString code) {
  if (!self || self->stage_ != AccountDeletionStage::verification) co_return;
  // The container, message, reason and text are taken out of the dialog now, because they are
  // needed during or after the wait, when the dialog may no longer exist.
  ProviderContainer* c = &self->container_;
  const QString deleted = c->read(translationsProvider)->pages().profile().accountSecurity().deleteSuccess();
  const auto reason = self->selected_;
  const auto text = deletionReasonText(self->selected_, self->reasonText_);
  self->stage_ = AccountDeletionStage::loading;
  self->rebuild();
  const auto result =
      co_await c->read(userControllerProvider.notifier())->deleteCurrentUserAccount(code, reason, text);
  if (!self) {
    // The account is deleted even though the dialog is gone, so the user is still told.
    if (result.isSuccess()) showSuccessToastNoContext(deleted);
    co_return;
  }
  if (result.isError()) {
    // Back to verification with a newly built code field, so another code can be entered; reason
    // and text are kept.
    self->stage_ = AccountDeletionStage::verification;
    self->rebuild();
    co_return;
  }
  auto router = c->read(routerProvider);
  // Pops the route directly, because close() refuses while the stage is loading. The pop may
  // destroy the dialog, so the lines after it use only locals.
  if (auto* route = ui::ZorvaDialogRoute::of(self); route && !route->isPopped()) route->pop();
  if (router) HomeRoute{}.go(*router);
  showSuccessToastNoContext(deleted);
}

QCoro::Task<> showDesktopAccountDeletionDialog(QWidget* context, ProviderContainer& container) {
  // The options are made before the dialog exists, so isBusy looks it up through this shared
  // holder, which the builder fills. While the holder is empty, or after the dialog is destroyed,
  // isBusy gives false.
  auto holder = std::make_shared<QPointer<DesktopAccountDeletionDialog>>();
  AccountDialogOptions o;
  o.barrierCloses = false;
  o.escapeCloses = true;
  o.isBusy = [holder] { return *holder && (*holder)->stage() == AccountDeletionStage::loading; };
  co_await showAccountDialog(
      context,
      [&container, holder](ui::ZorvaDialogRoute*) {
        auto* d = new DesktopAccountDeletionDialog(container);
        *holder = d;
        return d;
      },
      std::move(o));
}

}  // namespace zorva
