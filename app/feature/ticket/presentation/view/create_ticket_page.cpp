/*
 * Builds the create-ticket form, as a full page or as a modal dialog, and runs its submission. The
 * constructor makes the fields and buttons once; build() then only swaps the diagnostic section
 * and brings the buttons in line with submitting_. The chosen category lives in typeController_ on
 * the page and in type_ in the dialog, so chosenType() and chooseType() hide which one is in use.
 * Submission is a detached coroutine: it validates, looks at the image and diagnostic uploads,
 * sets submitting_, sends the request through the ticket controller and reports the outcome. It
 * holds the page by QPointer and must check it again after each wait, because the page may be gone
 * by then.
 */
#include "feature/ticket/presentation/view/create_ticket_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "component/form/text_controller.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/modal/zorva_modal.h"
#include "components/selection/zorva_selector.h"
#include "core/app_info/app_info.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "feature/ticket/presentation/controller/image_upload_controller.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"
#include "feature/ticket/presentation/controller/ticket_diagnostic_upload_controller.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"
#include "feature/ticket/presentation/image/ticket_image_uploader.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "feature/ticket/presentation/view/custom_drop_down_form_field.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/pop_guard.h"

namespace zorva {

namespace {

constexpr int kFormBottomGap = 88;
// Used by the page form only: with a line spacing of 18 the field is 18 * 4 + 24 = 96 pixels high.
// The dialog takes the fixed kDialogDescriptionHeight whatever the font.
constexpr int kDescriptionLines = 4;
constexpr int kDialogDescriptionHeight = 88;
constexpr double kDialogHeight = 560;
constexpr int kPageErrorIconSize = 20;
constexpr int kPageErrorIconGap = 4;

// Rich text lets the star have its own colour within one label. The text itself is escaped, so a
// translation holding "&" or "<" shows as written. The label has no parent until the caller's
// layout takes it in.
QLabel* formLabel(const QString& text, bool required, QWidget* self) {
  const auto& c = colorsOf(self);
  auto* label = new QLabel();
  label->setTextFormat(Qt::RichText);
  label->setText(text.toHtmlEscaped() +
                 (required ? QStringLiteral(" <span style=\"color:%1\">*</span>").arg(c.red500.name()) : QString()));
  label->setFont(textOf(self).subtitle.font());
  return label;
}

// The dialog's form of an error: made once, already hidden, with its final text. Callers only
// switch its visibility.
QLabel* errorLine(const QString& text, QWidget* self) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setFont(textOf(self).caption.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colorsOf(self).red500);
  label->setPalette(p);
  // Its room stays, so the form (measured once by the scroll view) never
  // has to grow under the field.
  QSizePolicy policy = label->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  label->setSizePolicy(policy);
  label->hide();
  return label;
}

class PageErrorIcon : public QWidget {
 public:
  explicit PageErrorIcon(QWidget* parent) : QWidget(parent) {
    setFixedSize(kPageErrorIconSize, kPageErrorIconSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintSvg(p, QRectF(rect()), assets::svg::inputErrorText);
  }
};

// The page form's error row: drawn like the category drop-down's own (icon,
// gap, body text in red), so the two errors read as one kind.
QWidget* pageErrorRow(const QString& text, const QString& name, QWidget* self) {
  auto* rowWidget = new QWidget();
  rowWidget->setObjectName(name);
  auto* row = new QHBoxLayout(rowWidget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kPageErrorIconGap);
  // Aligned to the top, so the icon stays beside the first line when the text wraps.
  auto* icon = new PageErrorIcon(rowWidget);
  icon->setObjectName(name + QStringLiteral("_icon"));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* label = new QLabel(text, rowWidget);
  label->setTextFormat(Qt::PlainText);
  label->setObjectName(name + QStringLiteral("_text"));
  label->setFont(textOf(self).body.font());
  label->setWordWrap(true);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colorsOf(self).red500);
  label->setPalette(p);
  row->addWidget(label, 1);
  QSizePolicy policy = rowWidget->sizePolicy();
  // As in errorLine(), the hidden row keeps its height and the fields below do not move when it
  // appears.
  policy.setRetainSizeWhenHidden(true);
  rowWidget->setSizePolicy(policy);
  rowWidget->hide();
  return rowWidget;
}

}  // namespace

