/*
 * Builds the three pages of account deletion: choosing a reason, confirming the consequences, and
 * entering the emailed code. The pages do not know each other; each reports through a callback,
 * and the chosen reason and text travel along as flow data until the last page puts them into the
 * deletion call. The first two pages keep their state in members and push it to the widgets
 * through sync(), which runs after each change. Network work runs in static coroutines that hold
 * the page by QPointer, because the page may be destroyed while a request is pending.
 */
#include "feature/user/presentation/account_deletion_pages.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "component/scaffold/qelt_scaffold.h"
#include "components/selection/zorva_checkbox.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/user/presentation/account_deletion_texts.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/sheet_route.h"

namespace zorva {

namespace {

constexpr int kDeletionPageTextLimit = 300;
constexpr int kReasonFieldMinLines = 3;
constexpr int kReasonFieldMaxLines = 5;

// The text up to its n-th user-perceived character (an emoji of several
// code points counts once).
QString leftCharacters(const QString& text, int n) {
  // The finder starts at 0, so each step yields the end of one more character. For an "e" followed
  // by a combining accent, n = 1 gives end = 2, keeping both code units together. Text with fewer
  // than n characters runs out of boundaries, gets -1 and is returned whole.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int end = 0;
  for (int k = 0; k < n; ++k) {
    const qsizetype next = finder.toNextBoundary();
    if (next < 0) return text;
    end = static_cast<int>(next);
  }
  return text.left(end);
}

QLabel* deletionPageText(const QString& text, const AppTextStyle& style, QColor color) {
  auto* l = new QLabel(text);
  // QLabel otherwise guesses the format, and a translation containing something like a tag would
  // be drawn as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

// A row whose whole area is the tap target of its mark.
class DeletionPageRow : public QWidget {
 public:
  // self only supplies the theme; the row does not become its child here, but gets its parent when
  // a layout adopts it.
  DeletionPageRow(QWidget* mark, const QString& label, std::function<void()> onTap, QWidget* self)
      : onTap_(std::move(onTap)) {
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(12);
    // The mark ignores the mouse and takes no focus, so clicks fall through to the row and Tab
    // stops once per row. The label below is made transparent to the mouse for the same reason.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setFocusPolicy(Qt::NoFocus);
    h->addWidget(mark, 0, Qt::AlignTop);
    auto* l = deletionPageText(label, textOf(self).body, colorsOf(self).textPrimary);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(l, 1);
  }

 protected:
  // Accepting the press makes this row receive the matching release, where the tap is handled. It
  // also stops the press from travelling on to the page's own mousePressEvent.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Puts the content in a scroll area that takes all spare height, with the bottom widget fixed
// below it, so buttons stay visible while the text scrolls. bottom may be null, in which case the
// list stands alone.
QWidget* scaffoldAround(QWidget* scrolling, QWidget* bottom) {
  auto* body = new QWidget();
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 16);
  auto* scroll = new QScrollArea();
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(scrolling);
  // The page's own background shows through the list.
  scroll->viewport()->setAutoFillBackground(false);
  // This has to come after setWidget, which switches the property on for the widget it is given.
  scrolling->setAutoFillBackground(false);
  col->addWidget(scroll, 1);
  if (bottom) col->addWidget(bottom);
  QeltScaffoldParams sp;
  sp.body = body;
  return new QeltScaffold(sp);
}

}  // namespace

AccountDeletionReasonPage::AccountDeletionReasonPage(ProviderContainer& container,
                                                     std::function<void(AccountDeletionFlowData)> onNext,
                                                     QWidget* parent)
    : QWidget(parent), onNext_(std::move(onNext)) {
  setObjectName("account_deletion_reason");
  const auto t = container.read(translationsProvider);
  const auto& r = t->pages().profile().accountDeletion().reason();
  const auto& c = colorsOf(this);
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 0, 16, 16);
  col->addWidget(deletionPageText(r.title(), textOf(this).heading2, c.textPrimary));
  col->addWidget(deletionPageText(r.description(), textOf(this).body, c.textTertiary));
  // Created ahead of the rows because their tap handler uses it, but added to the layout after
  // them.
  field_ = new QPlainTextEdit();
  for (const auto& [reason, label] : offeredDeletionReasons(*t)) {
    // A plain copy that the tap handler can capture by value, so it does not refer to the loop's
    // element.
    const AccountDeletionReason value = reason;
    // The radio mark: the selected picture over the plain one, one shown.
    auto* mark = new QWidget();
    mark->setFixedSize(20, 20);
    auto* off = new SvgImage(assets::svg::radio, QSizeF(20, 20), std::nullopt, mark);
    off->setObjectName("account_deletion_reason.radio");
    auto* on = new SvgImage(assets::svg::radioActive, QSizeF(20, 20), std::nullopt, mark);
    on->setObjectName("account_deletion_reason.radio_active");
    on->hide();
    auto* row = new DeletionPageRow(
        mark, label, [this, value] { selectReason(value); }, this);
    row->setObjectName("account_deletion_reason.row." + wireName(reason));
    // sync() reads this number back to decide which row shows the selected mark.
    row->setProperty("reason", static_cast<int>(reason));
    rows_ << row;
    col->addWidget(row);
  }
  field_->setObjectName("account_deletion_reason.text");
  field_->setPlaceholderText(r.inputPlaceholder());
  field_->setAccessibleName(r.inputPlaceholder());
  // Tab moves on to the next widget instead of inserting a tab character, so keyboard users can
  // leave the field.
  field_->setTabChangesFocus(true);
  field_->installEventFilter(this);
  fitReasonField();
  // The layout's signal is used because it also reports growth from wrapped lines. It comes from
  // another object than the field, so blocking the field's signals does not stop the height from
  // following the text.
  connect(field_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { fitReasonField(); });
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = field_->toPlainText();
    if (const QString kept = leftCharacters(text, kDeletionPageTextLimit); kept.size() < text.size()) {
      // setPlainText would emit textChanged again and re-enter this handler.
      const QSignalBlocker block(field_);
      field_->setPlainText(kept);
      // Replacing the text puts the cursor at the start, so it is moved back to the end for typing
      // to continue there.
      field_->moveCursor(QTextCursor::End);
    }
    // Any edit means the user is giving their own reason. The check avoids a needless sync on each
    // further keystroke.
    if (selected_ != AccountDeletionReason::other) {
      selected_ = AccountDeletionReason::other;
      sync();
    }
  });
  col->addWidget(field_);
  col->addStretch(1);
  auto* buttons = new QWidget();
  auto* bc = new QVBoxLayout(buttons);
  bc->setContentsMargins(16, 8, 16, 0);
  QeltButtonParams np;
  np.text = r.primaryButton();
  np.size = ButtonSize::large;
  np.onPressed = [this] { goNext(); };
  next_ = new QeltButton(np);
  next_->setObjectName("account_deletion_reason.next");
  bc->addWidget(next_);
  QeltButtonParams kp;
  kp.text = r.secondaryButton();
  kp.size = ButtonSize::large;
  kp.type = ButtonType::outline;
  kp.onPressed = [this] { skip(); };
  auto* skipButton = new QeltButton(kp);
  skipButton->setObjectName("account_deletion_reason.skip");
  bc->addWidget(skipButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scaffoldAround(content, buttons));
  // Runs last because it touches rows_ and next_. Nothing is selected yet, so the next button
  // starts out disabled.
  sync();
}

