/*
 * Draws the split-tunnelling page as one of five views chosen from the controller's state and
 * three fields: managing_, selecting_ and selected_. The public methods change those fields and
 * call requestBuild(); build() then makes a whole new view and swaps it in for the old one, so no
 * widget is updated in place. The three rule views dereference the loaded state unchecked and may
 * therefore be built only once build() has found a value. Callbacks hold a QPointer to the page or
 * a pointer to the container, because they run long after the build that made them. The switch
 * calls the controller directly and its new value comes back through the watched provider, while
 * rule changes are left to the dialogs.
 */
#include "feature/split_tunneling/presentation/view/split_tunneling_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "component/progress/cached_progress_bar.h"
#include "component/scroll/cached_scroll_bar.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/display/zorva_list_item.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_switch.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "feature/split_tunneling/presentation/view/manage_rule_row.h"
#include "feature/split_tunneling/presentation/view/pagination_footer.h"
#include "feature/split_tunneling/presentation/view/split_rules_column.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_dialogs.h"
#include "foundation/text/zorva_plain_tool_tip.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

namespace {

// Used for the summary text and the range of its bar; the page itself does not hold back the add
// button at this count.
constexpr int kRuleLimit = 100;

// ctx only supplies the text style. The two fills are fixed colours, not taken from the theme, and
// the caller must put the returned label into a layout, which then owns it.
QWidget* statusPill(bool enabled, const Translations& t, const QWidget* ctx) {
  class Pill : public QLabel {
   public:
    Pill(const QString& text, QColor fill) : QLabel(text), fill_(fill) {
      setTextFormat(Qt::PlainText);
      setAlignment(Qt::AlignCenter);
      setContentsMargins(10, 2, 10, 2);
    }

   protected:
    // The fill goes down first and the label's text is drawn over it by the base class.
    void paintEvent(QPaintEvent* e) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(fill_);
      // Half the height as radius makes both ends full half circles: a pill 20 px high gets a
      // radius of 10.
      p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
      // Ended by hand because QLabel::paintEvent opens its own painter, and a widget can have only
      // one active painter at a time.
      p.end();
      QLabel::paintEvent(e);
    }

   private:
    QColor fill_;
  };
  const auto& d = t.pages().desktopSplitTunneling();
  auto* pill = new Pill(enabled ? d.enabled() : d.disabled(), enabled ? QColor(0xFFECF8EB) : QColor(0xFFFDDACF));
  pill->setFont(sizedStyle(textOf(ctx).caption, 12, 16, 500).font());
  pill->setObjectName("split_status_pill");
  // One width for both texts, so that the pills of all rows line up in a column.
  pill->setFixedWidth(90);
  return pill;
}

// The globe badge before a rule.
class RuleIcon : public QWidget {
 public:
  RuleIcon() { setFixedSize(28, 28); }

 protected:
  // The disc is filled without an outline, then the globe is stroked without a fill, so pen and
  // brush change between the two. The globe is 14 px wide in a 28 px badge and so starts at (28 -
  // 14) / 2 = 7; the narrow ellipse from 11 to 17 and the line at y = 14 share its centre.
  void paintEvent(QPaintEvent*) override {
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(s.surfaceSubtle);
    p.drawEllipse(rect());
    p.setPen(QPen(s.textSecondary, 1.2));
    p.setBrush(Qt::NoBrush);
    const QRectF g(7, 7, 14, 14);
    p.drawEllipse(g);
    p.drawEllipse(QRectF(11, 7, 6, 14));
    p.drawLine(QPointF(7, 14), QPointF(21, 14));
  }
};

// For domains and notes of any length. The Ignored policy keeps the text's own width out of the
// layout's sums, so a long note cannot widen the page; the label takes the width its stretch gives
// it, down to 40 px, and the tooltip carries the full text.
QLabel* elided(const QString& text, const AppTextStyle& style, const QColor& color) {
  auto* l = profileLabel(text, style, color);
  l->setMinimumWidth(40);
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  l->setToolTip(ui::plainToolTip(text));
  return l;
}

