/*
 * Draws one update prompt and turns its buttons into actions supplied by the opener. The
 * constructor creates the widgets that the prompt type calls for, and rebuild fills in texts,
 * colours and button states whenever the reminder's state or the locale changes, or the sheet is
 * shown. Remind and skip go through runAndClose, which awaits the action and pops the route only
 * when it answers true. Escape is handled apart from the buttons and is swallowed without effect
 * on a mandatory sheet.
 */
#include "feature/app_update/presentation/view/update_bottom_sheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_text_button.h"
#include "core/localization/locale_settings.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "feature/app_update/presentation/update_reminder_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/pop_guard.h"
#include "platform/ui/sheet_route.h"

namespace zorva {
namespace {

void styleLabel(QLabel* label, const AppTextStyle& style, const QColor& color) {
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  label->setWordWrap(true);
}

// Waiting for the install permission counts as ready too: the package is there and the button
// should offer to install it.
bool readyPhase(const std::optional<PendingUpdateTask>& t) {
  return t && (t->phase == PendingUpdatePhase::ready || t->phase == PendingUpdatePhase::awaitingInstallPermission);
}

}  // namespace

UpdateBottomSheet::UpdateBottomSheet(ProviderContainer& container, UpdateSheetRequest request,
                                     UpdateBottomSheetActions actions, ui::ZorvaDialogRoute* route, QWidget* parent)
    : QWidget(parent), container_(&container), request_(std::move(request)), actions_(std::move(actions)),
      route_(route) {
  setObjectName("update_bottom_sheet");
  setAutoFillBackground(false);
  // Nothing takes a mandatory sheet away, the system back included.
  if (request_.type == UpdateSheetType::mandatory) setProperty(kRefusesPopProperty, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 28, 24, 24);
  layout->setSpacing(16);
  title_ = new QLabel(this);
  // Left to itself, QLabel guesses the format and would render text that looks like markup as rich
  // text.
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName("update_bottom_sheet.title");
  layout->addWidget(title_);
  notes_ = new QWidget(this);
  notes_->setObjectName("update_bottom_sheet.notes");
  notesLayout_ = new QVBoxLayout(notes_);
  notesLayout_->setContentsMargins(0, 0, 0, 8);
  notesLayout_->setSpacing(6);
  layout->addWidget(notes_);

  QeltButtonParams primary;
  primary.size = ButtonSize::large;
  primary.width = std::numeric_limits<double>::infinity();
  primary_ = new QeltButton(primary, this);
  primary_->setObjectName("update_bottom_sheet.primary");
  layout->addWidget(primary_);
  // For a mandatory prompt remind_ and skip_ stay null, so code that touches them has to test them
  // first.
  if (request_.type != UpdateSheetType::mandatory) {
    QeltButtonParams remind;
    remind.type = ButtonType::outline;
    remind.size = ButtonSize::large;
    remind.width = std::numeric_limits<double>::infinity();
    remind_ = new QeltButton(remind, this);
    remind_->setObjectName("update_bottom_sheet.remind_later");
    layout->addWidget(remind_);
    // Skipping needs both a prompt that allows it and an action to run; a missing action leaves no
    // dead button behind.
    if (request_.canIgnore() && actions_.skip) {
      skip_ = new QeltTextButton({}, this);
      skip_->setObjectName("update_bottom_sheet.skip");
      layout->addWidget(skip_, 0, Qt::AlignHCenter);
    }
  }
  rebuild();
  // Installed on the application, so it sees every widget's events; eventFilter has to narrow them
  // down to this sheet. Qt drops the filter when the sheet is destroyed.
  qApp->installEventFilter(this);
  stateSub_ = container.listen(updateReminderControllerProvider,
                               [this](const std::optional<UpdateReminderState>&, const UpdateReminderState&) { rebuild(); });
  localeSub_ = LocaleSettings::instance().localeStream().listen([this](const AppLocale&) { rebuild(); });
}

UpdateBottomSheet::~UpdateBottomSheet() {
  // Both callbacks capture this, so they must be cut off before the members they use are
  // destroyed.
  stateSub_.cancel();
  localeSub_.cancel();
}

void UpdateBottomSheet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  rebuild();
}