// Creates everything that lasts as long as the page. The diagnostic section is the exception: only
// its empty holder is made here, and refreshDiagnostic() fills it on each build.
CreateTicketPage::CreateTicketPage(ProviderContainer& container, CreateTicketRoute route,
                                   CreateTicketActions actions, bool desktopDialog, QWidget* parent)
    : ConsumerWidget(container, parent),
      route_(std::move(route)),
      desktopDialog_(desktopDialog),
      actions_(std::move(actions)) {
  setObjectName("create_ticket");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(pal);
  // Keeps the list controller (and its stream) alive while the form is shown.
  listen(ticketControllerProvider, [](const auto&, const auto&) {});

  const auto t = container.read(translationsProvider);
  const auto& texts = t->pages().ticket();
  const auto labels = IssueTypeTexts::buildTypeMap(*t);
  // The page form takes a preselected text as the value even when it names no
  // category (it is then sent as "others"); the dialog only a category's label.
  const auto isLabel = [&](const QString& text) {
    return std::any_of(labels.begin(), labels.end(), [&](const auto& e) { return e.first == text; });
  };
  // For an initial type "abc" that matches no label, the page form keeps "abc", while the dialog
  // leaves type_ empty, so submitting there without a choice shows the type error.
  if (route_.initialType && !route_.initialType->isEmpty() && (!desktopDialog_ || isLabel(*route_.initialType)))
    type_ = route_.initialType;

  auto* form = new QWidget();
  form->setObjectName("create_ticket_form");
  auto* column = new QVBoxLayout(form);
  // The dialog's own padding already lines the form up with its title. A
  // scroll bar drawn over the content gets a strip of its own at the right.
  const int side = desktopDialog_ ? 0 : 16;
  const bool overlayBar = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
  // Only transient scroll bars are drawn over the content; others take their own space. With a bar
  // extent of 12 the dialog's right margin is 0 + 12, while the page form stays at 16 + 0.
  const int barRoom =
      desktopDialog_ && overlayBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
  column->setContentsMargins(side, 8, side + barRoom, 0);
  column->setSpacing(8);
  // The dialog has no separate label here, since its selector receives the label through its own
  // parameters.
  if (!desktopDialog_) column->addWidget(formLabel(texts.type(), true, this));
  QStringList items;
  for (const auto& [label, type] : labels) items << label;
  QWidget* typeField = nullptr;
  if (desktopDialog_) {
    ui::ZorvaSelectorParams<QString> sp;
    sp.placeholder = texts.selectTypePlaceholder();
    for (const QString& label : items) sp.options.push_back({label, label, true});
    sp.isRequired = true;
    sp.label = texts.type();
    sp.value = type_;
    // Goes through chooseType(), so a pick by the user and a call from code update type_ and the
    // selector in the same way.
    sp.onChanged = [this](const QString& label) { chooseType(label); };
    sp.semanticLabel = texts.type();
    typeField = new ui::ZorvaSelector<QString>(sp, form);
    typeField->setObjectName("desktop_create_ticket_type");
    column->addWidget(typeField);
    typeError_ = errorLine(texts.selectTypeHint(), this);
    typeError_->setObjectName("create_ticket_type_error");
    column->addWidget(typeError_);
  } else {
    // Starts as "Default type" (no category); the field puts its own start
    // value in at once.
    typeController_ = new TextController(texts.defaultType(), this);
    CustomDropDownFormFieldParams dp;
    dp.controller = typeController_;
    dp.hintText = texts.selectTypePlaceholder();
    dp.initialValue = type_;
    dp.items = items;
    dp.sheetTitle = texts.type();
    // description_ is created further down, so it is still null while this field is being set up.
    dp.onTap = [this] {
      if (description_) description_->clearFocus();
    };
    const QString hint = texts.selectTypeHint();
    // The hint is captured by value because the validator outlives this constructor. A missing and
    // an empty value are both refused; other text passes, even if it names no category.
    dp.validator = [hint](const std::optional<QString>& v) -> std::optional<QString> {
      if (!v || v->isEmpty()) return hint;
      return std::nullopt;
    };
    typeDropDown_ = new CustomDropDownFormField(std::move(dp), form);
    typeDropDown_->setObjectName("create_ticket_type");
    typeDropDown_->setAccessibleName(texts.type());
    typeField = typeDropDown_;
    column->addWidget(typeDropDown_);
  }
  column->addSpacing(12);
  // A lasting container that fixes the section's place in the form: refreshDiagnostic() can
  // replace its content without touching the outer column. The dialog puts it above the
  // description, the page below; tabStops() repeats both orders and has to change along with them.
  diagnosticHolder_ = new QWidget(form);
  diagnosticHolder_->setObjectName("create_ticket_diagnostic");
  auto* holderLayout = new QVBoxLayout(diagnosticHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  if (desktopDialog_) {
    column->addWidget(diagnosticHolder_);
    column->addSpacing(12);
  }

  column->addWidget(formLabel(texts.description(), true, this));
  description_ = new QPlainTextEdit(form);
  description_->setObjectName(desktopDialog_ ? "desktop_create_ticket_description" : "create_ticket_description");
  description_->setAccessibleName(texts.description());
  description_->setPlaceholderText(texts.issueDescription());
  description_->setFont(textOf(this).body.font());
  // Otherwise the editor would insert a tab character and the Tab key could not leave the field.
  description_->setTabChangesFocus(true);
  const QFontMetrics fm(description_->font());
  description_->setFixedHeight(desktopDialog_ ? kDialogDescriptionHeight
                                              : fm.lineSpacing() * kDescriptionLines + 24);
  setDescriptionBorder(false);
  column->addWidget(description_);
  // The dialog's errors are plain red lines (its selector's is one too).
  if (desktopDialog_) {
    descriptionError_ = errorLine(texts.descriptionHint(), this);
    descriptionError_->setObjectName("create_ticket_description_error");
  } else {
    descriptionError_ = pageErrorRow(texts.descriptionHint(), QStringLiteral("create_ticket_description_error"), this);
  }
  column->addWidget(descriptionError_);
  if (!desktopDialog_) {
    column->addSpacing(12);
    column->addWidget(diagnosticHolder_);
  }
  column->addSpacing(12);
  images_ = new TicketImageUploader(container, actions_.openGallery, form);
  column->addWidget(images_);
  // Typing can only take the error away, once there is more than white space; raising it is left
  // to validate(), so the user sees no error before the first submission.
  connect(description_, &QPlainTextEdit::textChanged, this, [this] {
    if (descriptionError_->isVisible() && !description_->toPlainText().trimmed().isEmpty()) {
      descriptionError_->hide();
      setDescriptionBorder(false);
    }
  });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  QeltButtonParams bp;
  bp.text = texts.submit();
  bp.textStyle = textOf(this).title.withColor(colorsOf(this).textInverse);
  // The task runs detached from the button, so it gets a QPointer instead of relying on this.
  bp.onPressed = [this] {
    startTask("create_ticket_page: runSubmit", runSubmit(QPointer<CreateTicketPage>(this)));
  };

  if (desktopDialog_) {
    column->addStretch(1);
    bp.size = ButtonSize::medium;
    bp.textStyle = textOf(this).subtitle.withColor(colorsOf(this).textInverse);
    submit_ = new QeltButton(bp);
    QeltButtonParams cp;
    cp.text = t->pages().dialog().common().cancel();
    cp.type = ButtonType::outline;
    cp.size = ButtonSize::medium;
    cp.textStyle = textOf(this).subtitle.withColor(colorsOf(this).textPrimary);
    cp.onPressed = [this] { closeDialog(); };
    cancel_ = new QeltButton(cp);
    cancel_->setObjectName("desktop_create_ticket_cancel");
    cancel_->setAccessibleName(cp.text);
    ui::ZorvaModalParams mp;
    mp.title = texts.fillIssueInfo();
    mp.content = form;
    mp.secondaryAction = cancel_;
    mp.primaryAction = submit_;
    mp.onClose = [this] { closeDialog(); };
    mp.size = ui::ZorvaModalSize::large;
    mp.height = kDialogHeight;
    auto* modal = new ui::ZorvaModal(std::move(mp), this);
    modal->setObjectName("desktop_create_ticket_modal");
    // The widget spreads over the whole area around the centred modal; with the white fill left
    // on, it would cover what lies behind the dialog.
    setAutoFillBackground(false);
    outer->addWidget(modal, 0, Qt::AlignCenter);
  } else {
    column->addSpacing(kFormBottomGap);
    column->addStretch(1);
    QeltSnapScrollViewParams scroll;
    scroll.title = texts.fillIssueInfo();
    scroll.children = {form};
    // Wired straight to onBack and not to closeDialog(), so submitting_ does not hold the page's
    // back control.
    scroll.onBack = actions_.onBack;
    outer->addWidget(new QeltSnapScrollView(std::move(scroll), this), 1);
    bp.size = ButtonSize::large;
    submit_ = new QeltButton(bp, this);
    // The bar sits in the outer layout, outside the scroll view, so the submit button stays in
    // place while the form scrolls.
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(16, 8, 16, 16);
    bar->addWidget(submit_);
    outer->addLayout(bar);
  }
  typeWidget_ = typeField;
  submit_->setObjectName(desktopDialog_ ? "desktop_create_ticket_submit" : "create_ticket_submit");
  submit_->setAccessibleName(bp.text);
  // Comes last because build() uses submit_ and diagnosticHolder_ without a null check.
  requestBuild();
}

// Makes a new section from the current translations, tick and upload state instead of updating the
// old one. State that must survive a build therefore belongs in the page or in the upload
// controller, not in the section.
void CreateTicketPage::refreshDiagnostic() {
  const auto t = watch(translationsProvider);
  const auto upload = watch(ticketDiagnosticUploadControllerProvider(kDiagnosticScope));
  DiagnosticUploadSectionParams p;
  p.copy = DiagnosticUploadCopy::from(*t);
  p.selected = uploadDiagnostics_;
  p.onChanged = [this](bool v) { onDiagnosticSelectionChanged(v); };
  p.status = presentationStatusOf(upload.status);
  p.progress = upload.progress;
  p.onViewDetails = [this] {
    startTask("create_ticket_page: showDiagnosticMetadata",
              showDiagnosticMetadata(QPointer<CreateTicketPage>(this)));
  };
  // While submitting, onRetry stays unset, so a retry cannot restart the upload whose attachment
  // is being sent.
  if (!submitting_) {
    ProviderContainer* c = &container();
    p.onRetry = [c] {
      startTask("create_ticket_page: read",
                c->read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope).notifier())->start());
    };
  }
  // Must be read before hide(), which takes the focus away from the old section. Only focus on the
  // section itself is carried over, not focus on one of its children.
  const bool hadFocus = diagnosticSection_ && diagnosticSection_->hasFocus();
  if (diagnosticSection_) {
    // Hiding removes the old section from view and layout at once, so the two never show together.
    // deleteLater() keeps the object alive until control is back in the event loop, in case one of
    // its own callbacks led here.
    diagnosticSection_->hide();
    diagnosticSection_->deleteLater();
  }
  diagnosticSection_ = new DiagnosticUploadSection(std::move(p), diagnosticHolder_);
  diagnosticHolder_->layout()->addWidget(diagnosticSection_);
  if (hadFocus) diagnosticSection_->setFocus();
}