// A row with a one-pixel line along its bottom edge. With an empty callback, as the overview
// passes, it ignores clicks and keeps the normal cursor.
class RuleRow : public QWidget {
 public:
  RuleRow(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    if (onTap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (onTap_) onTap_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), ui::ZorvaSemanticThemeData::of(this).border);
  }

 private:
  std::function<void()> onTap_;
};

// The label is at once the visible text and the name given to assistive tools; key becomes the
// object name by which the button can be found.
ui::ZorvaButton* secondaryButton(const QString& label, std::function<void()> onTap, const char* key) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.onPressed = std::move(onTap);
  p.variant = ui::ZorvaButtonVariant::outlined;
  p.size = ui::ZorvaButtonSize::medium;
  p.border = ui::ZorvaBorder{QColor(0xFFD7D5DC), 1};
  p.semanticLabel = label;
  auto* b = new ui::ZorvaButton(p);
  b->setObjectName(key);
  b->setAccessibleName(label);
  return b;
}

// Without a fill the button keeps the background that ZorvaButtonParams starts with; the delete
// action passes its own colour.
ui::ZorvaButton* filledButton(const QString& label, std::function<void()> onTap, const char* key,
                              std::optional<QColor> fill = std::nullopt) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.onPressed = std::move(onTap);
  p.size = ui::ZorvaButtonSize::medium;
  if (fill) p.backgroundColor = *fill;
  p.semanticLabel = label;
  auto* b = new ui::ZorvaButton(p);
  b->setObjectName(key);
  b->setAccessibleName(label);
  return b;
}

}  // namespace

