/*
 * Reads the UI components through Qt's accessibility interfaces, as a screen reader would, and
 * checks what they report. A table of builders covers role, name, states and value for one widget
 * at a time, with check() comparing each against an Expect. A second test goes through the action
 * interface instead, to show that pressing there runs the real control and that the reported state
 * follows later changes.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QLabel>

#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/common/zorva_round_action.h"
#include "components/display/zorva_avatar.h"
#include "components/display/zorva_card.h"
#include "components/modal/zorva_modal.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "components/navigation/zorva_navigation_rail.h"
#include "components/navigation/zorva_tab.h"
#include "components/selection/zorva_checkbox.h"
#include "components/selection/zorva_radio.h"
#include "components/selection/zorva_segment_control.h"
#include "components/selection/zorva_selector.h"
#include "components/selection/zorva_switch.h"
#include "components/upload/zorva_upload_picture.h"
#include "zorva_ui_test_support.h"

using namespace zorva::ui;
using namespace zorva::ui::uitest;

class AccessibilityTest : public ZorvaUiTest {
 protected:
  void SetUp() override {
    ZorvaUiTest::SetUp();
    // Normally an assistive client switches accessibility on; a test run has none, so it is forced
    // on after the base set-up.
    QAccessible::setActive(true);
  }
};

namespace {
// Fields left at their defaults are compared too. A case that names just a role and a name
// therefore also demands an enabled, unselected, unchecked node with no value and no children.
struct Expect {
  QAccessible::Role role;
  QString name;
  bool disabled = false;
  bool selected = false;
  bool checked = false;
  QString value = {};
  int children = 0;  // -1: not checked
};

// Qt owns the returned interface and keeps it in its cache, so callers must not delete it.
QAccessibleInterface* node(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// A failed ASSERT leaves this function alone, so the caller's loop still goes on to the next case.
void check(QWidget* w, const Expect& e) {
  ASSERT_NE(w, nullptr);
  auto* a = node(w);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), e.role);
  EXPECT_EQ(a->text(QAccessible::Name), e.name);
  EXPECT_EQ(a->state().disabled, e.disabled);
  EXPECT_EQ(a->state().selected, e.selected);
  EXPECT_EQ(a->state().checked, e.checked);
  EXPECT_EQ(a->text(QAccessible::Value), e.value);
  if (e.children >= 0) {
    EXPECT_EQ(a->childCount(), e.children);
  }
}

ZorvaNavigationDestination dest(const char* label) {
  return ZorvaNavigationDestination::ofIcons(ZorvaIcons::star(), label, ZorvaIcons::flash());
}
}  // namespace

TEST_F(AccessibilityTest, ComponentsReportRoleNameStatesAndValue) {
  struct Case {
    const char* name;
    // The result is not always the component itself: some builders return an inner part, such as a
    // field or a close button. The component is parented to the host, which then owns it.
    std::function<QWidget*(QWidget* host)> build;  // returns the node's widget
    Expect expect;
  };
  const Case cases[] = {
      {"button with semantic label",
       [](QWidget* h) -> QWidget* {
         ZorvaButtonParams p;
         p.label = "Save";
         // The semantic label replaces the visible one in the reported name.
         p.semanticLabel = "Save profile";
         p.onPressed = [] {};
         return new ZorvaButton(p, h);
       },
       {.role = QAccessible::Button, .name = "Save profile"}},
      {"disabled button",
       [](QWidget* h) -> QWidget* {
         ZorvaButtonParams p;
         p.label = "Save";
         p.enabled = false;
         return new ZorvaButton(p, h);
       },
       {.role = QAccessible::Button, .name = "Save", .disabled = true}},
      {"icon button without action",
       [](QWidget* h) -> QWidget* {
         // No onPressed is set, and that alone must make the button report itself as disabled.
         ZorvaIconButtonParams p;
         p.icon = new ZorvaIcon(ZorvaIcons::plus(), 20);
         p.label = "Add";
         return new ZorvaIconButton(p, h);
       },
       {.role = QAccessible::Button, .name = "Add", .disabled = true}},
      {"mixed checkbox",
       [](QWidget* h) -> QWidget* {
         // The first value is true, yet checked is expected to stay false: a mixed box must not be
         // announced as checked.
         return new ZorvaCheckbox({true, [](bool) {}, true, true, {}, QString("Mixed")}, h);
       },
       {.role = QAccessible::CheckBox, .name = "Mixed"}},
      {"switch on",
       [](QWidget* h) -> QWidget* {
         // A switch reports the check box role, and being on counts as checked, not as selected.
         return new ZorvaSwitch({true, [](bool) {}, {}, QString("Wi-Fi")}, h);
       },
       {.role = QAccessible::CheckBox, .name = "Wi-Fi", .selected = false, .checked = true}},
      {"radio label with description",
       [](QWidget* h) -> QWidget* {
         ZorvaRadioLabelParams p;
         p.label = "Pink theme";
         // Label and description are joined by a comma and a space into one name, so the
         // description is not lost to a listener.
         p.description = "The active color is set per component.";
         p.selected = true;
         p.onChanged = [](bool) {};
         return new ZorvaRadioLabel(p, h);
       },
       {.role = QAccessible::RadioButton,
        .name = "Pink theme, The active color is set per component.",
        .checked = true}},
      {"selector field",
       [](QWidget* h) -> QWidget* {
         ZorvaSelectorParams<QString> p;
         p.label = "Connection type";
         p.options = {{"ss", "Shadowsocks"}};
         // The reported value is the label of the chosen option, "Shadowsocks", not its key "ss".
         p.value = "ss";
         p.onChanged = [](const QString&) {};
         return (new ZorvaSelector(p, h))->field();
       },
       {.role = QAccessible::Button, .name = "Connection type", .value = "Shadowsocks"}},
      {"modal close without onClose",
       [](QWidget* h) -> QWidget* {
         // onClose is left unset, so the close button exists but has to be disabled.
         ZorvaModalParams p;
         p.title = "T";
         p.content = new QLabel("x");
         return (new ZorvaModal(p, h))->closeButton();
       },
       {.role = QAccessible::Button, .name = "Close", .disabled = true}},
      {"selected card with its own label",
       [](QWidget* h) -> QWidget* {
         ZorvaCardParams p;
         // The child's own text must not show up: the card's semantic label is the name, and the
         // expected child count of 0 keeps the inner QLabel out of the tree.
         p.child = new QLabel("Germany");
         p.onTap = [] {};
         p.selected = true;
         p.semanticLabel = "Germany server";
         return new ZorvaCard(p, h);
       },
       {.role = QAccessible::Button, .name = "Germany server", .selected = true}},
      {"avatar is left out",
       [](QWidget* h) -> QWidget* { return new ZorvaAvatar({}, h); },
       {.role = QAccessible::NoRole, .name = "", .value = "", .children = 0}},
      {"uploading tile",
       [](QWidget* h) -> QWidget* {
         ZorvaUploadPictureTileParams p;
         p.status = ZorvaUploadPictureTileStatus::uploading;
         p.uploadingLabel = "Uploading";
         // Shown as a rounded percentage: 0.456 is 45.6 percent, which gives "46%".
         p.progress = 0.456;
         return new ZorvaUploadPictureTile(p, h);
       },
       {.role = QAccessible::Grouping, .name = "Uploading", .value = "46%"}},
      {"error tile without retry",
       [](QWidget* h) -> QWidget* {
         ZorvaUploadPictureTileParams p;
         p.status = ZorvaUploadPictureTileStatus::error;
         p.caption = "image.png";
         // With a delete action but no retry, the tile is expected to be a graphic named by its
         // caption, not a button. Its child count is left unchecked.
         p.onDelete = [] {};
         return new ZorvaUploadPictureTile(p, h);
       },
       {.role = QAccessible::Graphic, .name = "image.png", .value = "", .children = -1}},
      {"upload add tile",
       [](QWidget* h) -> QWidget* {
         ZorvaUploadPictureParams p;
         p.addLabel = "Upload";
         p.addSemanticLabel = "Upload picture";
         p.onAdd = [] {};
         return (new ZorvaUploadPicture(p, h))->addTile();
       },
       {.role = QAccessible::Button, .name = "Upload picture"}},
      {"highlighted rail destination",
       [](QWidget* h) -> QWidget* {
         ZorvaNavigationRailParams p;
         p.destinations = {dest("Home"), dest("Notifications")};
         // No selected index is given; being highlighted is enough for the destination to be
         // reported as selected.
         p.highlightedIndices = {1};
         p.onDestinationSelected = [](int) {};
         return (new ZorvaNavigationRail(p, h))->items()[1];
       },
       {.role = QAccessible::Button, .name = "Notifications", .selected = true}},
      {"selected tab",
       [](QWidget* h) -> QWidget* {
         // Index 1 is the selected tab, "Open". The bar's own label "Tickets" must not leak into
         // the name of the tab.
         return (new ZorvaTabBar({{"All", "Open"}, 1, [](int) {}, {}, QString("Tickets")}, h))->items()[1];
       },
       {.role = QAccessible::Button, .name = "Open", .selected = true}},
      {"segment control container",
       [](QWidget* h) -> QWidget* {
         return new ZorvaSegmentControl({{"Day", "Week"}, 0, [](int) {}, {}, QString("Range"), {}}, h);
       },
       {.role = QAccessible::Grouping, .name = "Range", .value = "", .children = -1}},
      {"breadcrumb back action",
       [](QWidget* h) -> QWidget* {
         ZorvaBreadcrumbParams p;
         p.items = {"Home", "Support"};
         p.onBack = [] {};
         return (new ZorvaBreadcrumb(p, h))->findChild<QWidget*>("zorva_breadcrumb.back");
       },
       {.role = QAccessible::Button, .name = "Back"}},
      {"breadcrumb name without action",
       [](QWidget* h) -> QWidget* {
         ZorvaBreadcrumbParams p;
         p.items = {"Home", "Support"};
         p.onBack = [] {};
         // Same parameters as the case before: onBack makes the separate back control a button,
         // while the "Home" item stays static text.
         return (new ZorvaBreadcrumb(p, h))->findChild<QWidget*>("zorva_breadcrumb.item.0");
       },
       {.role = QAccessible::StaticText, .name = "Home"}},
  };
  for (const auto& c : cases) {
    // Adds the case name to failure messages, which would otherwise point at the shared lines in
    // check().
    SCOPED_TRACE(c.name);
    QWidget* w = c.build(host_);
    host_->show();
    // Lets posted events run first, so that the node is read in its settled state.
    QApplication::processEvents();
    check(w, c.expect);
  }
}

TEST_F(AccessibilityTest, PressActionRunsTheControlAndFollowsItsState) {
  int presses = 0;
  ZorvaButtonParams bp;
  bp.label = "Save";
  bp.onPressed = [&] { ++presses; };
  auto* button = show(new ZorvaButton(bp));
  auto* actions = node(button)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(presses, 1);
  bp.enabled = false;
  // Changes the same widget in place, to prove that the action list is worked out from the current
  // parameters and not fixed at creation.
  button->setParams(bp);
  EXPECT_FALSE(
      node(button)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // A client may press without looking at the list first, so doAction() itself must refuse as
  // well; the count stays at 1.
  node(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(presses, 1);

  // The selector's field reports whether its menu is open.
  ZorvaSelectorParams<QString> sp;
  sp.label = "Language";
  sp.options = {{"en", "English"}};
  sp.onChanged = [](const QString&) {};
  auto* selector = show(new ZorvaSelector(sp), QSize(335, 76));
  auto* field = node(selector->field());
  EXPECT_TRUE(field->state().collapsed);
  field->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(selector->isOpen());
  // The state is read from a fresh lookup after the press, which must have turned collapsed into
  // expanded.
  EXPECT_TRUE(node(selector->field())->state().expanded);
  // Options can be looked up once the menu is open; the object name ends in the option's key,
  // "en". With a child count of 0, the option's text is announced once, as its name.
  auto* option = node(selector->menu()->findChild<QWidget*>("zorva_selector.option.en"));
  EXPECT_EQ(option->role(), QAccessible::Button);
  EXPECT_EQ(option->text(QAccessible::Name), "English");
  EXPECT_EQ(option->childCount(), 0);
  selector->closeMenu();
}