void AccountDeletionReasonPage::fitReasonField() {
  // Three lines at first, growing with the text to five, then it scrolls.
  const int lines =
      static_cast<int>(std::ceil(field_->document()->documentLayout()->documentSize().height()));
  // For a plain-text edit the layout reports its height in lines, not pixels. One line of text is
  // shown as 3, four as 4 and nine as 5.
  const int shown = std::clamp(lines, kReasonFieldMinLines, kReasonFieldMaxLines);
  // The pixels around the text: document margin and frame counted for top and bottom, plus the
  // widget's own margins. Without them the last line would be cut off.
  const int chrome = static_cast<int>(2 * field_->document()->documentMargin()) + 2 * field_->frameWidth() +
                     field_->contentsMargins().top() + field_->contentsMargins().bottom();
  field_->setFixedHeight(QFontMetrics(field_->font()).lineSpacing() * shown + chrome);
}

// Only presses that no child has accepted arrive here, such as those on empty areas. Rows accept
// theirs, which is why selectReason clears the focus itself.
void AccountDeletionReasonPage::mousePressEvent(QMouseEvent* e) {
  // A press outside the free-text field takes the keyboard focus from it.
  if (field_->hasFocus()) field_->clearFocus();
  QWidget::mousePressEvent(e);
}

bool AccountDeletionReasonPage::eventFilter(QObject* o, QEvent* e) {
  // Focus on the field selects "other", keeping its text.
  if (o == field_ && e->type() == QEvent::FocusIn && selected_ != AccountDeletionReason::other) {
    selected_ = AccountDeletionReason::other;
    sync();
  }
  // The event is only observed; returning true would keep the field from handling its own focus
  // change.
  return false;
}

