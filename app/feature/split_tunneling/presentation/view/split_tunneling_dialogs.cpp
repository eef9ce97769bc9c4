/*
 * Builds the modal dialogs for editing, deleting, importing, sharing and checking split-tunnelling
 * rules. Each show function is a coroutine that reads the translations, opens a dialog route with
 * a builder and suspends until the route closes, taking any answer from the value given to pop.
 * Inside a dialog, a button press starts a detached coroutine that marks the button busy, awaits
 * the controller and then either closes the route or makes the button usable again. Widgets and
 * routes can vanish during such a wait, so they are held by QPointer and tested before use.
 */
#include "feature/split_tunneling/presentation/view/split_tunneling_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "component/profile/profile_page_widgets.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "components/input/zorva_input.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "components/selection/zorva_radio.h"
#include "components/selection/zorva_switch.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "feature/split_tunneling/presentation/view/split_glyph.h"
#include "foundation/theme/zorva_modal_theme_data.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

namespace {

using Texts = std::shared_ptr<const Translations>;

// Looks the controller up at the time of use. In a call such as co_await
// controllerOf(c)->saveRule(next) the returned shared_ptr is a temporary that lives to the end of
// the full expression, so it keeps the controller alive while the coroutine is suspended.
std::shared_ptr<SplitTunnelingController> controllerOf(ProviderContainer* c) {
  return c->read(splitTunnelingControllerProvider.notifier());
}

// The small modal size of these dialogs: 400 wide, at least 240, at most `max`.
QWidget* smallModalScope(QWidget* modal, double maxHeight, const QWidget* context) {
  // The theme is copied before its small size is changed, so the override reaches just this scope
  // and other modals keep their own size. The context supplies the theme to copy and must be a
  // widget that can already resolve it.
  auto theme = std::make_shared<ui::ZorvaTheme>(ui::ZorvaTheme::of(context));
  auto data = ui::ZorvaModalThemeData::of(context);
  data.smallSizeStyle = ui::ZorvaModalSizeStyle{400, 240, maxHeight, std::nullopt};
  theme->set(data);
  auto* scope = new QWidget();
  scope->setObjectName("split_small_modal_scope");
  ui::ZorvaTheme::attach(scope, theme);
  auto* l = new QVBoxLayout(scope);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(modal);
  modal->setParent(scope);
  return scope;
}

ui::ZorvaButton* modalButton(const QString& label, std::function<void()> action, bool outlined, bool loading = false,
                             bool wide = false, std::optional<QColor> fill = std::nullopt) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.onPressed = std::move(action);
  // A button without an action starts disabled, and so does one that is loading. The import review
  // relies on this: it creates its button with an empty action and enables it once the real one is
  // set.
  p.enabled = static_cast<bool>(p.onPressed) && !loading;
  p.loading = loading;
  p.variant = outlined ? ui::ZorvaButtonVariant::outlined : ui::ZorvaButtonVariant::filled;
  p.size = wide ? ui::ZorvaButtonSize::large : ui::ZorvaButtonSize::medium;
  if (wide) p.width = 350;
  if (outlined) p.border = ui::ZorvaBorder{QColor(0xFFD7D5DC), 1};
  if (fill) p.backgroundColor = *fill;
  p.semanticLabel = label;
  auto* b = new ui::ZorvaButton(p);
  b->setAccessibleName(label);
  return b;
}

// Switches a button between its working and its normal state. It starts from the button's current
// params, so the label, colours and action survive, and leaving the busy state enables the button
// only if it has an action. While busy it is disabled, which stops a second press from starting
// the same request twice.
void setBusy(ui::ZorvaButton* b, bool busy) {
  auto p = b->params();
  p.loading = busy;
  p.enabled = !busy && static_cast<bool>(p.onPressed);
  b->setParams(p);
}

QLabel* caption(const QString& text, const QWidget* ctx) {
  auto* l = profileLabel(text, sizedStyle(textOf(ctx).caption, 12, 16, 400), ui::ZorvaSemanticThemeData::of(ctx).textSecondary);
  l->setWordWrap(true);
  return l;
}

