/*
 * Builds live samples of the application's components, grouped into sections for the gallery page.
 * Each section function creates fresh widgets, lays them out with the small row and column
 * helpers, and wraps them in titled examples. The sections are returned as a list of id, title,
 * description and builder, so no widget exists until a builder is called. The clock given at
 * registration is handed down to the builders that take one and must outlive the registered
 * provider. Callbacks here are mostly empty functions, there to give a control its active state.
 */
#include "screen/gallery/app_components_gallery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_icon_text_button.h"
#include "component/button/qelt_text_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/form/email_form_field.h"
#include "component/form/refer_code_form_field.h"
#include "component/form/user_name_form_field.h"
#include "component/lottie/lottie_animation.h"
#include "component/lottie/lottie_icon_animation.h"
#include "component/row/qelt_input_clear_button.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/row/qelt_marker_button.h"
#include "component/row/qelt_vip_card.h"
#include "component/row/red_dot.h"
#include "component/scaffold/loading_overlay.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "component/text/animated_counter.h"
#include "component/text/app_text.h"
#include "component/text/inline_text_view.h"
#include "component/tooltip/qelt_tooltip.h"
#include "component/tooltip/qelt_tooltip_widget.h"
#include "components/modal/zorva_modal.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "gen/assets.gen.h"
#include "platform/router/navigation_shell.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/sheet_route.h"
#include "screen/shell/shell_scaffold.h"

namespace zorva {

namespace {

// Returns a row without a parent; adding the items to its layout makes them its children, so the
// caller only has to place the row.
QWidget* rowOf(QList<QWidget*> items, int spacing = 12) {
  auto* w = new QWidget();
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  for (QWidget* i : items) l->addWidget(i, 0, Qt::AlignVCenter);
  // The stretch takes the spare width, so the items stay together at the left instead of spreading
  // out.
  l->addStretch(1);
  return w;
}

// Unlike rowOf() this adds no trailing stretch and sets no alignment, so an item may fill the
// column's whole width.
QWidget* columnOf(QList<QWidget*> items, int spacing = 12) {
  auto* w = new QWidget();
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  for (QWidget* i : items) l->addWidget(i);
  return w;
}

QWidget* example(const QString& title, const QString& description, QWidget* content) {
  return ui::ZorvaUiGalleryPage::makeExample(title, description, content);
}

// Hands the same widget back so it can be sized in the middle of a nested expression. The result
// is a plain QWidget pointer, so calls that need the concrete type have to come first.
QWidget* fixed(QWidget* w, QSize size) {
  w->setFixedSize(size);
  return w;
}

// With action set to false, onPressed stays an empty std::function, which is a different state
// from the disabled flag. Otherwise it holds a function that does nothing, so the button counts as
// having an action.
QeltButtonParams buttonOf(const QString& text, ButtonType type, ButtonSize size, bool action = true) {
  QeltButtonParams p;
  p.text = text;
  p.type = type;
  p.size = size;
  if (action) p.onPressed = [] {};
  return p;
}

// Returns its argument so a view can be given an object name inline, by which it can be found in
// the widget tree.
QWidget* named(QWidget* w, const char* key) {
  w->setObjectName(key);
  return w;
}

// A five-branch shell for the preview, each branch one page.
class PreviewNavigationShell : public NavigationShell {
 public:
  // The stack is created without a parent and is reached through branchStacks(); the view that
  // places it in its own tree becomes its owner.
  explicit PreviewNavigationShell(QObject* parent) : NavigationShell(parent), stacks_(new QStackedWidget()) {
    // The number of pages has to equal branchCount(), as goBranch() passes its index straight to
    // the stack.
    for (int i = 0; i < 5; ++i) {
      auto* page = new QLabel(QString("Branch %1").arg(i));
      page->setTextFormat(Qt::PlainText);
      page->setAlignment(Qt::AlignCenter);
      stacks_->addWidget(page);
    }
  }
  int branchCount() const override { return 5; }
  int currentIndex() const override { return index_; }
  // Stores the index before emitting, so a listener that reads currentIndex() already gets the new
  // branch. The signal is sent even if the branch was current before. The second argument has no
  // effect here, and index is expected to be 0 to 4.
  void goBranch(int index, bool) override {
    index_ = index;
    stacks_->setCurrentIndex(index);
    emit currentIndexChanged(index);
  }
  QWidget* branchStacks() const override { return stacks_; }
  // The location is fixed and does not follow goBranch(), as there is no router behind this
  // preview.
  QString currentLocation() const override { return "/Home"; }