// The column must exist before the first build, since build() adds its view through layout().
// Auto-fill is needed as well: a child widget does not paint the Window colour that build() puts
// in the palette unless it is on.
SplitTunnelingPage::SplitTunnelingPage(ProviderContainer& container, std::function<void()> leave, QWidget* parent)
    : ConsumerWidget(container, parent), leave_(std::move(leave)) {
  setObjectName("split_tunneling_page");
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void SplitTunnelingPage::manageRules() {
  managing_ = true;
  requestBuild();
}
// Clears the selection too, so that the next manageRules() opens the plain list and not a
// selection left over from before.
void SplitTunnelingPage::leaveManageRules() {
  managing_ = false;
  selecting_ = false;
  selected_.clear();
  requestBuild();
}
// Has a visible effect only while managing_ is set, because build() tests that flag first. Each
// selection starts empty.
void SplitTunnelingPage::startSelection() {
  selecting_ = true;
  selected_.clear();
  requestBuild();
}
// Leaves managing_ alone, so the page falls back to the rules list and not to the overview.
void SplitTunnelingPage::cancelSelection() {
  selecting_ = false;
  selected_.clear();
  requestBuild();
}
// Takes the rules as they are at the click, not as they were when the view was built; with no
// value loaded nothing is added. Ids already in the set are not doubled: with 2 of 5 rules ticked,
// turning all on ends at 5.
void SplitTunnelingPage::toggleAll(bool on) {
  if (!on) {
    selected_.clear();
  } else {
    const auto value = container().read(splitTunnelingControllerProvider);
    if (const auto* s = value.valueOrNull())
      for (const auto& r : s->rules) selected_.insert(r.id);
  }
  requestBuild();
}
void SplitTunnelingPage::toggleSelected(const QString& id, bool on) {
  if (on)
    selected_.insert(id);
  else
    selected_.remove(id);
  requestBuild();
}

// Runs the chosen dialog for the ticked rules and then ends the selection. The delete dialog's
// answer is not read, so dismissing it leaves selection mode just as confirming does. With nothing
// ticked it shows a toast and the selection stays.
QCoro::Task<> SplitTunnelingPage::completeSelection(SelectionAction action) {
  // Taken before the first wait: the page can be destroyed while a dialog is open, and after the
  // co_await only this pointer may be used to reach it.
  QPointer<SplitTunnelingPage> self(this);
  if (selected_.isEmpty()) {
    showInfoToast(container().read(translationsProvider)->pages().desktopSplitTunneling().noSelection(), this);
    co_return;
  }
  // A copy, because selected_ can change or be cleared while the dialog is still open.
  const QSet<QString> ids = selected_;
  if (action == SelectionAction::remove)
    co_await showSplitRulesDeleteDialog(this, container(), ids);
  else
    co_await showSplitRulesShareDialog(this, container(), ids);
  if (self) self->cancelSelection();
}

// Shared by the overview and the rules list. onTap gets the index of the crumb, so each caller
// must match its indices to the order of crumbs it passes. trailing may be null; otherwise it sits
// at the right edge, as the title takes the free width. The box has no parent until the caller
// adds it to a layout.
QWidget* SplitTunnelingPage::header(const QStringList& crumbs, std::function<void(int)> onTap,
                                    std::function<void()> onBack, const QString& title, QWidget* trailing) {
  auto* box = new QWidget();
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  ui::ZorvaBreadcrumbParams bp;
  bp.items = crumbs;
  bp.onItemTap = std::move(onTap);
  bp.onBack = std::move(onBack);
  auto* crumb = new ui::ZorvaBreadcrumb(bp);
  crumb->setObjectName("split_tunneling_breadcrumb");
  column->addWidget(crumb);
  auto* line = new QHBoxLayout();
  auto* titleLabel = profileLabel(title, sizedStyle(textOf(this).heading1, 28, 32),
                                  ui::ZorvaSemanticThemeData::of(this).textPrimary);
  titleLabel->setObjectName("split_tunneling_title");
  line->addWidget(titleLabel, 1);
  if (trailing) line->addWidget(trailing);
  column->addLayout(line);
  return box;
}

// state points into value, so value has to stay in scope for as long as state is read; nothing
// that outlives this call may keep either reference.
QWidget* SplitTunnelingPage::buildOverview() {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopSplitTunneling();
  const auto value = container().read(splitTunnelingControllerProvider);
  const auto* state = value.valueOrNull();
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  QPointer<SplitTunnelingPage> self(this);
  ProviderContainer* c = &container();
  auto pane = makePaneColumn(nullptr, "split_tunneling_overview");
  pane.column->setContentsMargins(40, 24, 40, 24);
  auto leave = [self] {
    if (self && self->leave_) self->leave_();
  };
  // Crumb 0 and the back button both leave the page; crumb 1 is this view, so a tap on it does
  // nothing.
  pane.column->addWidget(header({d.settings(), d.title()}, [leave](int i) {
    if (i == 0) leave();
  }, leave, d.title(), nullptr));

  ui::ZorvaSwitchParams sw;
  sw.value = state->enabled;
  sw.semanticLabel = d.title();
  // A plain callback cannot co_await, so the controller's coroutine is handed to startTask. It
  // needs the container alone and therefore does not check the page.
  sw.onChanged = [c](bool on) {
    startTask("split_tunneling_page: read",
              c->read(splitTunnelingControllerProvider.notifier())->setEnabled(on));
  };
  auto* toggle = new ui::ZorvaSwitch(sw);
  toggle->setObjectName("split_tunneling_switch");
  toggle->setAccessibleName(d.title());
  pane.column->addWidget(profileListRow(d.title(), d.description(), {}, "split_tunneling_switch_row", pane.body, toggle));

  auto* section = new QHBoxLayout();
  section->addWidget(profileLabel(d.bypassRules(), sizedStyle(text.heading3, 20, 24), s.textPrimary), 1);
  section->addWidget(secondaryButton(d.manageRules(), [self] {
    if (self) self->manageRules();
  }, "split_tunneling_manage_rules_button"));
  pane.column->addLayout(section);
  // At most the first three rules in the state's order; with fewer the loop ends early, and with
  // none just the heading and its button remain.
  for (std::size_t i = 0; i < state->rules.size() && i < 3; ++i) {
    const auto& rule = state->rules[i];
    auto* row = new RuleRow({});
    row->setObjectName("split_overview_rule");
    row->setAccessibleName(rule.displayDomain());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->addWidget(new RuleIcon());
    auto* texts = new QVBoxLayout();
    texts->addWidget(elided(rule.displayDomain(), text.subtitle, s.textPrimary));
    texts->addWidget(elided(rule.note, sizedStyle(text.caption, 12, 16, 400), s.textTertiary));
    // The texts take all the width the icon and the pill leave over, which the labels need because
    // their policy asks for none.
    line->addLayout(texts, 1);
    line->addWidget(statusPill(rule.enabled, *t, this));
    pane.column->addWidget(row);
  }
  pane.column->addWidget(profileLabel(d.tools(), sizedStyle(text.heading3, 20, 24), s.textPrimary));
  pane.column->addWidget(profileListRow(d.checkRouting(), d.checkDescription(), {},
                                        "split_tunneling_tool_row", pane.body,
                                        secondaryButton(
                                            d.check(),
                                            [self, c] {
                                              if (self)
                                                startTask("split_tunneling_page: showSplitRoutingCheckDialog",
                                                          showSplitRoutingCheckDialog(self, *c));
                                            },
                                            "split_tunneling_check_button")));
  pane.column->addStretch(1);
  return pane.scroll;
}

// Puts the header and the summary above a scrolled table whose rows are made on demand, with the
// footer below the scroll area so that it stays in view.
QWidget* SplitTunnelingPage::buildRules() {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopSplitTunneling();
  // Not const, because makeRow takes it over by move further down. state points into it, so state
  // must not be read after that move; count is therefore worked out beforehand.
  auto value = container().read(splitTunnelingControllerProvider);
  const auto* state = value.valueOrNull();
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  QPointer<SplitTunnelingPage> self(this);
  ProviderContainer* c = &container();
  // Made inside the page, so that adding it to the layout does not reparent
  // the whole list and resolve every widget's palette a second time.
  auto* page = new QWidget(this);
  page->setObjectName("split_tunneling_manage_rules");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(40, 24, 40, 24);
  column->setSpacing(16);

  auto* actions = new QWidget();
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  actionRow->addWidget(filledButton(
      d.addRule(),
      [self, c] {
        if (self)
          startTask("split_tunneling_page: showSplitRuleEditorDialog", showSplitRuleEditorDialog(self, *c));
      },
      "split_tunneling_add_rule"));
  ui::ZorvaIconButtonParams more;
  // Three dots at x = 4, 10 and 16, which centres the group in the 20 px square.
  class Dots : public QWidget {
   public:
    Dots() { setFixedSize(20, 20); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(ui::ZorvaSemanticThemeData::of(this).textPrimary);
      for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(4 + i * 6, 10), 1.6, 1.6);
    }
  };
  more.icon = new Dots();
  more.label = d.moreActions();
  more.showTooltip = true;
  // The two menu labels are copied into the callback: d refers into translations held by a local
  // of this build, and the click comes later.
  more.onPressed = [self, c, d_import = d.importRules(), d_select = d.selectRules()] {
    if (!self) return;
    // A new menu is made for each click. Delete-on-close frees it; as a child of the page it would
    // otherwise stay until the page goes, one more for every click.
    auto* menu = new QMenu(self);
    menu->setObjectName("split_tunneling_rules_menu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Passing the page as context object ends the connection when the page is destroyed.
    menu->addAction(d_import, self,
                    [self, c] {
                      if (self)
                        startTask("split_tunneling_page: showSplitRulesImportDialog",
                                  showSplitRulesImportDialog(self, *c));
                    })
        ->setObjectName("split_menu_import");
    menu->addSeparator();
    menu->addAction(d_select, self, [self] {
      if (self) self->startSelection();
    })->setObjectName("split_menu_select");
    // Looked up by name at the click, because this callback is set in the parameters before the
    // button is made; the name must match the one given to moreButton below.
    auto* button = self->findChild<QWidget*>("split_tunneling_more");
    // popup() returns at once and starts no nested event loop. The menu opens at the button's
    // lower left corner, or at the cursor when the button is not found.
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
  };
  auto* moreButton = new ui::ZorvaIconButton(more);
  moreButton->setObjectName("split_tunneling_more");
  moreButton->setAccessibleName(d.moreActions());
  moreButton->setToolTip(d.moreActions());
  actionRow->addWidget(moreButton);
  // Crumb 0 leaves the page and crumb 1 goes up to the overview, as the back button does here;
  // crumb 2 is this view and does nothing.
  column->addWidget(header({d.settings(), d.title(), d.bypassRules()}, [self](int i) {
    if (!self) return;
    if (i == 0 && self->leave_) self->leave_();
    if (i == 1) self->leaveManageRules();
  }, [self] {
    if (self) self->leaveManageRules();
  }, d.bypassRules(), actions));

  const int count = static_cast<int>(state->rules.size());
  auto* summary = new QWidget();
  summary->setObjectName("split_rules_summary");
  auto* sl = new QVBoxLayout(summary);
  sl->setContentsMargins(0, 0, 0, 0);
  auto* summaryText = profileLabel(QString::number(count) + " / " + QString::number(kRuleLimit) + " " + d.rulesAdded(),
                                   text.subtitle, s.textPrimary);
  summaryText->setObjectName("split_rules_summary_text");
  sl->addWidget(summaryText);
  auto* bar = new CachedProgressBar();
  bar->setBackdrop(s.surface);  // the page's own colour, see build()
  bar->setRange(0, kRuleLimit);
  // The text shows the true count while the bar stops at its end: 120 rules read "120 / 100" with
  // a full bar. The clamp matters because QProgressBar ignores a value outside its range and would
  // stay where it was.
  bar->setValue(std::min(count, kRuleLimit));
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  sl->addWidget(bar);
  column->addWidget(summary);

  auto* table = new QWidget();
  auto* tl = new QVBoxLayout(table);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(0);
  auto* head = new QHBoxLayout();
  // The factors share the width 3:2:1:1, so 700 px to divide come to about 300, 200, 100 and 100,
  // spacing aside.
  for (const auto& [label, stretch] : {std::pair{d.rule(), 3}, {d.note(), 2}, {d.status(), 1}, {d.actions(), 1}})
    head->addWidget(profileLabel(label, sizedStyle(text.caption, 12, 16, 500), s.textTertiary), stretch);
  tl->addLayout(head);
  // Up to a hundred rows: those in view are made for the first frame, the
  // others as they come into view.
  // The rows keep the state read here rather than a copy of its rules.
  auto makeRow = [self, c, t, value = std::move(value)](int i, QWidget* parent) -> QWidget* {
    // Read again from the captured t, since rows are still being made after this build has
    // returned and its own d is gone.
    const auto& d = t->pages().desktopSplitTunneling();
    // Copied for the open callback, which hands the rule to the editor at some later click.
    const SplitTunnelingRule r = value.valueOrNull()->rules[static_cast<std::size_t>(i)];
    // Serves both the row itself and its edit button, so both open the editor on the same rule.
    auto open = [self, c, r] {
      if (self)
        startTask("split_tunneling_page: showSplitRuleEditorDialog", showSplitRuleEditorDialog(self, *c, r));
    };
    auto* row = new ManageRuleRow(r, *t, open, parent);
    ui::ZorvaIconButtonParams edit;
    edit.icon = new SvgImage(assets::svg::desktopProfileEdit, QSizeF(15, 15));
    edit.iconSize = 15;
    edit.label = d.editRule();
    edit.showTooltip = true;
    edit.onPressed = open;
    auto* editButton = new ui::ZorvaIconButton(std::move(edit), row);
    editButton->setObjectName("split_rule_edit");
    editButton->setAccessibleName(d.editRule());
    row->setEditButton(editButton);
    return row;
  };
  // The last function finds a row's edit button by the object name set in makeRow, so the two
  // names have to stay the same.
  auto* rulesColumn = new SplitRulesColumn(count, kManageRuleRowHeight, std::move(makeRow), [](QWidget* row) {
    return row->findChild<QWidget*>("split_rule_edit");
  });
  tl->addWidget(rulesColumn);
  tl->addStretch(1);
  auto* scroll = new QScrollArea();
  scroll->setObjectName("split_rules_scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* scrollBar = new CachedScrollBar(Qt::Vertical);
  scrollBar->setBackdrop(s.surface);  // the page's own colour, see build()
  scroll->setVerticalScrollBar(scrollBar);
  scroll->setWidget(table);
  // Called after the scroll bar has been replaced and the table set: QScrollArea deletes its
  // former bar on replacement, so nothing may be tied to that one.
  rulesColumn->watch(scroll);
  column->addWidget(scroll, 1);
  column->addWidget(new PaginationFooter(d.recordsSummary(count), "split_rules_footer"));
  return page;
}

// Makes every row at once, unlike buildRules(). A tick changes selected_ and rebuilds the whole
// view, which is why the callbacks can carry the tick state they were built with.
QWidget* SplitTunnelingPage::buildSelection() {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopSplitTunneling();
  const auto value = container().read(splitTunnelingControllerProvider);
  const auto* state = value.valueOrNull();
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  QPointer<SplitTunnelingPage> self(this);
  auto* page = new QWidget();
  page->setObjectName("split_tunneling_rule_selection");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(40, 24, 40, 24);
  column->setSpacing(16);
  auto* head = new QHBoxLayout();
  head->addWidget(profileLabel(d.selectRules(), sizedStyle(text.heading1, 28, 32), s.textPrimary), 1);
  head->addWidget(secondaryButton(d.cancel(), [self] {
    if (self) self->cancelSelection();
  }, "split_selection_cancel"));
  column->addLayout(head);

  const int total = static_cast<int>(state->rules.size());
  const int chosen = static_cast<int>(selected_.size());
  // The test for total keeps an empty list from showing a ticked box, as 0 chosen would equal 0
  // rules.
  const bool all = total > 0 && chosen == total;
  ui::ZorvaCheckboxParams cp;
  cp.value = all;
  // With 5 rules, 0 chosen shows an empty box, 2 the mixed state and 5 a tick.
  cp.indeterminate = chosen > 0 && !all;
  cp.semanticLabel = d.selectRules();
  // The value the box reports is ignored in favour of the captured state: a click at 2 of 5
  // selects all, a click at 5 of 5 clears.
  cp.onChanged = [self, all](bool) {
    if (self) self->toggleAll(!all);
  };
  auto* allBox = new ui::ZorvaCheckbox(cp);
  allBox->setObjectName("split_select_all");
  allBox->setAccessibleName(d.selectRules());
  auto* tableHead = new QHBoxLayout();
  tableHead->addWidget(allBox);
  for (const auto& [label, stretch] : {std::pair{d.rule(), 3}, {d.note(), 2}, {d.status(), 1}})
    tableHead->addWidget(profileLabel(label, sizedStyle(text.caption, 12, 16, 500), s.textTertiary), stretch);
  column->addLayout(tableHead);

  auto* table = new QWidget();
  auto* tl = new QVBoxLayout(table);
  tl->setContentsMargins(0, 0, 0, 80);  // room for the action bar
  tl->setSpacing(0);
  for (const auto& rule : state->rules) {
    const QString id = rule.id;
    const bool marked = selected_.contains(id);
    // Asks for a fixed target state instead of flipping the current one, so if one click reached
    // both the box and the row, the second call would change nothing.
    auto toggle = [self, id, marked] {
      if (self) self->toggleSelected(id, !marked);
    };
    auto* row = new RuleRow(toggle);
    row->setObjectName("split_selection_rule");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    ui::ZorvaCheckboxParams rp;
    rp.value = marked;
    rp.semanticLabel = rule.displayDomain();
    rp.onChanged = [toggle](bool) { toggle(); };
    auto* box = new ui::ZorvaCheckbox(rp);
    box->setObjectName("split_selection_box");
    box->setAccessibleName(rule.displayDomain());
    line->addWidget(box);
    // Icon and domain share one cell, so that the row keeps the 3:2:1 split of the table head.
    auto* cell = new QHBoxLayout();
    cell->addWidget(new RuleIcon());
    cell->addWidget(elided(rule.displayDomain(), text.subtitle, s.textPrimary), 1);
    line->addLayout(cell, 3);
    line->addWidget(elided(rule.note, text.body, s.textSecondary), 2);
    line->addWidget(statusPill(rule.enabled, *t, this), 1, Qt::AlignLeft);
    tl->addWidget(row);
  }
  tl->addWidget(new PaginationFooter(d.recordsSummary(total), "split_selection_footer"));
  tl->addStretch(1);
  auto* scroll = new QScrollArea();
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(table);
  column->addWidget(scroll, 1);

  auto* bar = new QWidget();
  bar->setObjectName("split_tunneling_selection_actions");
  auto* bl = new QHBoxLayout(bar);
  auto* count = profileLabel(d.selectionCount(chosen, total), text.subtitle, s.textPrimary);
  count->setObjectName("split_selection_count");
  bl->addWidget(count, 1);
  // Both buttons work with nothing ticked as well; completeSelection() answers that case with its
  // toast.
  bl->addWidget(filledButton(
      d.deleteSelected(),
      [self] {
        if (self)
          startTask("split_tunneling_page: completeSelection",
                    self->completeSelection(SelectionAction::remove));
      },
      "split_delete_selected", QColor(0xFFDB0C0B)));
  bl->addWidget(filledButton(
      d.shareSelected(),
      [self] {
        if (self)
          startTask("split_tunneling_page: completeSelection",
                    self->completeSelection(SelectionAction::share));
      },
      "split_share_selected"));
  column->addWidget(bar);
  return page;
}

// The two watch() calls are what bring the page back here on a new language or rule state; the
// view builders only read(). A value is tested before an error, so a state carrying both still
// shows the rules.
void SplitTunnelingPage::build() {
  watch(translationsProvider);
  const auto value = watch(splitTunnelingControllerProvider);
  QPalette pal = palette();
  // buildRules() gives this same colour to the progress bar and the scroll bar as backdrop, so the
  // three must change together.
  pal.setColor(QPalette::Window, ui::ZorvaSemanticThemeData::of(this).surface);
  setPalette(pal);
  QWidget* next = nullptr;
  if (value.valueOrNull()) {
    // managing_ comes first: selecting_ counts only inside the manage view.
    if (!managing_) {
      viewName_ = "overview";
      next = buildOverview();
    } else if (!selecting_) {
      viewName_ = "rules";
      next = buildRules();
    } else {
      viewName_ = "selection";
      next = buildSelection();
    }
  } else if (value.hasError()) {
    viewName_ = "error";
    ProviderContainer* c = &container();
    auto* box = new QWidget();
    box->setObjectName("split_tunneling_error");
    auto* l = new QVBoxLayout(box);
    // Invalidating the provider drops the failed state, and the watch above then leads to a new
    // build.
    l->addWidget(filledButton(container().read(translationsProvider)->pages().desktopSplitTunneling().tryAgain(),
                              [c] { c->invalidate(splitTunnelingControllerProvider); }, "split_tunneling_try_again"),
                 0, Qt::AlignCenter);
    next = box;
  } else {
    viewName_ = "loading";
    auto* box = new QWidget();
    auto* l = new QVBoxLayout(box);
    l->addWidget(new RotatingSpinner(24, 24, ui::ZorvaSemanticThemeData::of(this).accent, 2), 0, Qt::AlignCenter);
    next = box;
  }
  // Null on the first build. Later the old view is deleted from the event loop and not here,
  // because a callback of one of its own widgets may have led to this build. Detaching it first
  // takes it out of the layout and keeps findChild() from returning an old widget with the same
  // name as a new one.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
  // Laid out and shown now rather than from the event loop: the window's
  // next paint then draws the new view once, instead of a first paint
  // followed by a second for the widgets that show up after it.
  if (isVisible()) {
    layout()->activate();
    next->show();
  }
}

void registerSplitTunnelingPage(RoutePageRegistry& registry) {
  registerPage<SplitTunnelingRoute>(registry, [](const SplitTunnelingRoute&, const PageContext& c) -> QWidget* {
    // The callback keeps the router's address and not the context, which is only lent for this
    // call. With nothing to pop, leaving does nothing.
    Router* r = &c.router;
    return new SplitTunnelingPage(c.container, [r] {
      if (r->canPop()) r->pop();
    });
  });
}

}  // namespace zorva