// A rounded box in the subtle surface colour.
class SubtleBox : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is looked up at each paint, so a repaint after a theme change shows the new one.
    p.setBrush(ui::ZorvaSemanticThemeData::of(this).surfaceSubtle);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
  }
};

// A title, a caption and a switch at the right.
QWidget* labeledSwitch(const QString& title, const QString& text, bool value, std::function<void(bool)> onChanged,
                       const QWidget* ctx) {
  auto* row = new QWidget();
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  column->addWidget(profileLabel(title, sizedStyle(textOf(ctx).subtitle, 14, 18), ui::ZorvaSemanticThemeData::of(ctx).textPrimary));
  column->addWidget(caption(text, ctx));
  // The stretch of 1 hands the text column the width the switch leaves over, which keeps the
  // switch at the right edge.
  line->addLayout(column, 1);
  ui::ZorvaSwitchParams sp;
  sp.value = value;
  sp.onChanged = std::move(onChanged);
  sp.semanticLabel = title;
  auto* sw = new ui::ZorvaSwitch(sp);
  sw->setObjectName("split_rule_enabled_switch");
  sw->setAccessibleName(title);
  line->addWidget(sw, 0, Qt::AlignVCenter);
  return row;
}

DialogRouteOptions splitOptions() {
  DialogRouteOptions o;
  o.barrierColor = QColor::fromRgba(kSplitDialogBarrier);
  // A click on the barrier closes the dialog without a value, so callers must treat a missing
  // result as a cancel.
  o.barrierDismissible = true;
  return o;
}

// The rule editor's content and state.
class RuleEditor : public QWidget {
 public:
  // The presence of a rule decides the form: with one, the destination is plain text and a delete
  // button appears; without one, the destination is a required input. The widget callbacks capture
  // a QPointer to the editor and do nothing once it is gone.
  RuleEditor(ProviderContainer* c, std::optional<SplitTunnelingRule> rule, ui::ZorvaDialogRoute* route, Texts t)
      : c_(c), rule_(std::move(rule)), route_(route), t_(std::move(t)) {
    setObjectName("split_rule_editor");
    // These must be set before the radios and the switch are built, because those take their first
    // state from scope_ and enabled_. A new rule keeps the member defaults: subdomains included
    // and enabled.
    if (rule_) {
      scope_ = rule_->scope;
      enabled_ = rule_->enabled;
    }
    const auto& d = t_->pages().desktopSplitTunneling();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!rule_) {
      ui::ZorvaInputParams ip;
      ip.label = d.domainOrIp();
      ip.hint = d.domainPlaceholder();
      ip.isRequired = true;
      ip.autofocus = true;
      QPointer<RuleEditor> self(this);
      ip.onChanged = [self](const QString&) {
        // syncDomainError gives the input new params, which can destroy this lambda and its
        // captured pointer while it is still running. The local copy stays valid to the end of the
        // call.
        QPointer<RuleEditor> keep = self;
        if (keep && keep->domainError_) {
          keep->domainError_.reset();
          keep->syncDomainError();
        }
      };
      domain_ = new ui::ZorvaInput(ip);
      domain_->setObjectName("split_rule_domain_input");
      column->addWidget(domain_);
    } else {
      auto* shown = profileLabel(rule_->displayDomain(), textOf(this).body,
                                 ui::ZorvaSemanticThemeData::of(this).textSecondary);
      shown->setObjectName("split_rule_domain_text");
      column->addWidget(shown);
    }
    column->addWidget(profileLabel(d.manageRange(), sizedStyle(textOf(this).subtitle, 14, 18),
                                   ui::ZorvaSemanticThemeData::of(this).textPrimary));
    QPointer<RuleEditor> self(this);
    for (auto scope : {SplitTunnelingRuleScope::includeSubdomains, SplitTunnelingRuleScope::exact}) {
      ui::ZorvaRadioLabelParams rp;
      const bool sub = scope == SplitTunnelingRuleScope::includeSubdomains;
      rp.label = sub ? d.includeSubdomains() : d.exactDomain();
      if (sub) rp.description = d.includeSubdomainsDescription();
      rp.selected = scope_ == scope;
      // The bool is ignored: pressing a radio selects its scope whatever value it reports, so a
      // second press on the selected one cannot leave both unselected.
      rp.onChanged = [self, scope](bool) {
        if (self) self->setScope(scope);
      };
      auto* radio = new ui::ZorvaRadioLabel(rp);
      radio->setObjectName(sub ? "split_rule_scope_subdomains" : "split_rule_scope_exact");
      // The params are stored beside the widget so that setScope can change the selected flag and
      // send the rest back as it was.
      radios_.push_back({scope, radio, rp});
      column->addWidget(radio);
    }
    ui::ZorvaInputParams np;
    np.label = d.noteOptional();
    np.hint = d.notePlaceholder();
    np.text = rule_ ? rule_->note : QString();
    note_ = new ui::ZorvaInput(np);
    note_->setObjectName("split_rule_note_input");
    column->addWidget(note_);
    // The switch writes straight to enabled_; nothing reaches the controller until save reads it.
    column->addWidget(labeledSwitch(d.enableRule(), d.enableRuleDescription(), enabled_, [self](bool on) {
      if (self) self->enabled_ = on;
    }, this));