// The upload starts with the tick and not with the submission, so runSubmit() only has to look at
// how far it has got. Unticking clears the controller's state, and a later tick starts afresh.
void CreateTicketPage::onDiagnosticSelectionChanged(bool selected) {
  if (submitting_ || selected == uploadDiagnostics_) return;
  uploadDiagnostics_ = selected;
  auto controller = container().read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope).notifier());
  if (selected)
    startTask("create_ticket_page: start", controller->start());
  else
    controller->clear();
  requestBuild();
}

QCoro::Task<> CreateTicketPage::showDiagnosticMetadata(QPointer<CreateTicketPage> page) {
  if (!page) co_return;
  // Taken before the wait for the app info, so the sheet shows the upload as it was when the
  // details were asked for. Without a creation time the current time is shown.
  const auto state = page->container().read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope));
  const auto info = co_await readFuture(page->container(), appInfoProvider);
  if (!page) co_return;
  const auto t = page->container().read(translationsProvider);
  // The state's time is held in UTC; it is shown in the device's zone.
  const QDateTime at = state.createdAt ? state.createdAt->toLocalTime() : QDateTime::currentDateTime();
  DiagnosticMetadata m{info.presentVersion(),
                       info.deviceModel + QStringLiteral(" · ") + info.operatingSystem + " " + info.operatingSystemVersion,
                       DateTimeFormatter::format(at, std::nullopt, true)};
  co_await showDiagnosticMetadataBottomSheet(page, DiagnosticMetadataCopy::from(*t), m);
}