void UpdateBottomSheet::rebuild() {
  // Without a theme there are no colours or text styles to read. The sheet then stays unfilled
  // until showEvent calls again from inside the route.
  if (!ui::ZorvaTheme::of(this).find<QeltColorSystem>()) return;
  const Translations& root = LocaleSettings::instance().currentRoot();
  const auto& t = root.pages().updateReminder();
  const AppLocale locale = LocaleSettings::instance().currentLocale();
  const UpdateReminderState state = stateSource_ ? stateSource_() : container_->read(updateReminderControllerProvider);
  const bool mandatory = request_.type == UpdateSheetType::mandatory;
  // The controller's task when it is the prompt's package, else the prompt's own.
  std::optional<PendingUpdateTask> shown = request_.task;
  const auto codeOf = [](const std::optional<PendingUpdateTask>& x) {
    return x ? std::optional(x->versionCode) : std::nullopt;
  };
  // Equal version codes mean the controller's task is the newer view of the same package, for
  // instance one that has since moved on to ready. With different codes the prompt keeps its own
  // task, so another version's phase cannot change its button. If both are absent, shown stays
  // empty.
  if (codeOf(state.task) == codeOf(request_.task)) shown = state.task ? state.task : request_.task;
  const bool ready = readyPhase(shown);
  // Only a mandatory sheet turns its button into a progress display; an optional one keeps its
  // label during a transfer.
  const bool downloading = mandatory && state.isDownloading;

  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  title_->setText(mandatory ? t.forceUpdate().title()
                  : request_.type == UpdateSheetType::optionalReady ? t.download().readyTitle()
                                                                    : t.softUpdate().title());
  styleLabel(title_, text.heading3, colors.textPrimary);
  title_->setAccessibleName(title_->text());

  // takeAt only detaches an item from the layout, so the label and the item are both deleted by
  // hand. Otherwise old lines would pile up with each rebuild.
  while (auto* item = notesLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QStringList notes = UpdateReminderUtils::releaseNotesForLocale(request_.releaseNotes(), locale);
  // The general description stands in when no language has any notes.
  if (notes.isEmpty()) {
    auto* d = new QLabel(mandatory ? t.forceUpdate().description() : t.softUpdate().description(), notes_);
    d->setTextFormat(Qt::PlainText);
    d->setObjectName("update_bottom_sheet.description");
    styleLabel(d, text.body, colors.textSecondary);
    notesLayout_->addWidget(d);
  } else {
    for (const auto& note : notes) {
      auto* line = new QLabel("- " + note, notes_);
      line->setTextFormat(Qt::PlainText);
      styleLabel(line, text.body, colors.textSecondary);
      notesLayout_->addWidget(line);
    }
  }

  // Starting from the current parameters keeps the size and width set in the constructor.
  QeltButtonParams p = primary_->qeltParams();
  if (downloading) {
    p.text = t.forceUpdate().downloadingButton(QString::number(state.progress));
    // The state counts in percent and the button in fractions: 42 becomes 0.42. Dividing by 100 as
    // an integer would give 0 until the very end.
    p.progress = state.progress / 100.0;
    p.icon = assets::svg::mapDownloading;
    p.disabled = true;
    p.onPressed = nullptr;
  } else {
    p.text = mandatory ? (ready ? t.forceUpdate().installButton() : t.forceUpdate().updateButton())
             : request_.type == UpdateSheetType::optionalReady ? t.download().installButton()
                                                               : t.softUpdate().updateButton();
    // The parameters were copied from the button, so the bar and icon of an earlier download must
    // be removed explicitly.
    p.progress.reset();
    p.icon.reset();
    p.disabled = false;
    auto primary = actions_.primary;
    p.onPressed = [primary] {
      if (primary) primary();
    };
  }
  primary_->setParams(p);
  primary_->setAccessibleName(p.text);
  // Keyboard focus skips the button while it only reports progress.
  primary_->setFocusPolicy(downloading ? Qt::NoFocus : Qt::StrongFocus);

  if (remind_) {
    QeltButtonParams r = remind_->qeltParams();
    r.text = t.softUpdate().remindButton();
    // Without an action the button stays visible but disabled, unlike the skip button, which is
    // not created at all.
    r.disabled = !actions_.remindLater;
    auto action = actions_.remindLater;
    r.onPressed = [this, action] { runAndClose(action); };
    remind_->setParams(r);
    remind_->setAccessibleName(r.text);
  }
  if (skip_) {
    QeltTextButtonParams s;
    s.text = t.softUpdate().ignoreButton();
    auto action = actions_.skip;
    s.onTap = [this, action] { runAndClose(action); };
    s.textStyle = text.link;
    skip_->setParams(s);
    skip_->setAccessibleName(s.text);
  }
}

void UpdateBottomSheet::runAndClose(const std::function<QCoro::Task<bool>()>& action) {
  if (!action) return;
  // The coroutine has no captures, because the lambda object is gone once this function returns.
  // Its parameters are copies: the action may change the state and trigger a rebuild, which
  // replaces the button's callback and the function stored in it.
  auto run = [](QPointer<UpdateBottomSheet> sheet, std::function<QCoro::Task<bool>()> act) -> QCoro::Task<> {
    bool settled = false;
    try {
      settled = co_await act();
    } catch (...) {
      // A thrown error leaves settled false, so the sheet stays open and the user can try again.
      Logger(QStringLiteral("UpdateBottomSheet")).error("Update sheet action failed", std::current_exception());
    }
    // The sheet may have been destroyed while the action ran; the QPointer is then null and there
    // is nothing left to close.
    if (!settled || !sheet) co_return;
    // A sheet opened through its route page finds its route when it closes.
    ui::ZorvaDialogRoute* route = sheet->route_ ? sheet->route_.data() : ui::ZorvaDialogRoute::of(sheet);
    if (route) route->pop(QVariant(true));
  };
  startTask("update_bottom_sheet: run", run(QPointer<UpdateBottomSheet>(this), action));
}

bool UpdateBottomSheet::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // A key press can pass through objects that are not widgets, such as the native window. The
    // cast gives null for those and the event goes on towards the focused widget.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (w == this || isAncestorOf(w))) {
      // Nothing closes a mandatory sheet.
        ui::ZorvaDialogRoute* route = route_ ? route_.data() : ui::ZorvaDialogRoute::of(this);
      if (request_.type != UpdateSheetType::mandatory && route) route->pop();
      // The key is consumed even when nothing closes, so neither a child nor the route can act on
      // it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void UpdateBottomSheet::keyPressEvent(QKeyEvent* e) {
  // Covers an Escape that reaches the sheet itself. Accepting it stops Qt from offering the key to
  // the parent widget.
  if (e->key() == Qt::Key_Escape) {
    // Nothing closes a mandatory sheet.
    if (request_.type != UpdateSheetType::mandatory && route_) route_->pop();
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

ui::ZorvaDialogRoute* openUpdateBottomSheet(QWidget* context, ProviderContainer& container, UpdateSheetRequest request,
                                            UpdateBottomSheetActions actions) {
  SheetRouteOptions o;
  o.isScrollControlled = true;
  o.isDismissible = false;
  o.enableDrag = false;
  o.useSafeArea = true;
  o.useRootNavigator = true;
  o.maxHeight = getDesktopModalMaxHeightConstraints(context).maxHeight;
  // The builder keeps this pointer, so the container has to outlive the route.
  ProviderContainer* c = &container;
  return openSheetRoute(
      routeHostFor(context, true),
      [c, request, actions](ui::ZorvaDialogRoute* route) -> QWidget* {
        // Built inside the route, so the theme is found from the start.
        return new UpdateBottomSheet(*c, request, actions, route, route);
      },
      o);
}

}  // namespace zorva