    ui::ZorvaModalParams mp;
    mp.title = rule_ ? d.editRule() : d.addRule();
    mp.content = content;
    mp.closeLabel = d.close();
    mp.onClose = [self] {
      if (self && self->route_) self->route_->pop();
    };
    mp.secondaryAction = modalButton(d.cancel(), [self] {
      if (self && self->route_) self->route_->pop();
    }, true);
    mp.secondaryAction->setObjectName("split_rule_cancel");
    save_ = modalButton(
        d.save(),
        [self] {
          if (self) startTask("split_tunneling_dialogs: save", self->save());
        },
        false);
    save_->setObjectName("split_rule_save");
    mp.primaryAction = save_;
    if (rule_) {
      ui::ZorvaTextButtonParams dp;
      dp.label = d.deleteRule();
      dp.foregroundColor = QColor(0xFFD92D20);
      dp.onPressed = [self] {
        if (self) startTask("split_tunneling_dialogs: deleteCurrentRule", self->deleteCurrentRule());
      };
      auto* del = new ui::ZorvaTextButton(dp);
      del->setObjectName("split_rule_delete");
      del->setAccessibleName(dp.label);
      mp.leadingAction = del;
    }
    auto* modal = new ui::ZorvaModal(mp);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(smallModalScope(modal, 672, route));
  }

  // Validates the destination, sends the whole rule to the controller and closes the route if it
  // was saved. An invalid destination ends the call before the button turns busy, so there is no
  // state to restore on that path.
  QCoro::Task<> save() {
    QPointer<RuleEditor> self(this);
    // domain_ is null when a rule is being edited, and then the destination is taken from the
    // rule. Together with the id kept below, this means that editing can change only the note, the
    // scope and the enabled state.
    const QString destination = domain_ ? domain_->text() : rule_->domainOrIp;
    if (!SplitTunnelingController::isValidDestination(destination)) {
      domainError_ = t_->pages().desktopSplitTunneling().invalidDomain();
      syncDomainError();
      co_return;
    }
    setBusy(save_, true);
    SplitTunnelingRule next;
    next.id = rule_ ? rule_->id : QString();
    next.domainOrIp = destination;
    next.note = note_->text();
    next.enabled = enabled_;
    next.scope = scope_;
    const bool saved = co_await controllerOf(c_)->saveRule(next);
    // The dialog can be closed while the save is pending. After the wait no member may be touched
    // until self has been tested.
    if (!self) co_return;
    if (saved) {
      if (route_) route_->pop();
      co_return;
    }
    // A failed save leaves the dialog open with the typed values in place, ready for another try.
    setBusy(save_, false);
  }

  // Reached only from the delete button, which exists only when rule_ is set, so rule_-> is valid
  // here. The confirmation opens on top of the editor. Its answer is false both for a cancel and
  // for a failed deletion, and in either case the editor stays open.
  QCoro::Task<> deleteCurrentRule() {
    QPointer<RuleEditor> self(this);
    const bool deleted = co_await showSplitRulesDeleteDialog(this, *c_, QSet<QString>{rule_->id});
    if (self && deleted && route_) route_->pop();
  }

 private:
  // Sends params to both radios, not just the pressed one, because each widget holds its own
  // selected flag and nothing else clears the old choice.
  void setScope(SplitTunnelingRuleScope scope) {
    scope_ = scope;
    for (auto& r : radios_) {
      r.params.selected = r.scope == scope;
      r.radio->setParams(r.params);
    }
  }
  // Shows or clears the destination error, depending on domainError_. The params are built from
  // nothing, so the typed text has to be copied back in and the change handler set again; without
  // the handler the next keystroke would not clear the error.
  void syncDomainError() {
    if (!domain_) return;
    ui::ZorvaInputParams ip;
    ip.text = domain_->text();
    ip.label = t_->pages().desktopSplitTunneling().domainOrIp();
    ip.hint = t_->pages().desktopSplitTunneling().domainPlaceholder();
    ip.isRequired = true;
    ip.errorText = domainError_;
    QPointer<RuleEditor> self(this);
    ip.onChanged = [self](const QString&) {
      QPointer<RuleEditor> keep = self;
      if (keep && keep->domainError_) {
        keep->domainError_.reset();
        keep->syncDomainError();
      }
    };
    domain_->setParams(ip);
  }

  struct Radio {
    SplitTunnelingRuleScope scope;
    ui::ZorvaRadioLabel* radio;
    ui::ZorvaRadioLabelParams params;
  };
  ProviderContainer* c_;
  std::optional<SplitTunnelingRule> rule_;
  QPointer<ui::ZorvaDialogRoute> route_;
  Texts t_;
  SplitTunnelingRuleScope scope_ = SplitTunnelingRuleScope::includeSubdomains;
  bool enabled_ = true;
  std::optional<QString> domainError_;
  ui::ZorvaInput* domain_ = nullptr;
  ui::ZorvaInput* note_ = nullptr;
  ui::ZorvaButton* save_ = nullptr;
  std::vector<Radio> radios_;
};