// Besides the normal rebuilds, runSubmit() calls this directly after changing submitting_.
void CreateTicketPage::build() {
  refreshDiagnostic();
  // The parameters are copied, one flag is changed and the whole set is put back, which keeps the
  // text, style and handler from the constructor.
  QeltButtonParams bp = submit_->qeltParams();
  bp.isLoading = submitting_;
  submit_->setParams(bp);
  if (cancel_) {
    QeltButtonParams cp = cancel_->qeltParams();
    cp.disabled = submitting_;
    cancel_->setParams(cp);
  }
  // The dialog keeps its route while a submission runs (the system back, the
  // mouse's back button); the page form's back still leaves.
  if (desktopDialog_) setProperty(kRefusesPopProperty, submitting_);
}

// Worked out afresh on each call, so a replaced section and disabled or hidden widgets are taken
// into account. A part that accepts Tab itself is one stop and its children are not searched;
// otherwise its usable descendants become the stops. Null parts, such as a section not built yet,
// are skipped.
QList<QWidget*> CreateTicketPage::tabStops() const {
  // The dialog puts the diagnostic option between category and description.
  const QList<QWidget*> parts =
      desktopDialog_ ? QList<QWidget*>{typeWidget_, diagnosticSection_, description_, images_, cancel_, submit_}
                     : QList<QWidget*>{typeWidget_, description_, diagnosticSection_, images_, submit_};
  const auto canStop = [](const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible();
  };
  QList<QWidget*> stops;
  for (QWidget* part : parts) {
    if (!part) continue;
    if (canStop(part)) {
      stops << part;
      continue;
    }
    // Inside a part, the order in which its own pieces were made.
    for (QWidget* w = part->nextInFocusChain(); w && w != part; w = w->nextInFocusChain()) {
      if (!part->isAncestorOf(w)) continue;
      if (canStop(w) && !stops.contains(w)) stops << w;
    }
  }
  return stops;
}