void AccountDeletionReasonPage::selectReason(AccountDeletionReason reason) {
  // Without this, further keystrokes would still reach the field, and its change handler would
  // switch the choice back to "other".
  if (field_->hasFocus()) field_->clearFocus();
  selected_ = reason;
  if (reason != AccountDeletionReason::other) {
    // clear() would otherwise emit textChanged, whose handler would replace the reason just chosen
    // with "other". Choosing "other" itself skips this branch and keeps the text.
    const QSignalBlocker block(field_);
    field_->clear();
  }
  sync();
}

// Brings the widgets in line with selected_, which is the single source for the choice. It may be
// called at any time after construction, and with nothing selected all rows show the plain mark.
void AccountDeletionReasonPage::sync() {
  for (QWidget* row : rows_) {
    const bool on = selected_ && static_cast<int>(*selected_) == row->property("reason").toInt();
    if (auto* mark = row->findChild<QWidget*>("account_deletion_reason.radio_active")) mark->setVisible(on);
    if (auto* mark = row->findChild<QWidget*>("account_deletion_reason.radio")) mark->setVisible(!on);
  }
  // The current parameters are copied and one field changed, so the text, size and press handler
  // survive the update.
  auto p = next_->qeltParams();
  p.disabled = !selected_;
  next_->setParams(p);
}

void AccountDeletionReasonPage::goNext() {
  // Holds the rule here too, whatever state the button is in, so a page without a choice never
  // reports flow data.
  if (!selected_) return;
  if (onNext_) onNext_({selected_, deletionReasonText(selected_, field_->toPlainText())});
}

void AccountDeletionReasonPage::skip() {
  // Ignores any row already selected and any text typed: the answer is always preferNotToSay
  // without text.
  if (onNext_) onNext_({AccountDeletionReason::preferNotToSay, std::nullopt});
}

// The flow data is not used for display here; it is stored and handed on unchanged once the code
// has been sent.
AccountDeletionConfirmPage::AccountDeletionConfirmPage(
    ProviderContainer& container, std::optional<AccountDeletionFlowData> flowData,
    std::function<void(std::optional<AccountDeletionFlowData>)> onCodeSent, QWidget* parent)
    : QWidget(parent), container_(container), flow_(std::move(flowData)), onCodeSent_(std::move(onCodeSent)) {
  setObjectName("account_deletion_confirm");
  const auto t = container.read(translationsProvider);
  const auto& cf = t->pages().profile().accountDeletion().confirm();
  const auto& c = colorsOf(this);
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(16, 0, 16, 16);
  col->addWidget(deletionPageText(cf.title(), textOf(this).heading2, c.textPrimary));
  col->addWidget(deletionPageText(cf.description(), textOf(this).body, c.textSecondary));
  for (const QString& sentence : deletionImpacts(*t)) {
    auto* row = new QHBoxLayout();
    // The bullet is a label of its own, so the wrapped lines of the sentence align with each other
    // and not under the bullet.
    row->addWidget(deletionPageText(QStringLiteral("•"), textOf(this).body, c.textPrimary), 0, Qt::AlignTop);
    auto* text = deletionPageText(sentence, textOf(this).body, c.textPrimary);
    if (auto split = privacyPolicySplit(sentence)) {
      text->setTextFormat(Qt::RichText);
      // The label is now rich text, so each translated piece is escaped and only the link counts
      // as markup. Passing both values to one arg call replaces them in a single pass, so a "%1"
      // inside the marker would not be substituted again.
      text->setText(split->before.toHtmlEscaped() +
                    QStringLiteral("<a href=\"privacy\" style=\"color:%1\">%2</a>")
                        .arg(c.purple500.name(), split->marker.toHtmlEscaped()) +
                    split->after.toHtmlEscaped());
      // The handler needs only the container, which must outlive the page. The link target is a
      // placeholder: QLabel reports the click through linkActivated, and the route is opened in
      // code.
      ProviderContainer* pc = &container_;
      connect(text, &QLabel::linkActivated, this, [pc](const QString&) {
        if (auto router = pc->read(routerProvider))
          startTask("account_deletion_pages: PrivacyPolicyRoute{}.push(*rou",
                    PrivacyPolicyRoute{}.push(*router));
      });
    }
    row->addWidget(text, 1);
    col->addLayout(row);
  }
  ui::ZorvaCheckboxParams cp;
  cp.semanticLabel = cf.checkbox();
  // The checkbox gets no handler of its own. A tap on the row flips confirmed_, and sync() then
  // pushes the value into the box.
  check_ = new DeletionPageRow(new ui::ZorvaCheckbox(cp), cf.checkbox(), [this] { setConfirmed(!confirmed_); }, this);
  check_->setObjectName("account_deletion_confirm.check");
  col->addWidget(check_);
  col->addStretch(1);
  auto* bottom = new QWidget();
  auto* bc = new QVBoxLayout(bottom);
  bc->setContentsMargins(16, 8, 16, 0);
  QeltButtonParams sp;
  sp.text = cf.primaryButton();
  sp.size = ButtonSize::large;
  sp.onPressed = [this] {
    startTask("account_deletion_pages: runSubmit", runSubmit(QPointer<AccountDeletionConfirmPage>(this)));
  };
  submit_ = new QeltButton(sp);
  submit_->setObjectName("account_deletion_confirm.submit");
  bc->addWidget(submit_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scaffoldAround(content, bottom));
  sync();
}

