// The split-tunnelling page and its dialogs over the real controller and the
// built-in service.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>

#include "components/input/zorva_input.h"
#include "core/router/app_routes.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "feature/split_tunneling/presentation/view/split_glyph.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_dialogs.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_page.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "profile_test_harness.h"

namespace zorva::test {
namespace {

// Opens the page by pushing it over the settings pane, so there is a page beneath it in the
// router. Its helpers act on the harness window and on the real controller's state, so a test can
// compare what is shown with the rules that are held.
struct SplitPage {
  explicit SplitPage(AppLocale locale = AppLocale::en)
      : h([&] {
          HarnessSetup s;
          s.user = sampleUser();
          s.locale = locale;
          return s;
        }()) {
    registerOnce();
    h.go("/Profile/settings");
    SplitTunnelingRoute{}.push(h.router());
    h.settle();
  }
  static void registerOnce() {}
  SplitTunnelingPage* page() { return h.find<SplitTunnelingPage>("split_tunneling_page"); }
  // Returns a copy taken at the time of the call, so a list kept by a test does not follow later
  // edits. The controller must already have loaded, because the value is dereferenced without a
  // check.
  std::vector<SplitTunnelingRule> rules() {
    return h.container().read(splitTunnelingControllerProvider).valueOrNull()->rules;
  }
  // Stricter than find(), which falls back to a hidden match: here a widget that exists but is not
  // visible counts as absent, which is what the closed-dialog checks need.
  QWidget* shown(const char* name) {
    auto* w = h.find(name);
    return w && w->isVisible() ? w : nullptr;
  }
  // Selecting everything first makes the typed text replace the old one. Real key events are sent
  // instead of setting the text, so the field's handling of typing runs too, such as clearing an
  // error.
  void type(const char* inputKey, const QString& text) {
    auto* input = h.find<ui::ZorvaInput>(inputKey);
    ASSERT_NE(input, nullptr) << inputKey;
    input->lineEdit()->setFocus();
    input->lineEdit()->selectAll();
    QTest::keyClicks(input->lineEdit(), text);
    h.settle();
  }
  // Gives an empty string when no such label exists, so a comparison with a real text fails
  // cleanly instead of crashing. It also reads hidden labels.
  QString label(const char* name) {
    auto* l = h.find<QLabel>(name);
    return l ? l->text() : QString();
  }
  int visibleNamed(const char* name) {
    int n = 0;
    for (auto* w : h.app->findChildren<QWidget*>(name)) n += w->isVisible() ? 1 : 0;
    return n;
  }
  ProfileHarness h;
};

TEST(SplitTunnelingPage, OverviewRulesListAndSelectionFollowTheirState) {
  SplitPage p;
  ASSERT_NE(p.page(), nullptr);
  EXPECT_EQ(p.page()->viewName(), "overview");
  // The overview previews three rules only; the full list of ten appears after the click on the
  // manage button.
  EXPECT_EQ(p.visibleNamed("split_overview_rule"), 3);
  p.h.grab("split_overview_1280x800_en");
  p.h.click(p.shown("split_tunneling_manage_rules_button"));
  EXPECT_EQ(p.page()->viewName(), "rules");
  EXPECT_EQ(p.visibleNamed("split_manage_rule"), 10);
  EXPECT_EQ(p.label("split_rules_summary_text"), "10 / 100 rules added");
  EXPECT_EQ(p.label("split_rules_footer"), "10 records from the past 2 years");
  // The footer's pager: one page, shown as "1" between two chevrons.
  for (const char* part : {"split_pagination_previous", "split_pagination_page", "split_pagination_next"})
    EXPECT_EQ(p.visibleNamed(part), 1) << part;
  p.h.grab("split_rules_1280x800_en");
  p.page()->startSelection();
  p.h.settle();
  EXPECT_EQ(p.page()->viewName(), "selection");
  // Entering selection mode starts with nothing chosen.
  EXPECT_TRUE(p.page()->selectedIds().isEmpty());
  p.page()->toggleAll(true);
  EXPECT_EQ(p.page()->selectedIds().size(), 10);
  p.page()->toggleSelected("mock-3", false);
  p.h.settle();
  // Ten selected by toggleAll, less the one just switched off, makes nine. The total of ten stays
  // in the text.
  EXPECT_EQ(p.label("split_selection_count"), "9 of 10 rules selected");
  p.h.grab("split_selection_1280x800_en");
  p.h.click(p.shown("split_selection_cancel"));
  EXPECT_EQ(p.page()->viewName(), "rules");
  // Cancelling must clear the choice as well as leave the mode, or the next selection would start
  // with nine rules already ticked.
  EXPECT_TRUE(p.page()->selectedIds().isEmpty());
  // Back from the rules list: the overview; "Settings" there closes the page.
  p.page()->leaveManageRules();
  p.h.settle();
  EXPECT_EQ(p.page()->viewName(), "overview");
}

TEST(SplitTunnelingPage, AddingARuleChecksTheDestinationFirst) {
  SplitPage p;
  p.h.click(p.shown("split_tunneling_manage_rules_button"));
  p.h.click(p.shown("split_tunneling_add_rule"));
  ASSERT_NE(p.shown("split_rule_editor"), nullptr);
  // One name without a dot and one address with a scheme: both must be turned down by the same
  // message, with the editor left open and no rule added.
  for (const char* bad : {"localhost", "http://example.com"}) {
    p.type("split_rule_domain_input", bad);
    p.h.click(p.shown("split_rule_save"));
    EXPECT_NE(p.shown("split_rule_editor"), nullptr) << bad;
    EXPECT_EQ(p.h.find<ui::ZorvaInput>("split_rule_domain_input")->params().errorText,
              QString("Enter a valid domain or IPv4 address."))
        << bad;
    EXPECT_EQ(p.rules().size(), 10u);
  }
  p.h.grab("split_editor_error_1280x800_en");
  p.type("split_rule_domain_input", "example.org");
  // Checked before saving: typing alone removes the error, without another validation.
  EXPECT_FALSE(p.h.find<ui::ZorvaInput>("split_rule_domain_input")->params().errorText.has_value());
  p.h.click(p.shown("split_rule_save"));
  EXPECT_EQ(p.shown("split_rule_editor"), nullptr);
  ASSERT_EQ(p.rules().size(), 11u);
  // A rule added by hand goes to the front of the list, unlike imported ones, which are appended.
  EXPECT_EQ(p.rules().front().domainOrIp, "example.org");
}

TEST(SplitTunnelingPage, EditingKeepsTheDestinationAndDeletingAsksOverTheEditor) {
  SplitPage p;
  const auto first = p.rules().front();
  // The dialog's result is held and not awaited, because the test has to press the buttons while
  // it is pending. isReady() afterwards shows that closing the dialog completed it.
  auto edit = showSplitRuleEditorDialog(p.page(), p.h.container(), first);
  p.h.settle();
  EXPECT_EQ(p.label("split_rule_domain_text"), "*.paypal.com");
  // The destination is a plain label while editing, so no input of that name may exist, not even a
  // hidden one.
  EXPECT_EQ(p.h.find("split_rule_domain_input"), nullptr);
  p.h.grab("split_editor_edit_1280x800_en");
  p.h.click(p.shown("split_rule_scope_exact"));
  p.h.click(p.shown("split_rule_save"));
  EXPECT_TRUE(edit.isReady());
  // Choosing the exact scope replaces the wildcard form shown in the label with the bare domain,
  // and the rule keeps its place at the front.
  EXPECT_EQ(p.rules().front().domainOrIp, "paypal.com");
  EXPECT_EQ(p.rules().front().scope, SplitTunnelingRuleScope::exact);

  auto again = showSplitRuleEditorDialog(p.page(), p.h.container(), p.rules().front());
  p.h.settle();
  p.h.click(p.shown("split_rule_delete"));
  ASSERT_NE(p.shown("split_delete_dialog"), nullptr);
  p.h.grab("split_delete_1280x800_en");
  p.h.click(p.shown("split_delete_cancel"));
  // Cancelling the question returns to the editor below it and leaves the ten rules alone.
  EXPECT_NE(p.shown("split_rule_editor"), nullptr);
  EXPECT_EQ(p.rules().size(), 10u);
  p.h.click(p.shown("split_rule_delete"));
  p.h.click(p.shown("split_delete_confirm"));
  EXPECT_EQ(p.shown("split_delete_dialog"), nullptr);
  // Confirming closes two dialogs at once, the question and the editor beneath it, and the
  // editor's pending result completes too.
  EXPECT_EQ(p.shown("split_rule_editor"), nullptr);
  EXPECT_EQ(p.rules().size(), 9u);
  EXPECT_TRUE(again.isReady());
}

TEST(SplitTunnelingPage, ImportPreviewsThenAppendsAndTheBackdropImportsNothing) {
  // A fresh page per run, so that both ways out of the review start from the same ten rules.
  for (const bool viaBackdrop : {true, false}) {
    SplitPage p;
    auto flow = showSplitRulesImportDialog(p.page(), p.h.container());
    p.h.settle();
    // Only spaces: the ID is treated as missing, and the field shows its error instead of going on
    // to the review.
    p.type("split_import_id_input", "   ");
    p.h.click(p.shown("split_import_continue"));
    EXPECT_EQ(p.h.find<ui::ZorvaInput>("split_import_id_input")->params().errorText, QString("Shared rule ID"));
    p.type("split_import_id_input", "SHARE-42");
    p.h.click(p.shown("split_import_continue"));
    ASSERT_NE(p.shown("split_import_review_dialog"), nullptr);
    EXPECT_EQ(p.label("split_import_metric_0"), "10");
    EXPECT_EQ(p.label("split_import_metric_1"), "3");
    EXPECT_EQ(p.label("split_import_metric_2"), "1");
    if (viaBackdrop) {
      // 20 pixels in from the left and bottom edges of the 1280 x 800 window, well outside the
      // centred dialog. The click goes to the window so that the backdrop receives it.
      QTest::mouseClick(p.h.app->windowHandle(), Qt::LeftButton, {}, QPoint(20, 780));
      p.h.settle();
      EXPECT_EQ(p.shown("split_import_review_dialog"), nullptr);
      EXPECT_EQ(p.rules().size(), 10u);
    } else {
      p.h.grab("split_import_review_1280x800_en");
      p.h.click(p.shown("split_review_import"));
      EXPECT_EQ(p.shown("split_import_review_dialog"), nullptr);
      EXPECT_GT(p.rules().size(), 10u);
      EXPECT_EQ(p.rules().front().domainOrIp, "paypal.com");  // appended at the end
    }
    // The flow completes on both paths, so a dismissed review does not leave its caller waiting.
    EXPECT_TRUE(flow.isReady());
  }
}

TEST(SplitTunnelingPage, SharingNeedsASelectionAndCopiesPlainText) {
  SplitPage p;
  p.page()->manageRules();
  p.page()->startSelection();
  p.h.settle();
  p.h.click(p.shown("split_share_selected"));
  EXPECT_EQ(p.shown("split_share_dialog"), nullptr);
  // Sharing with nothing chosen explains itself in a toast and stays in selection mode, so the
  // user can go on to pick rules.
  EXPECT_TRUE(p.h.toastShown("Select at least one rule to continue."));
  EXPECT_EQ(p.page()->viewName(), "selection");

  p.page()->toggleSelected("mock-1", true);
  p.page()->toggleSelected("mock-2", true);
  p.h.settle();
  p.h.click(p.shown("split_share_selected"));
  ASSERT_NE(p.shown("split_share_dialog"), nullptr);
  const QString id = p.label("split_share_id");
  EXPECT_FALSE(id.isEmpty());
  ASSERT_NE(p.shown("split_share_icon"), nullptr);
  EXPECT_EQ(p.h.find<SplitGlyph>("split_share_icon")->kind(), SplitGlyphKind::documentOutline);
  p.h.grab("split_share_1280x800_en");
  // Emptied first, so that the ID found afterwards can only have come from the copy button.
  QApplication::clipboard()->clear();
  p.h.click(p.shown("split_share_copy"));
  EXPECT_EQ(p.shown("split_share_dialog"), nullptr);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), id);
  // The label's text must arrive as plain text only; a rich-text copy would paste with formatting.
  EXPECT_FALSE(mime->hasHtml());
  // Copying finishes the job: the dialog closes, the page returns to the list and the selection is
  // dropped.
  EXPECT_EQ(p.page()->viewName(), "rules");
  EXPECT_TRUE(p.page()->selectedIds().isEmpty());