// A one-input dialog: shared id entry and routing check share the form.
class InputDialog : public QWidget {
 public:
  // The texts and object names that differ between the dialogs built on this form. An empty
  // description leaves out the caption, as the routing check does.
  struct Fields {
    QString title;
    QString description;
    QString label;
    QString hint;
    QString primary;
    const char* inputKey;
    const char* primaryKey;
  };
  // fields_ must be set before inputParams is called, since the label and hint come from it. The
  // primary button reaches onPrimary through a later press, when the derived object is complete;
  // calling it from this constructor would hit the pure virtual.
  InputDialog(Fields fields, ui::ZorvaDialogRoute* route, Texts t) : fields_(std::move(fields)), route_(route), t_(std::move(t)) {
    auto* content = new QWidget();
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    if (!fields_.description.isEmpty()) column_->addWidget(caption(fields_.description, route));
    input_ = new ui::ZorvaInput(inputParams());
    input_->setObjectName(fields_.inputKey);
    column_->addWidget(input_);
    QPointer<InputDialog> self(this);
    ui::ZorvaModalParams mp;
    mp.title = fields_.title;
    mp.content = content;
    mp.closeLabel = t_->pages().desktopSplitTunneling().close();
    mp.onClose = [self] {
      if (self && self->route_) self->route_->pop();
    };
    secondary_ = modalButton(t_->pages().desktopSplitTunneling().cancel(), [self] {
      if (self && self->route_) self->route_->pop();
    }, true);
    secondary_->setObjectName("split_dialog_secondary");
    primary_ = modalButton(fields_.primary, [self] {
      if (self) self->onPrimary();
    }, false);
    primary_->setObjectName(fields_.primaryKey);
    mp.secondaryAction = secondary_;
    mp.primaryAction = primary_;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(smallModalScope(new ui::ZorvaModal(mp), 420, route));
  }
  QString text() const { return input_->text(); }