void AccountDeletionConfirmPage::setConfirmed(bool value) {
  // An unchanged value returns early, so the widgets are not updated for nothing.
  if (value == confirmed_) return;
  confirmed_ = value;
  sync();
}

void AccountDeletionConfirmPage::sync() {
  // The row keeps no typed pointer to its mark, so the checkbox is looked up among all its
  // descendants.
  for (QWidget* w : check_->findChildren<QWidget*>())
    if (auto* box = dynamic_cast<ui::ZorvaCheckbox*>(w)) {
      ui::ZorvaCheckboxParams p;
      p.value = confirmed_;
      // These parameters are built from scratch, unlike the button's, so the label must be set
      // again or it would be lost. The row's accessible name holds the same text.
      p.semanticLabel = check_->accessibleName();
      box->setParams(p);
    }
  auto p = submit_->qeltParams();
  // The button needs the confirmation and no request under way; during one it also shows its
  // loading state.
  p.disabled = !confirmed_ || submitting_;
  p.isLoading = submitting_;
  submit_->setParams(p);
}

// Gives callers a task to await, with the same checks as a tap on the button.
QCoro::Task<> AccountDeletionConfirmPage::submit() { return runSubmit(QPointer<AccountDeletionConfirmPage>(this)); }

QCoro::Task<> AccountDeletionConfirmPage::runSubmit(QPointer<AccountDeletionConfirmPage> self) {
  // submitting_ turns away a second call while the first is waiting, so one confirmation does not
  // request two codes at once.
  if (!self || !self->confirmed_ || self->submitting_) co_return;
  self->submitting_ = true;
  self->sync();
  const auto result =
      co_await self->container_.read(userControllerProvider.notifier())->sendAccountDeletionVerificationCode();
  // The page may have been destroyed during the wait, so this check must come before any member is
  // touched.
  if (!self) co_return;
  // Reset after failure as well as success, so the user can try again, also on returning from the
  // next page.
  self->submitting_ = false;
  self->sync();
  // On failure the page stays where it is and the callback is not run.
  if (result.isSuccess() && self->onCodeSent_) self->onCodeSent_(self->flow_);
}

AccountDeletionVerificationPage::AccountDeletionVerificationPage(ProviderContainer& container,
                                                                 std::optional<AccountDeletionReason> reason,
                                                                 std::optional<QString> reasonText,
                                                                 std::function<void()> onDeleted, QWidget* parent)
    : ConsumerWidget(container, parent),
      reason_(reason),
      reasonText_(std::move(reasonText)),
      onDeleted_(std::move(onDeleted)) {
  setObjectName("account_deletion_verification");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // The content is created in build() and not here, because it depends on the user being watched.
  requestBuild();
}