  // A cancelled delete still ends the selection.
  p.page()->startSelection();
  p.page()->toggleSelected("mock-4", true);
  p.h.settle();
  p.h.click(p.shown("split_delete_selected"));
  p.h.click(p.shown("split_delete_cancel"));
  EXPECT_EQ(p.page()->viewName(), "rules");
  EXPECT_EQ(p.rules().size(), 10u);
}

TEST(SplitTunnelingPage, RoutingCheckShowsTheVerdictAndTypingClearsIt) {
  SplitPage p;
  auto dialog = showSplitRoutingCheckDialog(p.page(), p.h.container());
  p.h.settle();
  auto* secondary = p.h.find<ui::ZorvaButton>("split_dialog_secondary");
  ASSERT_NE(secondary, nullptr);
  // The second button reads "Cancel" until a verdict is shown, "Close" while one is, and "Cancel"
  // again once typing has cleared it.
  EXPECT_EQ(secondary->params().label, "Cancel");
  p.type("split_routing_input", "nodot");
  p.h.click(p.shown("split_routing_check"));
  EXPECT_EQ(p.h.find<ui::ZorvaInput>("split_routing_input")->params().errorText,
            QString("Enter a valid domain or IPv4 address."));
  // A subdomain of an enabled rule's domain bypasses.
  p.type("split_routing_input", "www.paypal.com");
  p.h.click(p.shown("split_routing_check"));
  ASSERT_NE(p.shown("split_routing_result"), nullptr);
  EXPECT_EQ(p.label("split_routing_verdict"), "Bypass VPN");
  EXPECT_EQ(p.label("split_routing_detail"), "Matched rule: *.paypal.com");
  // The verdict's 20-point icon: a route fork in the success colour.
  auto* icon = p.h.find<SplitGlyph>("split_routing_icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->kind(), SplitGlyphKind::routeFork);
  EXPECT_EQ(icon->size(), QSize(20, 20));
  EXPECT_EQ(icon->color(), ui::ZorvaSemanticThemeData::of(icon).success);
  EXPECT_EQ(p.h.find<ui::ZorvaButton>("split_dialog_secondary")->params().label, "Close");
  p.h.grab("split_routing_1280x800_en");
  // With the feature switched off: the tunnel, no rule.
  runTask(p.h.container().read(splitTunnelingControllerProvider.notifier())->setEnabled(false));
  // The input still holds the subdomain that bypassed a moment ago, so the changed verdict is due
  // to the switch alone.
  p.h.click(p.shown("split_routing_check"));
  EXPECT_EQ(p.label("split_routing_verdict"), "Use VPN tunnel");
  ASSERT_NE(p.h.find<SplitGlyph>("split_routing_icon"), nullptr);
  EXPECT_EQ(p.h.find<SplitGlyph>("split_routing_icon")->kind(), SplitGlyphKind::shieldOutline);
  p.h.grab("split_routing_vpn_1280x800_en");
  EXPECT_EQ(p.label("split_routing_detail"), "No bypass rule matched this destination.");
  p.type("split_routing_input", "x");
  // A single typed character is enough to remove the verdict, so a result is not left standing
  // beside a destination it was not worked out for.
  EXPECT_EQ(p.shown("split_routing_result"), nullptr);
  EXPECT_EQ(p.h.find<ui::ZorvaButton>("split_dialog_secondary")->params().label, "Cancel");
  // Escape closes it without a result.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  p.h.settle();
  EXPECT_EQ(p.shown("split_routing_dialog"), nullptr);
  EXPECT_TRUE(dialog.isReady());
}

// A dialog keeps the focus: Tab walks its controls and never leaves it;
// Escape closes it without a result.
TEST(SplitTunnelingPage, DialogsKeepTheFocusAndEscapeCloses) {
  SplitPage p;
  auto editor = showSplitRuleEditorDialog(p.page(), p.h.container());
  p.h.settle();
  QWidget* dialog = p.shown("split_rule_editor");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  bool reachedSave = false, reachedCancel = false;
  // Thirty Tabs are more than the dialog has controls, so the focus has to wrap round inside it. A
  // focus that escaped would fail the ancestor check at that step.
  for (int i = 0; i < 30; ++i) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(dialog->isAncestorOf(f)) << i;
    // Climbs from the focused widget to the root, because the focus may sit on an inner child of
    // the named button. The flags accumulate over the whole walk.
    for (QWidget* w = f; w; w = w->parentWidget()) {
      reachedSave |= w->objectName() == "split_rule_save";
      reachedCancel |= w->objectName() == "split_rule_cancel";
    }
    QTest::keyClick(f, Qt::Key_Tab);
  }
  EXPECT_TRUE(reachedSave);
  EXPECT_TRUE(reachedCancel);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  p.h.settle();
  EXPECT_EQ(p.shown("split_rule_editor"), nullptr);
  EXPECT_TRUE(editor.isReady());
  // Escape must not save: the count is still the original ten.
  EXPECT_EQ(p.rules().size(), 10u);
}