 protected:
  virtual void onPrimary() = 0;
  // Called on each change of the text, after a shown error has been cleared. A subclass overrides
  // it to drop whatever depended on the old text.
  virtual void onTyped() {}
  // Sets an error, or clears it when given nullopt. inputParams leaves the text out, so it is
  // copied from the input first; otherwise the refresh would lose what was typed.
  void setError(std::optional<QString> error) {
    error_ = std::move(error);
    auto p = inputParams();
    p.text = input_->text();
    input_->setParams(p);
  }
  ui::ZorvaInputParams inputParams() {
    ui::ZorvaInputParams p;
    p.label = fields_.label;
    p.hint = fields_.hint;
    p.isRequired = true;
    p.autofocus = true;
    p.errorText = error_;
    QPointer<InputDialog> self(this);
    // setParams replaces this very function: work on a copy of the pointer.
    p.onChanged = [self](const QString&) {
      QPointer<InputDialog> keep = self;
      if (!keep) return;
      if (keep->error_) keep->setError(std::nullopt);
      // Clearing the error runs code of the input widget, so the pointer is tested again before
      // the virtual call.
      if (keep) keep->onTyped();
    };
    return p;
  }

  Fields fields_;
  QPointer<ui::ZorvaDialogRoute> route_;
  Texts t_;
  std::optional<QString> error_;
  // Kept so that a subclass can add widgets below the input, as the routing result card is.
  QVBoxLayout* column_ = nullptr;
  ui::ZorvaInput* input_ = nullptr;
  ui::ZorvaButton* secondary_ = nullptr;
  ui::ZorvaButton* primary_ = nullptr;
};

// The first step of an import: it turns a typed id into a preview and hands that to the caller
// through the route. It imports nothing itself.
class ImportIdDialog : public InputDialog {
 public:
  ImportIdDialog(ProviderContainer* c, ui::ZorvaDialogRoute* route, Texts t)
      : InputDialog({t->pages().desktopSplitTunneling().importTitle(), t->pages().desktopSplitTunneling().importDescription(),
                     t->pages().desktopSplitTunneling().sharedRuleId(),
                     t->pages().desktopSplitTunneling().sharedRuleIdPlaceholder(),
                     t->pages().desktopSplitTunneling().continueAction(), "split_import_id_input", "split_import_continue"},
                    route, t),
        c_(c) {
    setObjectName("split_import_id_dialog");
  }

 protected:
  void onPrimary() override { startTask("split_tunneling_dialogs: continueImport", continueImport()); }

 private:
  QCoro::Task<> continueImport() {
    QPointer<ImportIdDialog> self(this);
    const QString id = text();
    // Trimming serves only this test, so an id of three spaces is refused without a request.
    // previewImport receives the text as typed.
    if (id.trimmed().isEmpty()) {
      setError(t_->pages().desktopSplitTunneling().sharedRuleId());
      co_return;
    }
    setBusy(primary_, true);
    const auto preview = co_await controllerOf(c_)->previewImport(id);
    if (!self) co_return;
    if (preview) {
      // The preview travels as a QVariant and comes out of the typed showDialogRoute in
      // showSplitRulesImportDialog. Closing in another way yields no preview, which ends the
      // import there.
      if (route_) route_->pop(QVariant::fromValue(*preview));
      co_return;
    }
    setBusy(primary_, false);
  }
  ProviderContainer* c_;
};

// Asks the controller how a destination would be routed and shows the answer in a card under the
// input. The dialog stays open after an answer, so several destinations can be tried in turn.
class RoutingCheckDialog : public InputDialog {
 public:
  RoutingCheckDialog(ProviderContainer* c, ui::ZorvaDialogRoute* route, Texts t)
      : InputDialog({t->pages().desktopSplitTunneling().checkRouting(), QString(),
                     t->pages().desktopSplitTunneling().domainOrIp(), t->pages().desktopSplitTunneling().domainPlaceholder(),
                     t->pages().desktopSplitTunneling().check(), "split_routing_input", "split_routing_check"},
                    route, t),
        c_(c) {
    setObjectName("split_routing_dialog");
  }
  bool hasResult() const { return result_.has_value(); }

 protected:
  void onPrimary() override { startTask("split_tunneling_dialogs: check", check()); }
  // An answer holds for the text that was checked, so the first edit removes the card and turns
  // the secondary button's label back to cancel.
  void onTyped() override {
    if (result_) {
      result_.reset();
      syncResult();
    }
  }