void AccountDeletionVerificationPage::build() {
  const auto user = watch(userControllerProvider);
  // No user yet: the form gets no address; it is built again once one arrives.
  const QString email = user.valueOrNull() ? user.valueOrNull()->emailAddress : QString();
  // Updates that leave the address alone keep the existing form, and with it any digits already
  // typed. built_ is needed for the first run: without a user the address is empty, just like the
  // initial shownEmail_, and no form would be created.
  if (built_ && email == shownEmail_) return;
  built_ = true;
  shownEmail_ = email;
  EmailValidateFormParams fp;
  fp.email = email;
  // The form's callback can fire when the page is already gone, so it holds a guarded pointer and
  // checks it.
  QPointer<AccountDeletionVerificationPage> self(this);
  fp.onCompleted = [self](const QString& code) {
    if (self) startTask("account_deletion_pages: onPinCodeCompleted", self->onPinCodeCompleted(code));
  };
  ProviderContainer* c = &container();
  // Captures the container and not the page, since resending needs no page state. The returned
  // bool tells the form whether a new code was sent.
  fp.onResend = [c]() -> QCoro::Task<bool> {
    const auto r = co_await c->read(userControllerProvider.notifier())->sendAccountDeletionVerificationCode();
    co_return r.isSuccess();
  };
  auto* form = new EmailValidateForm(container(), fp);
  form->setObjectName("account_deletion_verification.form");
  if (auto* old = column_->itemAt(0) ? column_->itemAt(0)->widget() : nullptr) {
    old->hide();
    // Deletion waits for the event loop, so an old form that is still handling an event is not
    // destroyed under it. It is hidden first so that it does not show beside the new one.
    old->deleteLater();
  }
  QeltScaffoldParams sp;
  sp.body = form;
  auto* scaffold = new QeltScaffold(sp);
  column_->addWidget(scaffold);
  // On a rebuild the page is already on screen, so the new scaffold is shown at once; on the first
  // build it appears together with the page.
  if (isVisible()) scaffold->show();
  form_ = form;
}

QCoro::Task<> AccountDeletionVerificationPage::onPinCodeCompleted(QString code) {
  // Everything the deletion needs is copied into the call, because success may sign the user out
  // and remove this page before the task ends.
  return runDelete(QPointer<AccountDeletionVerificationPage>(this), &container(), reason_, reasonText_, onDeleted_,
                   std::move(code));
}

QCoro::Task<> AccountDeletionVerificationPage::runDelete(QPointer<AccountDeletionVerificationPage> self,
                                                         ProviderContainer* c,
                                                         std::optional<AccountDeletionReason> reason,
                                                         std::optional<QString> text, std::function<void()> onDeleted,
                                                         QString code) {
  // The page is needed only up to opening the sheet, as its host. After the request is awaited,
  // the code uses just its own copies.
  if (!self) co_return;
  const auto t = c->read(translationsProvider);
  // The sheet is this request's own: it closes when the request ends, also
  // when the sign-out has already replaced the page.
  SheetRouteOptions so;
  // Neither a tap outside nor a drag can close the sheet, so it stays up while the deletion is
  // running.
  so.isDismissible = false;
  so.enableDrag = false;
  so.useRootNavigator = true;
  // The first byte is the alpha: 0x4D is 77 of 255, so the barrier is black at about 30 percent.
  so.barrierColor = QColor::fromRgba(0x4D000000);
  const QString title = t->pages().profile().accountSecurity().verifying();
  // A guarded pointer, because the sheet may be destroyed or popped by navigation during the
  // request. Both cases are checked before it is popped below.
  QPointer<SheetRoute> sheet = openSheetRoute(
      routeHostFor(self, true), [title](ui::ZorvaDialogRoute*) { return new LoadingBottomSheet(title); }, so);
  if (sheet) sheet->setObjectName("account_deletion_verification.sheet");
  const auto result = co_await c->read(userControllerProvider.notifier())->deleteCurrentUserAccount(code, reason, text);
  if (sheet && !sheet->isPopped()) sheet->pop();
  // An error ends here with the sheet closed: no success message appears, onDeleted does not run,
  // and a page that still exists stays open.
  if (result.isError()) co_return;
  // The toast variant without a context is used since the page may no longer exist; the
  // translations were fetched before the wait.
  showSuccessToastNoContext(t->pages().profile().accountSecurity().deleteSuccess());
  if (onDeleted) onDeleted();
}

}  // namespace zorva