// Qt's own chain follows the order of creation, which would move the diagnostic section to another
// place after each rebuild. This uses the order from tabStops() instead.
bool CreateTicketPage::focusNextPrevChild(bool next) {
  const QList<QWidget*> stops = tabStops();
  QWidget* focused = QApplication::focusWidget();
  int at = -1;
  // Focus may sit on an inner child of a stop, so an ancestor counts as a match too. If nothing
  // matches, at stays -1 and the default handling takes over.
  for (int i = 0; i < stops.size() && focused; ++i)
    if (stops[i] == focused || stops[i]->isAncestorOf(focused)) at = i;
  if (at < 0 || stops.isEmpty()) return ConsumerWidget::focusNextPrevChild(next);
  const int to = next ? at + 1 : at - 1;
  // Past either end the surrounding view (the dialog, the page's bar) goes on.
  if (to < 0 || to >= stops.size()) {
    if (desktopDialog_) {
      // The dialog wraps round. With 6 stops, Tab on the last gives 6 % 6 = 0, the first;
      // Shift+Tab on the first gives (-1 + 6) % 6 = 5, the last. Adding the size keeps the
      // remainder from being negative.
      stops[(to + stops.size()) % stops.size()]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    return ConsumerWidget::focusNextPrevChild(next);
  }
  stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void CreateTicketPage::closeDialog() {
  if (submitting_) return;
  if (actions_.onBack) actions_.onBack();
}

// typeController_ exists only in the page form, so its presence decides the source. Empty text in
// it is reported as no choice, matching the unset type_ of the dialog.
std::optional<QString> CreateTicketPage::chosenType() const {
  if (!typeController_) return type_;
  if (typeController_->text().isEmpty()) return std::nullopt;
  return typeController_->text();
}

void CreateTicketPage::chooseType(const QString& label) {
  if (typeController_) {
    // The field follows its controller.
    typeController_->setText(label);
    return;
  }
  type_ = label;
  // The selector holds its own copy of the value in its parameters, so setting type_ alone would
  // leave the old choice on screen.
  if (auto* selector = findChild<QWidget*>("desktop_create_ticket_type")) {
    if (auto* s = dynamic_cast<ui::ZorvaSelector<QString>*>(selector)) {
      auto p = s->params();
      p.value = label;
      s->setParams(p);
    }
  }
}

// isHidden() asks for the error's own flag. isVisible() would also be false whenever the page or
// one of its parents is not shown.
bool CreateTicketPage::descriptionErrorShown() const { return !descriptionError_->isHidden(); }
bool CreateTicketPage::typeErrorShown() const {
  return typeDropDown_ ? typeDropDown_->errorText().has_value() : !typeError_->isHidden();
}

// Both checks run before the result is combined, so an empty form shows both errors at once. A
// description of spaces only counts as empty.
bool CreateTicketPage::validate() {
  // Stands for the dialog only; on the page the drop-down's own validation replaces it and shows
  // its own error.
  bool typeOk = type_.has_value();
  if (typeDropDown_)
    typeOk = typeDropDown_->validate();
  else
    typeError_->setVisible(!typeOk);
  const bool descriptionOk = !description_->toPlainText().trimmed().isEmpty();
  descriptionError_->setVisible(!descriptionOk);
  setDescriptionBorder(!descriptionOk);
  return typeOk && descriptionOk;
}

// An empty description shows as the field's border in the error colour.
void CreateTicketPage::setDescriptionBorder(bool error) {
  // The style sheet is replaced as a whole on each call, so anything the field needs in both
  // states has to be in this one string.
  const QColor edge = error ? colorsOf(this).red500 : colorsOf(this).border;
  description_->setProperty("descriptionError", error);
  description_->setStyleSheet(QStringLiteral("QPlainTextEdit{border:1px solid %1;border-radius:8px;padding:4px;"
                                             "background:%2;}")
                                  .arg(edge.name(), colorsOf(this).backgroundGrey.name()));
}

QCoro::Task<> CreateTicketPage::submit() { return runSubmit(QPointer<CreateTicketPage>(this)); }

// Each check before submitting_ is set can end the run and leave the form usable. After that
// point, every path on which the page still exists must reset submitting_ and build again, or the
// buttons stay locked and the dialog cannot be closed.
QCoro::Task<> CreateTicketPage::runSubmit(QPointer<CreateTicketPage> page) {
  if (!page || page->submitting_) co_return;
  if (QWidget* focused = page->focusWidget()) focused->clearFocus();
  if (!page->validate()) co_return;
  const auto t = page->container().read(translationsProvider);
  // One snapshot serves both the checks here and the ids collected below, so an image added later
  // is not sent unchecked.
  const auto images = page->container().read(imageUploadControllerProvider);
  // The first image that is not done decides which message shows.
  for (const auto& image : images) {
    // With the images done, failed, uploading, the second one decides and the failure message
    // shows, although the third is still on its way.
    if (image.uploading()) {
      showWarningToast(t->pages().ticket().waitForUpload(), page);
      co_return;
    }
    if (image.failed()) {
      showWarningToast(t->pages().ticket().someUploadFailed(), page);
      co_return;
    }
  }
  std::optional<std::int64_t> attachmentId;
  std::optional<QDateTime> attachmentTime;
  if (page->uploadDiagnostics_) {
    auto upload = page->container().read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope).notifier());
    const auto state = page->container().read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope));
    if (state.isInProgress()) {
      const auto answer =
          co_await showDiagnosticUploadInProgressBottomSheet(page, DiagnosticUploadInProgressCopy::from(*t));
      if (!page) co_return;
      // Only the explicit choice to go on without the diagnostic continues; other answers return
      // to the form with the upload still running. Going on drops the tick and leaves attachmentId
      // empty, so neither an id nor a summary is added.
      if (answer != DiagnosticUploadSubmitAction::submitWithoutDiagnostic) co_return;
      upload->clear();
      page->uploadDiagnostics_ = false;
    } else if (state.status != TicketDiagnosticUploadStatus::completed || !state.attachmentId) {
      // A completed upload without an attachment id is treated like a failed one. The user can
      // retry it or untick the option, then submit again.
      showWarningToast(t->pages().ticket().diagnostic().failed(), page);
      co_return;
    } else {
      attachmentId = state.attachmentId;
      attachmentTime = state.createdAt;
    }
  }
  page->submitting_ = true;
  // Called directly, not through requestBuild(), so the loading state is in place before the first
  // wait below.
  page->build();
  CreateTicketRequest request;
  // Relies on an image that is neither uploading nor failed having its backend id.
  for (const auto& image : images) request.imageAssetIds.push_back(*image.backendAssetsID);
  QString summary;
  if (attachmentId) {
    // The app info is needed only for the summary, so a ticket without a diagnostic skips this
    // wait.
    const auto info = co_await readFuture(page->container(), appInfoProvider);
    if (!page) co_return;
    const QDateTime at = attachmentTime ? *attachmentTime : QDateTime::currentDateTimeUtc();
    TicketDiagnosticMessage message;
    // The reference is made from the time before its conversion to the device's zone; only the
    // readable line below uses local time.
    message.reference = TicketDiagnosticMessage::referenceFor(*attachmentId, at);
    message.appVersion = info.presentVersion();
    message.deviceAndSystem =
        info.deviceModel + QStringLiteral(" · ") + info.operatingSystem + " " + info.operatingSystemVersion;
    // Held in UTC; written in the device's zone.
    message.generatedAt = DateTimeFormatter::format(at.toLocalTime(), std::nullopt, true);
    const auto& d = t->pages().ticket().diagnostic();
    summary = message.toMessage(d.metadata().appVersion(), d.metadata().deviceAndSystem(), d.message().generatedAt(),
                                d.message().reference(), d.message().title());
    request.logAttachmentIds = std::vector<std::int64_t>{*attachmentId};
  }
  request.issueType = IssueTypeTexts::fromLocalizedText(page->chosenType().value_or(QString()), *t);
  // Sent as typed: only the check trims.
  request.content = page->description_->toPlainText();
  // The summary follows the user's text after a blank line: "Help" becomes "Help", an empty line,
  // then the summary.
  if (!summary.isEmpty()) request.content += QStringLiteral("\n\n") + summary;
  auto controller = page->container().read(ticketControllerProvider.notifier());
  const auto created = co_await controller->uploadTicket(std::move(request));
  if (!page) co_return;
  // Reset before the result is looked at, so success and failure both unlock the form. The fields
  // are not touched, which is how a failed attempt keeps its input.
  page->submitting_ = false;
  page->build();
  if (!created) {
    showWarningToast(t->pages().ticket().submitFailed(), page);
    co_return;
  }
  if (page->desktopDialog_) {
    // One turn of the event loop, so the dialog's route is free to go before
    // it is left.
    QTimer frame;
    // The timer lives in the coroutine's frame, so it outlasts the suspension. A zero timeout
    // fires once control has returned to the event loop.
    frame.setSingleShot(true);
    frame.start(0);
    co_await qCoro(frame).waitForTimeout();
    if (!page) co_return;
  }
  // Cleared only after success. After a failed creation the finished upload stays, and the next
  // attempt can send the same attachment id.
  page->container().read(ticketDiagnosticUploadControllerProvider(kDiagnosticScope).notifier())->clear();
  showSuccessToast(t->pages().ticket().submitSuccess(), page);
  // Comes last because it may take the form away; nothing after it may use the page.
  if (page->actions_.onCreated) page->actions_.onCreated(page->route_.referenceType);
}

}  // namespace zorva