 private:
  QCoro::Task<> check() {
    QPointer<RoutingCheckDialog> self(this);
    const QString destination = text();
    if (!SplitTunnelingController::isValidDestination(destination)) {
      setError(t_->pages().desktopSplitTunneling().invalidDomain());
      co_return;
    }
    setBusy(primary_, true);
    const auto answer = co_await controllerOf(c_)->checkRouting(destination);
    if (!self) co_return;
    // The button is released before the result is shown, so it is ready for the next check
    // whatever the answer was.
    setBusy(primary_, false);
    result_ = answer;
    syncResult();
  }
  // Makes the view match result_: the old card is deleted and a new one is built if there is a
  // result. Deleting a null card_ does nothing, and deleting a real one also takes it out of the
  // layout. Resetting card_ at once keeps a later call from deleting it twice.
  void syncResult() {
    delete card_;
    card_ = nullptr;
    const auto& d = t_->pages().desktopSplitTunneling();
    auto p = secondary_->params();
    // The secondary button only closes the dialog. Before an answer it reads as cancel, afterwards
    // as close.
    p.label = result_ ? d.close() : d.cancel();
    p.semanticLabel = p.label;
    secondary_->setParams(p);
    secondary_->setAccessibleName(p.label);
    if (!result_) return;
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    auto* card = new SubtleBox();
    card->setObjectName("split_routing_result");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    const bool bypass = result_->bypassesVpn;
    // A bypass gets the success colour and the fork icon, the VPN route the secondary text colour
    // and the shield. One tone serves both icon and verdict so that they agree.
    const QColor tone = bypass ? s.success : s.textSecondary;
    auto* verdictLine = new QHBoxLayout();
    verdictLine->setSpacing(8);
    auto* icon = new SplitGlyph(bypass ? SplitGlyphKind::routeFork : SplitGlyphKind::shieldOutline, 20, tone);
    icon->setObjectName("split_routing_icon");
    verdictLine->addWidget(icon);
    auto* verdict = profileLabel(bypass ? d.routingBypass() : d.routingVpn(),
                                 sizedStyle(textOf(this).subtitle, 14, 18), tone);
    verdict->setObjectName("split_routing_verdict");
    verdictLine->addWidget(verdict, 1);
    column->addLayout(verdictLine);
    // With a matching rule the line reads as the label, a colon and that rule's display domain;
    // without one it names the default route.
    auto* detail = caption(result_->matchedRule ? d.matchedRule() + ": " + result_->matchedRule->displayDomain()
                                                : d.defaultRoute(),
                           this);
    detail->setObjectName("split_routing_detail");
    column->addWidget(detail);
    column_->addWidget(card);
    card_ = card;
  }
  ProviderContainer* c_;
  std::optional<SplitRoutingCheckResult> result_;
  QWidget* card_ = nullptr;
};

// Wraps ready-made content and buttons in a modal whose close control pops the route without a
// value. Either button may be null, as the share dialog's secondary is.
QWidget* simpleModal(const QString& title, QWidget* content, QWidget* secondary, QWidget* primary,
                     ui::ZorvaDialogRoute* route, const Texts& t, ui::ZorvaModalSize size, double maxHeight) {
  QPointer<ui::ZorvaDialogRoute> r(route);
  ui::ZorvaModalParams mp;
  mp.title = title;
  mp.content = content;
  mp.closeLabel = t->pages().desktopSplitTunneling().close();
  mp.onClose = [r] {
    if (r) r->pop();
  };
  mp.secondaryAction = secondary;
  mp.primaryAction = primary;
  mp.size = size;
  auto* modal = new ui::ZorvaModal(mp);
  // maxHeight counts only for the small size. A large modal is returned without the scope, so the
  // 0 passed by the import review has no effect.
  return size == ui::ZorvaModalSize::small ? smallModalScope(modal, maxHeight, route) : modal;
}

}  // namespace