// Opening the rules list draws it in one paint: what shows with the list is
// laid out and shown before the window paints, so no part of it is painted a
// second time for widgets that appeared after the first frame.
TEST(SplitTunnelingPage, RulesListPaintsOnceWhenOpened) {
  SplitPage p;
  // Counts paint events by object name. Widgets that share a name add to one total, which is what
  // the per-row comparisons at the end build on.
  struct Paints : QObject {
    QHash<QString, int> of;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++of[o->objectName()];
      // Returning false lets the event continue to its widget; returning true would stop the
      // painting that is being measured.
      return false;
    }
  } paints;
  // Installed on the application, so it sees events for widgets that do not exist yet, such as
  // rows made on opening. It goes in after the overview has settled, which keeps earlier paints
  // out of the counts.
  QApplication::instance()->installEventFilter(&paints);
  p.page()->manageRules();
  p.h.settle();
  QApplication::instance()->removeEventFilter(&paints);
  ASSERT_EQ(p.page()->viewName(), "rules");
  for (const char* name : {"split_tunneling_manage_rules", "split_tunneling_title", "split_rules_summary",
                           "split_rules_column", "split_rules_footer"})
    EXPECT_EQ(paints.of.value(name), 1) << name;
  // The rows share one name, so ten visible rows must give a total of ten paints. A single
  // repainted row would make it eleven.
  EXPECT_EQ(paints.of.value("split_manage_rule"), p.visibleNamed("split_manage_rule"));
  EXPECT_EQ(paints.of.value("split_rule_edit"), p.visibleNamed("split_rule_edit"));
}