 private:
  QStackedWidget* stacks_;
  int index_ = 0;
};

// Parameter sets are filled in first and the widgets are made from them, partly in the grid loop
// and partly in the final expression.
QWidget* buttonsSection(Clock& clock) {
  auto* types = new QWidget();
  auto* g = new QGridLayout(types);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(12);
  int r = 0;
  // Gives two rows of six: r is the size, and c runs on across both types. Fulfill takes columns 0
  // to 2 and outline 3 to 5, each as normal, without action, and disabled.
  for (auto size : {ButtonSize::mini, ButtonSize::medium}) {
    // Declared inside the size loop so that each row starts again at column 0.
    int c = 0;
    for (auto type : {ButtonType::fulfill, ButtonType::outline}) {
      g->addWidget(new QeltButton(buttonOf("Continue", type, size), nullptr, clock), r, c++);
      auto none = buttonOf("No action", type, size, false);
      g->addWidget(new QeltButton(none, nullptr, clock), r, c++);
      auto disabled = buttonOf("Disabled", type, size);
      // This one keeps its callback and only sets the flag, so it shows the disabled state apart
      // from the missing action beside it.
      disabled.disabled = true;
      g->addWidget(new QeltButton(disabled, nullptr, clock), r, c++);
    }
    ++r;
  }
  // Placed directly in a column further down and not in rowOf(), whose trailing stretch would
  // compete for the width this button is meant to fill.
  auto large = buttonOf("Large fills the row", ButtonType::fulfill, ButtonSize::large);
  auto progress = buttonOf("Downloading 60%", ButtonType::fulfill, ButtonSize::medium);
  // The fraction is independent of the label: 0.6 has to be kept in step with the 60% written in
  // the text by hand.
  progress.progress = 0.6;
  auto custom = buttonOf("Custom colour", ButtonType::fulfill, ButtonSize::medium);
  custom.backgroundColor = ui::argb(0xFF36B836);
  auto connect = QeltButtonParams::connected([] {}, "Connect");
  auto disconnect = QeltButtonParams::disconnected([] {}, "Disconnect");
  QeltTextButtonParams link;
  link.text = "Mark all read";
  link.onTap = [] {};
  QeltIconButtonParams icon;
  icon.child = {assets::svg::back, {20, 20}, {}};
  icon.onTap = [] {};
  icon.pressedColor = ui::argb(0xFFE7E6EA);
  // Copied once the shared icon, callback and pressed colour are set, so only the differences
  // follow. Anything both variants need has to be set on icon above this line.
  auto selected = icon;
  selected.isSelected = true;
  selected.selectedBackgroundColor = ui::argb(0xFF5131E8);
  selected.selectedChild = IconSpec{assets::svg::back, {20, 20}, QColor(Qt::white)};
  // Taken from icon and not from selected, so the disabled sample is an unselected one.
  auto disabledIcon = icon;
  disabledIcon.disabled = true;
  QeltIconTextButtonParams pill;
  pill.icon = {assets::svg::scrollTop, {16, 16}, ui::argb(0xFF5131E8)};
  pill.text = "12";
  pill.onTap = [] {};
  pill.padding = ui::ZorvaInsets::symmetric(10, 6);
  // Built ahead of the list because the whole row gets an object name.
  auto* conn = rowOf({new QeltButton(QeltButtonParams::loading(), nullptr, clock),
                      new QeltButton(connect, nullptr, clock), new QeltButton(disconnect, nullptr, clock)});
  return columnOf({
      example("Types, sizes and states",
              "Fulfill and outline in mini and medium; no action; disabled keeps its look.", types),
      example("Connect button", "Loading, connected and disconnected, 120 wide.",
              named(conn, "app_gallery.connect")),
      example(
          "Large, progress and custom colour", "",
          columnOf({new QeltButton(large, nullptr, clock), rowOf({new QeltButton(progress, nullptr, clock),
                                                                  new QeltButton(custom, nullptr, clock)})})),
      example("Text, icon and icon-text buttons", "The text button takes presses in a 44 x 44 area.",
              rowOf({new QeltTextButton(link, nullptr, clock), new QeltIconButton(icon, nullptr, clock),
                     new QeltIconButton(selected, nullptr, clock),
                     new QeltIconButton(disabledIcon, nullptr, clock), new QeltIconTextButton(pill)})),
  });
}

// The two spinners differ in size and in the flag before the parent argument: true turns, false
// stands still. The empty state has no page around it here, so it is given a fixed 420 x 560 area
// to lay itself out in.
QWidget* animationsSection(Clock& clock) {
  LottieAnimationParams loading;
  loading.assetPath = assets::animation::loading.path;
  loading.width = 96;
  loading.height = 96;
  return columnOf({
      example("Animations and spinner",
              "A looping animation, a tappable icon, the spinner turning and still.",
              rowOf({new LottieAnimation(loading, nullptr, clock),
                     new LottieIconAnimation(assets::svg::profilePageIcon,
                                             assets::animation::profileAnimation, 24, nullptr, clock),
                     new RotatingSpinner(20, 20, std::nullopt, 2, true, nullptr, clock),
                     new RotatingSpinner(40, 20, std::nullopt, 2, false, nullptr, clock)},
                    24)),
      example(
          "Empty state", "No connection, in the locale current when it was built.",
          fixed(new QeltEmptyState(QeltEmptyState::noConnection([] {}), nullptr, clock), QSize(420, 560))),
  });
}

QWidget* rowsSection(Clock& clock) {
  // Action and highlight are set independently, which gives three cases below: both, an action
  // without highlight, and a highlight that is allowed but has no action to go with it. The clock
  // is captured by reference, which is fine because the lambda is only called within this
  // function.
  auto rowWith = [&clock](const QString& text, bool action, bool highlight) {
    QeltListItemWarpParams p;
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(52);
    p.child = label;
    if (action) p.onTap = [] {};
    // The parameter is phrased as a negative, so the argument is inverted here.
    p.disableHighlight = !highlight;
    return new QeltListItemWarp(p, nullptr, clock);
  };
  // The button needs the controller in its constructor, so the controller is made first without a
  // parent.
  auto* controller = new TextController("name@example.com");
  auto* clear = new QeltInputClearButton(controller, {}, nullptr, clock);
  // Ties the controller's life to the button. Qt deletes children in the base destructor, so the
  // controller is still there while the button's own destructor runs.
  controller->setParent(clear);
  QeltMarkerButtonParams one, three, busy;
  one.nodeCount = 1;
  three.nodeCount = 3;
  busy.nodeCount = 123;
  busy.isBusy = true;
  busy.isSelected = true;
  // Each marker is held to 34 x 34, so the three-digit count has to fit the same area as the
  // single digits.
  auto* markers = rowOf({fixed(new QeltMarkerButton(one, nullptr, clock), QSize(34, 34)),
                         fixed(new QeltMarkerButton(three, nullptr, clock), QSize(34, 34)),
                         fixed(new QeltMarkerButton(busy, nullptr, clock), QSize(34, 34)), new RedDot()});
  return columnOf({
      example("Rows", "With an action, without highlight, without action.",
              columnOf({rowWith("Language", true, true), rowWith("About", true, false),
                        rowWith("Version 1.0", false, true)},
                       0)),
      example("Clear button, markers and dot", "Markers with one, three and 123 nodes (busy, selected).",
              rowOf({clear, markers})),
      example("Membership cards", "",
              rowOf({new QeltVipCard(QeltVipCardType::std), new QeltVipCard(QeltVipCardType::pro),
                     new QeltVipCard(QeltVipCardType::premium)})),
  });
}

// The frame is 420 wide and so stays below the 960 limit, which gives the mobile layout. Shell and
// scaffold are both children of the frame and are deleted with it.
QWidget* shellSection(Clock& clock) {
  auto* frame = new QWidget();
  frame->setFixedSize(420, 300);
  auto* shell = new PreviewNavigationShell(frame);
  // Fixed answers replace the real services: the user is signed in and has three unread messages,
  // which is what puts the dot on the profile tab.
  ShellServices s;
  s.authenticated = [] { return std::optional<bool>(true); };
  s.unreadCount = [] { return 3; };
  auto* scaffold = new ShellScaffold(*shell, s, frame, clock);
  // No layout manages the scaffold. Setting its geometry once is enough only because the frame has
  // a fixed size; a resizable frame would leave it behind.
  scaffold->setGeometry(frame->rect());
  return example("Shell scaffold", "The mobile layout below 960 with the unread dot on the profile tab.",
                 named(frame, "app_gallery.shell_preview"));
}

// Each sample gets a fixed size or width, since none of them has the window or sheet around it
// that would otherwise set its extent.
QWidget* scaffoldsSection(Clock& clock) {
  QeltAppBarParams bar;
  bar.title = new AppText("Settings", AppTextStyle{});
  auto* appBar = new QeltAppBar(bar, nullptr, clock);
  appBar->setFixedWidth(420);
  auto* sheet = new QeltBottomSheetScaffold(new QLabel("Sheet content"), false, std::nullopt, nullptr, clock);
  sheet->setFixedSize(420, 180);
  auto* blocked = new QLabel("Page under a loading overlay");
  blocked->setTextFormat(Qt::PlainText);
  blocked->setAlignment(Qt::AlignCenter);
  // Created with loading already true, and nothing here switches it off, so the overlay stays up
  // over the label it wraps.
  auto* overlay = new DesktopLoadingOverlay(true, "Verifying…", blocked);
  overlay->setFixedSize(520, 320);
  return columnOf({
      example("App bar and sheet frame", "", columnOf({appBar, sheet, new Indicator()})),
      example("Desktop loading overlay", "Swallows input and refuses a polite back while loading.", overlay),
      example("Loading sheet", "", fixed(new LoadingBottomSheet("Signing out…"), QSize(420, 260))),
  });
}

// The parameters own nothing themselves: the action button and the rows are made without a parent
// and handed over to the scroll view through p.
QWidget* snapSection(Clock& clock) {
  QeltSnapScrollViewParams p;
  p.title = "Notifications";
  p.onBack = [] {};
  QeltTextButtonParams read;
  read.text = "Mark all read";
  read.onTap = [] {};
  p.action = new QeltTextButton(read, nullptr, clock);
  // Twenty rows of 56 make at least 1120 of content in a view 420 high, so there is enough to
  // scroll for the header to collapse.
  for (int i = 0; i < 20; ++i) {
    auto* row = new QLabel(QString("  Notification %1").arg(i + 1));
    row->setTextFormat(Qt::PlainText);
    row->setFixedHeight(56);
    p.children.push_back(row);
  }
  // The refresh loads nothing: it is finished once the given clock has advanced by 1200 ms, and
  // the rows stay as they are.
  p.onRefresh = [&clock]() -> QCoro::Task<> { co_await sleepFor(clock, Milliseconds(1200)); };
  auto* v = new QeltSnapScrollView(p, nullptr, clock);
  v->setFixedSize(420, 420);
  return example("Snap scroll view", "Drag it: the header collapses and snaps; pull to refresh.",
                 named(v, "app_gallery.snap_view"));
}

// The controllers are children of the holder, and the layout makes the fields its children too, so
// one deletion takes the whole form.
QWidget* formsSection(Clock& clock) {
  auto* holder = new QWidget();
  auto* email = new TextController("not-an-address", holder);
  auto* code = new TextController("AB12", holder);
  auto* name = new TextController("Zorva user", holder);
  EmailFormFieldParams ep;
  ep.controller = email;
  // There is no submit button in this sample, so the field's report about it is dropped.
  ep.setButtonDisabled = [](bool) {};
  auto* e = new EmailFormField(ep, nullptr, clock);
  // Runs the check at once, so the error for the invalid address shows without the user having to
  // type first.
  e->validate();
  auto* c = new ReferCodeFormField({code}, nullptr, clock);
  auto* n = new UserNameFormField({name, [](bool) {}}, nullptr, clock);
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(0, 0, 0, 0);
  // The element type is spelled out because the three pointers have different classes, from which
  // a bare braced list could not deduce a common one.
  for (QWidget* w : QList<QWidget*>{e, c, n}) {
    w->setFixedWidth(360);
    l->addWidget(w);
  }
  return example("Form fields", "E-mail with its error, invite code, user name with its rule.", holder);
}

// Shows two ways to get a bubble: a widget that wraps its anchor and keeps the bubble with it, and
// a call that opens a hint for a target when it is pressed.
QWidget* tooltipsSection(Clock& clock) {
  QeltTooltipConfig below;
  below.position = QeltTooltipPosition::bottomCenter;
  auto* anchor = new QLabel("Draw");
  anchor->setTextFormat(Qt::PlainText);
  anchor->setAlignment(Qt::AlignCenter);
  anchor->setFixedSize(120, 44);
  auto* embedded = new QeltTooltipWidget(anchor, "3 chances left", true, below, false, nullptr, clock);
  // Same size as the anchor, so the wrapper takes no extra room in the row for its bubble.
  embedded->setFixedSize(120, 44);
  auto* target =
      new QeltButton(buttonOf("Show a hint", ButtonType::outline, ButtonSize::medium), nullptr, clock);
  QeltTooltipConfig above;
  above.position = QeltTooltipPosition::topCenter;
  above.autoHideDuration = 2500;
  // The callback needs the button's own pointer, which exists only after construction. The
  // parameters are therefore read back, extended and set again, which keeps the text, type and
  // size. The tooltip settings are captured by value, as this function has returned by the time of
  // a press.
  auto p = target->qeltParams();
  p.onPressed = [target, above] {
    QeltTooltip::showText(target, target, "Invite a friend to earn coins", above);
  };
  target->setParams(p);
  target->setObjectName("app_gallery.tooltip_trigger");
  // An empty strip under the row leaves 40 of height for the embedded bubble, which sits below its
  // 44-high view.
  auto* spacer = new QWidget();
  spacer->setFixedHeight(40);
  return example("Tooltips",
                 "An embedded bubble below its view, and the application-wide hint above a button.",
                 columnOf({rowOf({embedded, target}, 48), spacer}));
}

QWidget* counterSection(Clock& clock) {
  auto* counter = new AnimatedCounter(120, AppTextStyle{}, Milliseconds(1760), nullptr, clock);
  auto* count =
      new QeltButton(buttonOf("Count to 150", ButtonType::outline, ButtonSize::mini), nullptr, clock);
  auto p = count->qeltParams();
  // Counts on from the value shown at the press, not from a fixed target: 120 goes to 150, and the
  // next press from 150 goes to 180, while the label stays the same. Counter and button end up in
  // one row, so the captured pointer lives as long as the button.
  p.onPressed = [counter] { counter->animateTo(counter->shownValue() + 30); };
  count->setParams(p);
  AppTextStyle plain, link, pressed;
  link.color = ui::argb(0xFF316EE8);
  link.underline = true;
  // Copied after the underline is set, so the pressed style differs from the link in colour alone.
  pressed = link;
  pressed.color = ui::argb(0xFF7FA9F1);
  // One sentence in five spans: three plain pieces with the two tappable links between them. The
  // spaces around the links belong to the plain pieces, so they are neither underlined nor
  // tappable.
  auto* text = new InlineTextView(
      {TextSpan{"I have read and agree to the ", plain, {}, {}},
       animatedTextSpan("Terms of Service", link, pressed, [] {}), TextSpan{" and the ", plain, {}, {}},
       animatedTextSpan("Privacy Policy", link, pressed, [] {}), TextSpan{".", plain, {}, {}}});
  text->setFixedWidth(360);
  return example("Counter and inline links", "", columnOf({rowOf({counter, count}), text}));
}

// Takes no clock, unlike the other sections, so its buttons and sheets use their default one.
QWidget* triggersSection() {
  // Makes a button that passes itself to run, which gives the toast or route a view to find its
  // window from. The button is built first with an empty action and then gets the real one, since
  // the callback has to capture the finished pointer.
  auto trigger = [](const QString& label, const char* key, std::function<void(QWidget*)> run) {
    auto p = buttonOf(label, ButtonType::outline, ButtonSize::mini);
    auto* b = new QeltButton(p);
    b->setObjectName(key);
    p.onPressed = [b, run] { run(b); };
    b->setParams(p);
    return b;
  };
  auto* toasts = rowOf({
      trigger("Success toast", "app_gallery.toast_success", [](QWidget* w) { showSuccessToast("Saved", w); }),
      trigger("Error toast", "app_gallery.toast_error",
              [](QWidget* w) { showErrorToast("Something went wrong", w); }),
      trigger("Warning toast", "app_gallery.toast_warning",
              [](QWidget* w) { showWarningToast("Check your plan", w); }),
  });
  auto* routes = rowOf({
      trigger("Dialog", "app_gallery.dialog",
              [](QWidget* w) {
                // The content is made inside the factory, so each press builds a new modal and
                // none is kept between openings. The route argument is not needed, as the content
                // does not close itself.
                openDialogRoute(routeHostFor(w, true), [](ui::ZorvaDialogRoute*) {
                  ui::ZorvaModalParams m;
                  m.title = "Dialog";
                  m.content = new QLabel("A dialog route over a barrier; Escape closes it.");
                  return new ui::ZorvaModal(m);
                });
              }),
      trigger("Bottom sheet", "app_gallery.sheet",
              [](QWidget* w) {
                openSheetRoute(routeHostFor(w, true),
                               [](ui::ZorvaDialogRoute*) {
                                 // As with the dialog, the scaffold is created per opening; the
                                 // sheet route provides what lies around it.
                                 return new QeltBottomSheetScaffold(new QLabel("A sheet route"), false);
                               },
                               {});
              }),
      trigger("Loading sheet", "app_gallery.loading_sheet",
              [](QWidget* w) {
                openSheetRoute(routeHostFor(w, true),
                               [](ui::ZorvaDialogRoute*) { return new LoadingBottomSheet("Loading…"); }, {});
              }),
  });
  return example("Toasts, dialogs and sheets", "Each opens on the window's overlay.",
                 columnOf({toasts, routes}));
}

}  // namespace

// Makes only descriptions and closures; the views come into being when a builder runs, and each
// run gives a new set.
std::vector<ui::ZorvaUiGallerySection> appComponentsGallerySections(Clock& clock) {
  // The closures copy this pointer, so they refer to the clock object itself and stay valid after
  // this function returns, for as long as that clock exists.
  Clock* c = &clock;
  return {
      {"app_gallery.buttons", "Buttons", "QeltButton, QeltTextButton, QeltIconButton, QeltIconTextButton.",
       [c] { return buttonsSection(*c); }},
      {"app_gallery.animations", "Animations and empty state",
       "LottieAnimation, RotatingSpinner, QeltEmptyState.", [c] { return animationsSection(*c); }},
      {"app_gallery.rows", "Rows and small controls",
       "QeltListItemWarp, clear button, markers, cards, RedDot.", [c] { return rowsSection(*c); }},
      {"app_gallery.shell", "Shell scaffold", "The frame of the five main branches.",
       [c] { return shellSection(*c); }},
      {"app_gallery.scaffolds", "Scaffolds and overlays", "App bar, sheet frame, loading overlays.",
       [c] { return scaffoldsSection(*c); }},
      {"app_gallery.snap", "Snap scroll view", "Pinned header, snap, refresh, scroll to top.",
       [c] { return snapSection(*c); }},
      {"app_gallery.forms", "Form fields", "E-mail, invite code, user name.",
       [c] { return formsSection(*c); }},
      {"app_gallery.tooltips", "Tooltips", "QeltTooltip and QeltTooltipWidget.",
       [c] { return tooltipsSection(*c); }},
      {"app_gallery.counter", "Counter and links", "AnimatedCounter, AnimatedTextSpan.",
       [c] { return counterSection(*c); }},
      {"app_gallery.triggers", "Overlays", "Toasts, dialogs and sheets.", [] { return triggersSection(); }},
  };
}

// A second call returns early, even with a different clock: the one from the first call stays in
// use. The flag has no lock, so calls are expected from a single thread.
void registerAppComponentsGallery(Clock& clock) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Clock* c = &clock;
  // The list is made anew on each request, so gallery pages do not share widgets.
  ui::ZorvaUiGalleryPage::addSectionProvider([c] { return appComponentsGallerySections(*c); });
}

}  // namespace zorva