QCoro::Task<> showSplitRuleEditorDialog(QWidget* context, ProviderContainer& container,
                                        std::optional<SplitTunnelingRule> rule) {
  // The container is kept as a plain pointer while the dialog is open, so it must outlive the
  // dialog. An empty rule opens the editor for adding.
  ProviderContainer* c = &container;
  const Texts t = container.read(translationsProvider);
  co_await showDialogRoute(context, [c, rule, t](ui::ZorvaDialogRoute* route) -> QWidget* {
    return new RuleEditor(c, rule, route, t);
  }, splitOptions());
}

// Returns true only if the user confirmed and the controller then reported success. The ids are
// taken by value, so the coroutine has its own copy that lasts through both waits.
QCoro::Task<bool> showSplitRulesDeleteDialog(QWidget* context, ProviderContainer& container, QSet<QString> ids) {
  const Texts t = container.read(translationsProvider);
  const auto confirmed = co_await showDialogRoute<bool>(context, [t](ui::ZorvaDialogRoute* route) -> QWidget* {
    const auto& d = t->pages().desktopSplitTunneling();
    QPointer<ui::ZorvaDialogRoute> r(route);
    auto* body = caption(d.deleteDescription(), route);
    body->setObjectName("split_delete_description");
    auto* cancel = modalButton(d.cancel(), [r] {
      if (r) r->pop();
    }, true);
    cancel->setObjectName("split_delete_cancel");
    auto* confirm = modalButton(d.deleteAction(), [r] {
      if (r) r->pop(true);
    }, false, false, false, QColor(0xFFD92D20));
    confirm->setObjectName("split_delete_confirm");
    auto* w = simpleModal(d.deleteTitle(), body, cancel, confirm, route, t, ui::ZorvaModalSize::small, 320);
    w->setObjectName("split_delete_dialog");
    return w;
  }, splitOptions());
  // Only the confirm button pops true. Cancel, the close control and the barrier give no value,
  // which value_or turns into false, and deleteRules is not called.
  if (!confirmed.value_or(false)) co_return false;
  co_return co_await container.read(splitTunnelingControllerProvider.notifier())->deleteRules(ids);
}

QCoro::Task<> showSplitRulesImportDialog(QWidget* context, ProviderContainer& container) {
  // The second dialog opens on the same widget, which may be destroyed while the first one is up.
  // The QPointer shows whether it still exists.
  QPointer<QWidget> caller(context);
  ProviderContainer* c = &container;
  const Texts t = container.read(translationsProvider);
  const auto preview = co_await showDialogRoute<SplitRuleImportPreview>(
      context, [c, t](ui::ZorvaDialogRoute* route) -> QWidget* { return new ImportIdDialog(c, route, t); },
      splitOptions());
  if (!preview || !caller) co_return;
  const SplitRuleImportPreview found = *preview;
  co_await showDialogRoute(caller, [c, t, found](ui::ZorvaDialogRoute* route) -> QWidget* {
    const auto& d = t->pages().desktopSplitTunneling();
    const auto& s = ui::ZorvaSemanticThemeData::of(route);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(profileLabel(d.summary(), sizedStyle(textOf(route).subtitle, 14, 18), s.textPrimary));
    auto* box = new SubtleBox();
    auto* metrics = new QHBoxLayout(box);
    metrics->setContentsMargins(16, 16, 16, 16);
    // A preview with 12 found, 9 new and 3 merged gives three equal columns reading 12, 9 and 3,
    // named split_import_metric_0 to split_import_metric_2 from left to right.
    const std::pair<int, QString> rows[] = {{found.foundCount, d.rulesFound()},
                                            {found.newCount, d.addedAsNew()},
                                            {found.mergedCount, d.autoMerged()}};
    int i = 0;
    for (const auto& [n, label] : rows) {
      auto* metric = new QVBoxLayout();
      auto* number = profileLabel(QString::number(n), sizedStyle(textOf(route).heading2, 24, 28), s.textPrimary);
      number->setObjectName(QStringLiteral("split_import_metric_%1").arg(i++));
      metric->addWidget(number);
      metric->addWidget(caption(label, route));
      metrics->addLayout(metric, 1);
    }
    column->addWidget(box);
    column->addWidget(caption(d.importNote(), route));
    QPointer<ui::ZorvaDialogRoute> r(route);
    auto* cancel = modalButton(d.cancel(), [r] {
      if (r) r->pop();
    }, true);
    cancel->setObjectName("split_review_cancel");
    // The action needs a pointer to its own button to mark it busy, so the button is made first
    // with no action and gets one through setParams below.
    auto* importButton = modalButton(d.importAction(), {}, false);
    importButton->setObjectName("split_review_import");
    QPointer<ui::ZorvaButton> guarded(importButton);
    auto p = importButton->params();
    // The coroutine lambda captures nothing and takes its values as parameters. Parameters are
    // copied into the coroutine frame, while captures would belong to the temporary lambda, which
    // is gone once the call returns at the first suspension.
    p.onPressed = [c, r, guarded, found] {
      startTask("split_tunneling_dialogs: import rules",
                [](ProviderContainer* c, QPointer<ui::ZorvaDialogRoute> r, QPointer<ui::ZorvaButton> b,
                   SplitRuleImportPreview found) -> QCoro::Task<> {
                  if (b) setBusy(b, true);
                  const bool done = co_await controllerOf(c)->importRules(found);
                  if (done && r) {
                    r->pop();
                    co_return;
                  }
                  if (b) setBusy(b, false);
                }(c, r, guarded, found));
    };
    // modalButton disabled the button for want of an action, so it has to be enabled by hand now
    // that it has one.
    p.enabled = true;
    importButton->setParams(p);
    auto* w = simpleModal(d.reviewTitle(), content, cancel, importButton, route, t, ui::ZorvaModalSize::large, 0);
    w->setObjectName("split_import_review_dialog");
    return w;
  }, splitOptions());
}