// A long list makes the rows in view for its first frame and the others as
// they come into view; every rule is still there, at its place, and the
// keyboard steps through all of them in order.
TEST(SplitTunnelingPage, LongRulesListMakesRowsInViewAndTabReachesEveryRule) {
  SplitPage p;
  auto controller = p.h.container().read(splitTunnelingControllerProvider.notifier());
  for (int i = 0; i < 50; ++i) {
    SplitTunnelingRule rule;
    rule.domainOrIp = QString("host%1.example.org").arg(i);
    rule.note = QString("Rule %1").arg(i);
    runTask(controller->saveRule(rule));
  }
  // A snapshot of the order the controller holds. The checks below compare against it, so they do
  // not depend on where new rules are inserted.
  const auto rules = p.rules();
  ASSERT_EQ(rules.size(), 60u);
  p.h.click(p.shown("split_tunneling_manage_rules_button"));
  // Finds the row for rule i by position and name together: rows are 48 pixels high, so rule 59
  // must sit at y = 2832. Null means that the row has not been made yet.
  auto rowOf = [&](int i) -> QWidget* {
    for (auto* w : p.h.app->findChildren<QWidget*>("split_manage_rule"))
      if (w->y() == i * 48 && w->accessibleName() == rules[static_cast<std::size_t>(i)].displayDomain())
        return w;
    return nullptr;
  };
  const int madeFirst = p.visibleNamed("split_manage_rule");
  EXPECT_GE(madeFirst, 10);
  // Thirty rows would take 1440 pixels, far more than the 800-pixel window shows, so a first frame
  // with that many would mean rows were made out of view.
  EXPECT_LT(madeFirst, 30);
  for (int i = 0; i < 10; ++i) EXPECT_NE(rowOf(i), nullptr) << i;
  EXPECT_EQ(rowOf(59), nullptr);

  auto* scroll = p.h.find<QScrollArea>("split_rules_scroll");
  ASSERT_NE(scroll, nullptr);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  p.h.settle();
  // Scrolling to the end is what creates the last row, which was still missing just before.
  ASSERT_NE(rowOf(59), nullptr);
  EXPECT_TRUE(rowOf(59)->isVisible());
  scroll->verticalScrollBar()->setValue(0);
  p.h.settle();

  // Tab from the first rule's button to the last, and one step back.
  rowOf(0)->findChild<QWidget*>("split_rule_edit")->setFocus(Qt::TabFocusReason);
  auto focusedRule = [&]() -> QString {
    // Asks the window for its focus widget instead of the application, whose answer is null when
    // the window is not active. The edit button's parent is the row, and the row's accessible name
    // identifies the rule.
    QWidget* f = p.h.app->window()->focusWidget();
    QWidget* row = f ? f->parentWidget() : nullptr;
    return row && row->objectName() == "split_manage_rule" ? row->accessibleName() : QString("<not a rule>");
  };
  for (std::size_t i = 1; i < rules.size(); ++i) {
    QTest::keyClick(p.h.app->window()->focusWidget(), Qt::Key_Tab);
    // Asserts instead of expecting, so the walk stops at the first rule out of order and does not
    // repeat the same failure for the rows after it.
    ASSERT_EQ(focusedRule(), rules[i].displayDomain()) << i;
  }
  p.h.settle();
  // isVisible() stays true for a row that is scrolled out of sight, so the visible region is
  // measured to prove that focusing the last row scrolled it into view.
  EXPECT_TRUE(rowOf(59)->visibleRegion().boundingRect().height() > 0);
  QTest::keyClick(p.h.app->window()->focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(focusedRule(), rules[58].displayDomain());
  // Walking through the list has made the remaining rows, and those made earlier are kept: 60 rows
  // for 60 rules, with none dropped or doubled.
  EXPECT_EQ(p.visibleNamed("split_manage_rule"), 60);
}

}  // namespace
}  // namespace zorva::test