// The share id is created before a dialog opens, so the dialog can show it at once. If no id comes
// back, or the calling widget has gone in the meantime, nothing is shown.
QCoro::Task<> showSplitRulesShareDialog(QWidget* context, ProviderContainer& container, QSet<QString> ids) {
  QPointer<QWidget> caller(context);
  const Texts t = container.read(translationsProvider);
  const auto id = co_await container.read(splitTunnelingControllerProvider.notifier())->createShareId(ids);
  if (!id || !caller) co_return;
  const QString shared = *id;
  co_await showDialogRoute(caller, [t, shared](ui::ZorvaDialogRoute* route) -> QWidget* {
    const auto& d = t->pages().desktopSplitTunneling();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(caption(d.shareDescription(), route));
    auto* box = new SubtleBox();
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(16, 16, 16, 16);
    line->setSpacing(10);
    auto* icon = new SplitGlyph(SplitGlyphKind::documentOutline, 20,
                                ui::ZorvaSemanticThemeData::of(route).textSecondary);
    icon->setObjectName("split_share_icon");
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* idLabel = profileLabel(shared, textOf(route).body, ui::ZorvaSemanticThemeData::of(route).textPrimary);
    idLabel->setObjectName("split_share_id");
    // The label can be selected with the mouse, which gives a way to copy the id besides the
    // button.
    idLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(idLabel, 1);
    column->addWidget(box);
    QPointer<ui::ZorvaDialogRoute> r(route);
    auto* copy = modalButton(d.copyShareId(), [r, shared] {
      // Plain text only: no rich or HTML form goes to the clipboard.
      QApplication::clipboard()->setText(shared);
      if (r) r->pop();
    }, false, false, true);
    copy->setObjectName("split_share_copy");
    auto* w = simpleModal(d.shareTitle(), content, nullptr, copy, route, t, ui::ZorvaModalSize::small, 420);
    w->setObjectName("split_share_dialog");
    return w;
  }, splitOptions());
}

QCoro::Task<> showSplitRoutingCheckDialog(QWidget* context, ProviderContainer& container) {
  ProviderContainer* c = &container;
  const Texts t = container.read(translationsProvider);
  // Nothing is read back from this dialog; the coroutine just ends when the route closes.
  co_await showDialogRoute(context, [c, t](ui::ZorvaDialogRoute* route) -> QWidget* {
    return new RoutingCheckDialog(c, route, t);
  }, splitOptions());
}

}  // namespace zorva
