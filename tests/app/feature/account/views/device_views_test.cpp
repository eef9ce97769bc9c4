/*
 * Checks the device management feature from its plain rules up to its whole pages, dialogs and
 * sheets. The first tests call the list layout and naming functions directly with hand-built
 * models. The later ones sign in against a scripted backend, mount a window of a chosen size, go
 * to the page and drive it by clicks and keys, then look at the widgets, the toasts and the
 * requests that reached the backend. Signing in comes before mounting, and a page is measured only
 * after its body has settled. The fixture's clock stands still until a test advances it, which is
 * how the wait before an unbind is tested.
 */
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "account_views_test.h"
#include "component/button/qelt_button.h"
#include "component/refresh/refresh_scroll_view.h"
#include "components/button/zorva_button.h"
#include "components/common/zorva_round_action.h"
#include "components/input/zorva_input.h"
#include "components/modal/zorva_modal.h"
#include "core/error/app_failures.h"
#include "feature/device/presentation/desktop_device_dialogs.h"
#include "feature/device/presentation/desktop_device_management_view.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/device/presentation/device_list_layout.h"
#include "feature/device/presentation/device_management_page.h"
#include "feature/device/presentation/device_name_limit.h"
#include "feature/device/presentation/device_names.h"
#include "feature/device/presentation/device_unbind_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "gen/translations.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// The identifier is derived from the id, so device(4, ...) is the one that matches "device-4"
// where a test passes that as the current installation. Pass std::nullopt as the model for a
// device that reports none; leaving the argument out gives "PC".
DeviceModel device(std::int64_t id, DeviceType type, OsType os = OsType::windows,
                   std::optional<QString> model = QString("PC"), std::optional<QString> name = std::nullopt) {
  DeviceModel d;
  d.id = id;
  d.deviceIdentifier = QStringLiteral("device-%1").arg(id);
  d.deviceType = type;
  d.osType = os;
  d.deviceModel = std::move(model);
  d.deviceName = std::move(name);
  return d;
}

// The argument order is premium, pro, standard. Swapping the first two still compiles but moves a
// case from the single list to the sectioned one.
UserModel userWith(MembershipStatus premium, MembershipStatus pro, MembershipStatus standard = MembershipStatus::none) {
  UserModel u;
  u.premiumStatus = premium;
  u.proStatus = pro;
  u.standardStatus = standard;
  return u;
}

// Pins the rules of deviceListLayout through the section titles, which carry both the count and
// the maximum: "Desktop (1/2)" is one desktop out of two allowed.
TEST(DeviceListRules, SectionsTitlesAndOrder) {
  const auto t = buildTranslations(AppLocale::en);
  using MS = MembershipStatus;
  struct Case {
    const char* what;
    UserModel user;
    std::vector<DeviceModel> devices;
    QString title;
    QStringList sections;
  };
  // Active premium gives one section with a maximum of 8, in which two desktops and a router count
  // as 3. Otherwise there are two sections, and desktop leads only when there are desktops and no
  // mobiles; a tie or an empty account puts mobile first. A count may exceed its maximum, as in
  // 3/2, and is shown unclamped.
  const std::vector<Case> cases{
      {"premium: one list, routers counted",
       userWith(MS::active, MS::none),
       {device(1, DeviceType::desktop), device(2, DeviceType::desktop), device(3, DeviceType::router)},
       "Device management",
       {"All devices (3/8)"}},
      {"pro, desktop only: desktop first",
       userWith(MS::none, MS::active),
       {device(1, DeviceType::desktop)},
       "Devices",
       {"Desktop (1/2)", "Mobile (0/2)"}},
      {"one of each: mobile first",
       userWith(MS::none, MS::active),
       {device(1, DeviceType::desktop), device(2, DeviceType::mobile)},
       "Devices",
       {"Mobile (1/2)", "Desktop (1/2)"}},
      {"none at all: mobile first", userWith(MS::none, MS::active), {}, "Devices", {"Mobile (0/2)", "Desktop (0/2)"}},
      {"no membership: maxima 0", userWith(MS::none, MS::none), {device(1, DeviceType::desktop)}, "Devices",
       {"Desktop (1/0)", "Mobile (0/0)"}},
      {"counts above the maximum",
       userWith(MS::none, MS::active),
       {device(1, DeviceType::mobile), device(2, DeviceType::mobile), device(3, DeviceType::mobile)},
       "Devices",
       {"Mobile (3/2)", "Desktop (0/2)"}},
      {"web never counted, tv/tablet only unified",
       userWith(MS::none, MS::active),
       {device(1, DeviceType::web), device(2, DeviceType::tv), device(3, DeviceType::tablet),
        device(4, DeviceType::desktop)},
       "Devices",
       {"Desktop (1/2)", "Mobile (0/2)"}},
      {"web dropped, tv listed in the unified list",
       userWith(MS::active, MS::none),
       {device(1, DeviceType::web), device(2, DeviceType::tv)},
       "Device management",
       {"All devices (1/8)"}},
  };
  for (const auto& c : cases) {
    // Only the case with four devices contains "device-4"; in the others no row matches the
    // current identifier, which must not change titles or order.
    const auto layout = deviceListLayout(c.user, c.devices, QString("device-4"));
    QStringList titles;
    for (const auto& s : layout.sections) titles << s.title(*t);
    EXPECT_EQ(titles, c.sections) << c.what;
    // The page title follows the unified flag, so this also checks that the flag agrees with the
    // number of sections expected above.
    EXPECT_EQ(layout.unified ? t->pages().desktopDevices().managementTitle() : t->pages().desktopDevices().title(),
              c.title)
        << c.what;
    // The titles only prove that web devices are not counted. This proves that they are not listed
    // as rows either.
    for (const auto& s : layout.sections)
      for (const auto& r : s.rows) EXPECT_NE(r.device.deviceType, DeviceType::web) << c.what;
  }
  // The current device is marked only once this installation's identifier is known.
  const auto known = deviceListLayout(userWith(MS::active, MS::none), {device(4, DeviceType::desktop)}, "device-4");
  EXPECT_TRUE(known.sections[0].rows[0].isCurrent);
  // The same single device as above, but without an identifier to compare with: the row must stay
  // unmarked instead of being guessed as current because it is the only one.
  const auto loading = deviceListLayout(userWith(MS::active, MS::none), {device(4, DeviceType::desktop)}, std::nullopt);
  EXPECT_FALSE(loading.sections[0].rows[0].isCurrent);
}

// The marketing name comes from the model and the operating system; the display name is the custom
// name if it has any text, else the marketing name.
TEST(DeviceListRules, MarketingAndDisplayNames) {
  struct Case {
    DeviceModel d;
    QString marketing, display;
  };
  // A name of three blanks counts as no name, so the first case falls back to "iPhone 14 Pro". A
  // missing and an empty model both give the system's name, "windows". An unknown model is shown
  // as it is, and "iPhone15,2" is translated under ios but not under osx.
  const std::vector<Case> cases{
      {device(1, DeviceType::mobile, OsType::ios, QString("iPhone15,2"), QString("   ")), "iPhone 14 Pro",
       "iPhone 14 Pro"},
      {device(2, DeviceType::desktop, OsType::windows, std::nullopt), "windows", "windows"},
      {device(3, DeviceType::desktop, OsType::windows, QString("")), "windows", "windows"},
      {device(4, DeviceType::mobile, OsType::android, QString("UNKNOWN-1")), "UNKNOWN-1", "UNKNOWN-1"},
      {device(5, DeviceType::desktop, OsType::osx, QString("iPhone15,2"), QString("  Work Mac ")), "iPhone15,2",
       "Work Mac"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deviceMarketingName(c.d), c.marketing) << c.d.id;
    EXPECT_EQ(deviceDisplayName(c.d, deviceMarketingName(c.d)), c.display) << c.d.id;
  }
}

TEST(DeviceNameRule, GraphemesTrimAndTheTypingLimit) {
  // One character to the reader, yet several QChars long. It tells a count of graphemes from
  // QString::size(), which would give a larger number.
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  EXPECT_EQ(graphemeCount(family), 1);
  struct Case {
    QString text;
    bool valid;
  };
  // The limit is 30 graphemes after trimming. Thirty letters with two blanks on each side are 34
  // characters but valid, 29 letters plus the joined character make 30 and pass, and 30 plus that
  // character make 31 and fail. Text that trims to nothing is invalid.
  const std::vector<Case> cases{{QString(30, 'a'), true},   {QString(31, 'a'), false},
                                {"   ", false},             {"", false},
                                {"  " + QString(30, 'b') + "  ", true},
                                {QString(29, 'c') + family, true},
                                {QString(30, 'c') + family, false}};
  for (const auto& c : cases) EXPECT_EQ(isValidDeviceName(c.text), c.valid) << c.text.toStdString();

  // Typing stops at 30 characters, also when the 31st would be a blank.
  QLineEdit edit;
  // QLineEdit does not take ownership of a validator; the parent passed here is what deletes it
  // together with the field.
  edit.setValidator(new DeviceNameLimit(&edit));
  edit.show();
  QTest::keyClicks(&edit, QString(30, 'x'));
  // isValidDeviceName alone would accept a trailing blank, since it trims first. The validator has
  // to count the untrimmed text, or the field would hold 31 characters here.
  QTest::keyClick(&edit, Qt::Key_Space);
  QTest::keyClick(&edit, 'y');
  EXPECT_EQ(edit.text(), QString(30, 'x'));
}

// Shared by the tests of both page forms. It adds ways to open each form and to find its widgets
// by device id; the lookups run afresh on each call, because a page may rebuild its widgets.
class DeviceViewsTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The provider hands out the address of the fixture's own clock, so time in these views moves
    // only when a test calls advance().
    return {deviceViewsClockProvider.overrideWith([this](Ref) -> Clock* { return &clock; })};
  }
  // Keeps a window that already has the desktop size, so a test can come back to the page without
  // losing its app, and mounts a new one otherwise. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void openDesktop() {
    if (!app || app->size() != QSize(1280, 800)) mount(QSize(1280, 800));
    router().go("/DeviceManagement");
    // Waiting for the view alone would be too early: it can exist with another body, such as
    // "deviceError", before or instead of the list.
    ASSERT_TRUE(waitFor([&] { return desktopView() && desktopView()->bodyCase() == "list"; }))
        << location().toStdString() << " " << (desktopView() ? desktopView()->bodyCase().toStdString() : "none")
        << " views=" << app->findChildren<QWidget*>("desktop_device_management").size()
        << " compact=" << app->findChildren<QWidget*>("device_management").size() << " pages="
        << router().rootPageNames().join(",").toStdString() << " names=" << [&] {
             // Runs only when the wait has failed, as GoogleTest evaluates the streamed message
             // only then. It names the visible widgets, cut to 600 characters, to tell which page
             // was showing instead.
             QStringList n;
             for (auto* w : app->findChildren<QWidget*>())
               if (w->isVisible() && !w->objectName().isEmpty()) n << w->objectName();
             return n.join(",").left(600).toStdString();
           }();
    settle();
  }
  // Mounts a new window on each call, unlike openDesktop(). At 420 wide, "/DeviceManagement" also
  // leads to the compact form, so either location can be passed.
  void openCompact(const QString& location = "/DeviceManagementPage") {
    mount(QSize(420, 860));
    router().go(location);
    ASSERT_TRUE(waitFor([&] { return compactPage() && compactPage()->bodyCase() == "list"; }))
        << location.toStdString() << " " << (compactPage() ? compactPage()->bodyCase().toStdString() : "none");
    settle();
  }
  // Null while the desktop form is not on screen. Together with compactPage() this tells which of
  // the two forms a window shows.
  DesktopDeviceManagementView* desktopView() { return findShown<DesktopDeviceManagementView>(app.get()); }
  DeviceManagementPage* compactPage() { return findShown<DeviceManagementPage>(app.get()); }
  // The id is part of the object name, so a test reaches a given row whatever its position in the
  // list.
  QWidget* more(int id) { return findShown<QWidget>(app.get(), QStringLiteral("desktop_device_more.%1").arg(id)); }
  bool rowShown(int id) {
    return findShown<QWidget>(app.get(), QStringLiteral("desktop_device_row.%1").arg(id)) != nullptr;
  }
  // The tests rely on these roles: 1 is the current device and cannot be removed, 2 has the custom
  // name "Office PC", and 3 has no custom name, so it shows its marketing name "iPhone 14 Pro".
  // Changing an id or a name here breaks the expected texts and request paths below.
  json threeDevices() {
    return json::array({namedDevice(1, "DESKTOP", "WINDOWS", "Test PC"),
                        namedDevice(2, "DESKTOP", "WINDOWS", "Test PC", "Office PC"),
                        namedDevice(3, "MOBILE", "IOS", "iPhone15,2")});
  }
};

// The window's size class picks the form, not the page's own width: beside
// the rail, a window from 960 to about 1063 wide leaves the page narrower.
// Each width is a new window over the same router, already at the page.
TEST_F(DeviceViewsTest, TheWindowsSizeClassPicksTheDesktopForm) {
  signInWith(proUser(), threeDevices());
  struct Case {
    int width;
    bool desktop;
  };
  // The switch lies at 960: 959 is still compact and 960 is already desktop. 1024 and 1063 cover
  // the range where the page itself is narrower than that because of the rail.
  for (const Case c : {Case{1024, true}, Case{1063, true}, Case{959, false}, Case{960, true},
                       Case{1280, true}, Case{420, false}}) {
    SCOPED_TRACE(c.width);
    mount(QSize(c.width, 800));
    router().go("/DeviceManagement");
    // Accepts either form, so a wrong choice fails on the expectations below with its width
    // traced, not as a timeout.
    ASSERT_TRUE(waitFor([&] { return desktopView() || compactPage(); })) << shownNames();
    settle();
    // Both forms are checked because one being present does not prove that the other is gone.
    EXPECT_EQ(desktopView() != nullptr, c.desktop);
    EXPECT_EQ(compactPage() != nullptr, !c.desktop);
    if (c.width == 1024) grab("desktop_devices_1024x800", AppLocale::en);
  }
}

// A pull past the top (the drag is damped there) refreshes the list; the indicator stays until the
// refresh has ended, and a failed one keeps the rows. A short pull does nothing.
TEST_F(DeviceViewsTest, DesktopPullRefreshesWithTheIndicatorUntilItEnds) {
  signInWith(proUser(), threeDevices());
  openDesktop();
  auto* list = desktopView()->listView();
  ASSERT_NE(list, nullptr);
  // Feeds the drag to the scroll engine directly, in six equal steps, so a pull of 400 arrives as
  // six moves of about 67 and not as one jump.
  auto pull = [&](double by) {
    auto& engine = list->engine();
    engine.beginDrag();
    for (int i = 0; i < 6; ++i) engine.updateDrag(by / 6);
    engine.endDrag(0);
    settle(60);  // the release's first frame
  };
  const std::string path = "/api/v1/private/devices";
  // Opening shows the stored rows and then asks the server once; count from after that answer.
  ASSERT_TRUE(waitFor([&] { return countRequests("GET", path) >= 1; }));
  settle(100);
  const int before = countRequests("GET", path);
  pull(40);
  // Nothing should happen after the short pull, so there is no event to wait for. The pause gives
  // a wrongly started refresh time to show up in the count.
  settle(200);
  EXPECT_FALSE(list->isRefreshing());
  EXPECT_EQ(countRequests("GET", path), before);

  // Held long enough that a loaded machine still sees the refresh running.
  backend.script("GET", path, 500, {{"message", "down"}}, 1, 1500);
  // The failing answer is scripted just before this pull, after the short one, which must not use
  // it up.
  pull(400);
  ASSERT_TRUE(waitFor([&] { return list->isRefreshing(); }));
  auto* indicator = findShown<QWidget>(app.get(), "desktop_device_refresh_indicator");
  ASSERT_NE(indicator, nullptr);
  // Still well inside the time for which the answer is held back, so the indicator must not have
  // been tied to the drag alone.
  settle(150);
  EXPECT_TRUE(indicator->isVisible()) << "the answer is still on its way";
  ASSERT_TRUE(waitFor([&] { return !list->isRefreshing(); }));
  EXPECT_FALSE(indicator->isVisible());
  // Exactly one more request: the pull asks once, and the failure does not cause a retry.
  EXPECT_EQ(countRequests("GET", path), before + 1);
  // With rows already loaded, a failed refresh must not replace them with the error body that a
  // failed first load shows.
  EXPECT_EQ(desktopView()->bodyCase(), "list");
  EXPECT_TRUE(rowShown(3));

  // New rows arrive in the same scroll view.
  auto devices = threeDevices();
  // The new device goes into both the summary and the device list, so the two answers of the
  // backend agree about the account.
  devices.push_back(namedDevice(4, "MOBILE", "ANDROID", "SM-S9180"));
  setAccount({{"summary", summaryJson(42, devices)}, {"devices", devices}});
  pull(400);
  ASSERT_TRUE(waitFor([&] { return rowShown(4); }));
  // Compares the pointers: the refresh has to fill the existing scroll view, since a rebuilt one
  // would lose its scroll position and the running refresh.
  EXPECT_EQ(desktopView()->listView(), list);
  // The rows can appear before the refresh has ended, so the test waits for the end as well.
  ASSERT_TRUE(waitFor([&] { return !list->isRefreshing(); }));
}

// Another device of the account names itself: its name and model show as
// typed on both pages, never as markup (an <img> would read a file).
TEST_F(DeviceViewsTest, NamesAndModelsOfOtherDevicesShowAsTyped) {
  const std::string hostile = "<img src=\"/dev/zero\"><b>x</b>";
  // The text is used as both model and custom name, so whichever of the two a label shows, it
  // contains it.
  signInWith(proUser(), json::array({namedDevice(1, "DESKTOP", "WINDOWS", "Test PC"),
                                     namedDevice(2, "DESKTOP", "WINDOWS", hostile.c_str(), hostile)}));
  for (bool desktop : {true, false}) {
    if (desktop)
      openDesktop();
    else
      openCompact();
    // Counts the labels found. Without the check after the loop, a page that showed the name
    // nowhere would pass with nothing examined.
    int shown = 0;
    for (auto* label : app->findChildren<QLabel*>()) {
      if (!label->isVisible() || !label->text().contains("/dev/zero")) continue;
      ++shown;
      // QLabel's default is Qt::AutoText, which turns to rich text when the content looks like
      // markup, so the format has to be set to plain explicitly.
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
      // A long name may be cut to fit. Then the closing part is missing and the text must end in
      // an ellipsis; otherwise the tags must be there as written.
      EXPECT_TRUE(label->text().contains("<b>x</b>") || label->text().endsWith(QChar(0x2026)))
          << label->text().toStdString();
    }
    EXPECT_GE(shown, 1) << (desktop ? "desktop" : "compact");
  }
}

TEST_F(DeviceViewsTest, DesktopMenuOffersRemovalOnlyForOtherDevicesAndEscapeClosesIt) {
  signInWith(proUser(), threeDevices());
  openDesktop();
  click(more(1));
  ASSERT_NE(desktopView()->openMenu(), nullptr);
  EXPECT_NE(findShown<QWidget>(app.get(), "desktop_device_menu.edit"), nullptr);
  EXPECT_EQ(findShown<QWidget>(app.get(), "desktop_device_menu.remove"), nullptr) << "current device";
  // The menu has to hold the focus itself, or the Escape sent next would not reach it in real use.
  EXPECT_EQ(QApplication::focusWidget(), desktopView()->openMenu());
  key(desktopView()->openMenu(), Qt::Key_Escape);
  EXPECT_EQ(desktopView()->openMenu(), nullptr);
  click(more(2));
  EXPECT_NE(findShown<QWidget>(app.get(), "desktop_device_menu.remove"), nullptr);
  EXPECT_EQ(more(2)->accessibleName(), "Edit device name");
  click(more(2));  // a second press closes it
  EXPECT_EQ(desktopView()->openMenu(), nullptr);
  click(more(2));
  click(findShown<QWidget>(app.get(), "desktop_device_title"));  // outside
  EXPECT_EQ(desktopView()->openMenu(), nullptr);
}

// The page may open with a more button focused by the toolkit: that focus
// neither shades the button nor outlines it; keyboard navigation outlines it.
TEST_F(DeviceViewsTest, DesktopMoreButtonShowsOnlyKeyboardFocus) {
  signInWith(proUser(), threeDevices());
  openDesktop();
  QWidget* button = more(2);
  ASSERT_NE(button, nullptr);
  // Takes the pixels from the whole window, so the button is seen over its real background. The
  // point is relative to the button, because the picture is cut to its rectangle.
  const auto look = [&](QPoint at) {
    return app->grab(QRect(button->mapTo(app.get(), QPoint()), button->size())).toImage().pixelColor(at);
  };
  const QColor resting = look(QPoint(2, button->height() / 2));
  button->setFocus(Qt::OtherFocusReason);
  settle();
  // Without this, the comparison below would also pass if the button had never received the focus.
  ASSERT_TRUE(button->hasFocus());
  EXPECT_EQ(look(QPoint(2, button->height() / 2)), resting) << "focus given by the page, not by navigation";
  // The highlight is a shared instance that marks one widget as reached by navigation. It is set
  // directly here, in place of moving there by keys; update() and settle() then let the button
  // repaint before it is read.
  ui::ZorvaFocusHighlight::instance().highlight(button);
  button->update();
  settle();
  EXPECT_NE(look(QPoint(1, button->height() / 2)), resting) << "navigated focus draws the outline";
}

TEST_F(DeviceViewsTest, DesktopRemovalRefusesToCloseWhileBusyAndIsUsableAfterAFailure) {
  signInWith(proUser(), threeDevices());
  openDesktop();
  click(more(2));
  click(findShown<QWidget>(app.get(), "desktop_device_menu.remove"));
  auto* dialog = findShown<DesktopRemoveDeviceDialog>(app.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(findShown<QLabel>(dialog, "desktop_remove_device_dialog.text")->text().contains("remove Office PC?"));
  // Scripted for one request and held back, which leaves time to try the ways out while the
  // removal runs. The second confirm gets the backend's normal answer.
  backend.script("DELETE", "/api/v1/private/devices/2", 500, {{"message", "down"}}, 1, 600);
  click(findShown<QWidget>(dialog, "desktop_remove_device_dialog.confirm"));
  // The attempts to close mean something only while the request is running, so the test stops here
  // if it is not.
  ASSERT_TRUE(dialog->removing());
  auto* route = topRoute();
  key(route, Qt::Key_Escape);
  click(findShown<QWidget>(dialog, "desktop_remove_device_dialog.cancel"));
  click(findShown<ui::ZorvaModal>(dialog)->closeButton());
  click(route, QPoint(4, 4));  // the barrier
  // Comparing with the first pointer shows that the same dialog stayed open, not that another took
  // its place.
  EXPECT_EQ(findShown<DesktopRemoveDeviceDialog>(app.get()), dialog);
  ASSERT_TRUE(waitFor([&] { return !dialog->removing(); }));
  EXPECT_EQ(toasts.size(), 1u);
  EXPECT_TRUE(toasts.back().startsWith("error:")) << toasts.back().toStdString();
  EXPECT_EQ(findShown<DesktopRemoveDeviceDialog>(app.get()), dialog) << "stays for another try";
  // Counted after the failure, so that only a summary request caused by the successful removal can
  // raise it.
  const int summaries = countRequests("GET", "/api/v1/private/users/me/summary");
  click(findShown<QWidget>(dialog, "desktop_remove_device_dialog.confirm"));
  ASSERT_TRUE(waitFor([&] { return findShown<DesktopRemoveDeviceDialog>(app.get()) == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return !rowShown(2); }));
  EXPECT_TRUE(toastShown("Device removed successfully"));
  EXPECT_TRUE(waitFor([&] { return countRequests("GET", "/api/v1/private/users/me/summary") > summaries; }));
  // One failed and one successful request. The clicks made while busy must not have sent another.
  EXPECT_EQ(countRequests("DELETE", "/api/v1/private/devices/2"), 2);
}

TEST_F(DeviceViewsTest, DesktopRenameStartsWithTheDisplayNameSendsItTrimmedAndGuardsWhileSaving) {
  signInWith(proUser(), threeDevices());
  openDesktop();
  click(more(3));
  click(findShown<QWidget>(app.get(), "desktop_device_menu.edit"));
  auto* dialog = findShown<DesktopEditDeviceDialog>(app.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->input()->text(), "iPhone 14 Pro") << "the marketing name without a custom name";
  // The field shows whole: the modal's content needs no scrolling.
  for (auto* scroll : dialog->findChildren<QScrollArea*>())
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << scroll->objectName().toStdString();
  auto* edit = dialog->input()->lineEdit();
  // The dialog gives the field the focus by itself; the test does not set it, so that typing can
  // start at once.
  EXPECT_TRUE(waitFor([&] { return edit->hasFocus(); }));
  edit->selectAll();
  // The blanks replace the selected text. A name that trims to nothing cannot be saved, although
  // the field is not empty.
  QTest::keyClicks(edit, "   ");
  EXPECT_FALSE(dialog->canSave());
  edit->selectAll();
  QTest::keyClicks(edit, "  Phone  ");
  EXPECT_TRUE(dialog->canSave());
  backend.script("PATCH", "/api/v1/private/devices/3/name", 500, {{"message", "down"}}, 1, 600);
  // Return saves in the same way as the button, which the second attempt below uses.
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(dialog->saving());
  auto* route = topRoute();
  key(route, Qt::Key_Escape);
  click(route, QPoint(4, 4));
  EXPECT_EQ(findShown<DesktopEditDeviceDialog>(app.get()), dialog);
  ASSERT_TRUE(waitFor([&] { return !dialog->saving(); }));
  EXPECT_EQ(dialog->input()->text(), "  Phone  ") << "the typed text stays after a failure";
  click(findShown<QWidget>(dialog, "desktop_edit_device_dialog.save"));
  ASSERT_TRUE(waitFor([&] { return findShown<DesktopEditDeviceDialog>(app.get()) == nullptr; }));
  // The field still held "  Phone  " when saved, so the trimming happens on sending and not in the
  // field.
  EXPECT_EQ(json::parse(lastRequest("PATCH", "/api/v1/private/devices/3/name")["body"].get<std::string>()),
            json({{"deviceName", "Phone"}}));
  EXPECT_TRUE(toastShown("Saved successfully"));
  // After a failure the dialog closes again by the barrier.
  ASSERT_TRUE(waitFor([&] { return more(3) != nullptr; }));
  click(more(3));
  click(findShown<QWidget>(app.get(), "desktop_device_menu.edit"));
  ASSERT_NE(findShown<DesktopEditDeviceDialog>(app.get()), nullptr);
  // The same click on the barrier was refused while saving. Here the dialog is idle, so it must
  // close.
  click(topRoute(), QPoint(4, 4));
  EXPECT_EQ(findShown<DesktopEditDeviceDialog>(app.get()), nullptr);
}

TEST_F(DeviceViewsTest, CompactUnbindOnAFakeClockClosesTheSheetToastsAndGoesHome) {
  signInWith(proUser(), threeDevices());
  openCompact();
  // Opens the action sheet through the page's method, without depending on where the row lies.
  compactPage()->showActions(2);
  settle();
  auto* remove = findShown<QWidget>(app.get(), "device_action_sheet.remove");
  ASSERT_NE(remove, nullptr);
  click(remove);
  auto* dialog = findShown<DeviceUnbindDialog>(app.get());
  ASSERT_NE(dialog, nullptr);
  // The blanks on both sides of the name belong to the expected text; the comparison is exact.
  EXPECT_EQ(dialog->message(),
            "Are you sure you want to remove  Office PC ? Once removed, this device will no longer be able to connect.");
  const int summaries = countRequests("GET", "/api/v1/private/users/me/summary");
  click(findShown<QWidget>(dialog, "device_unbind_dialog.confirm"));
  EXPECT_EQ(findShown<DeviceUnbindDialog>(app.get()), nullptr) << "closed before the callback";
  auto* sheet = findShown<QWidget>(app.get(), "device_unbinding_sheet");
  ASSERT_NE(sheet, nullptr);
  // Real time passes here but the fixture's clock does not, so the wait before the request cannot
  // run out by itself.
  settle(200);
  EXPECT_EQ(countRequests("DELETE", "/api/v1/private/devices/2"), 0) << "waits two seconds first";
  // Moves the clock by the full two seconds, which releases the DELETE. The page then goes home
  // and takes the sheet with it.
  advance(std::chrono::milliseconds(2000));
  ASSERT_TRUE(waitFor([&] { return countRequests("DELETE", "/api/v1/private/devices/2") == 1; }));
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  EXPECT_EQ(findShown<QWidget>(app.get(), "device_unbinding_sheet"), nullptr);
  EXPECT_TRUE(toastShown("Device removed successfully"));
  EXPECT_TRUE(waitFor([&] { return countRequests("GET", "/api/v1/private/users/me/summary") > summaries; }));
}

TEST_F(DeviceViewsTest, TheUnbindDialogKeepsSixtyFromTheSidesOfANarrowWindow) {
  signInWith(proUser(), threeDevices());
  mount(QSize(400, 760));
  showUnbindDialog(app.get(), *container, {}, {}, "Office PC");
  settle();
  auto* dialog = findShown<DeviceUnbindDialog>(app.get());
  ASSERT_NE(dialog, nullptr);
  const QRect at(dialog->mapTo(app.get(), QPoint(0, 0)), dialog->size());
  EXPECT_EQ(at.left(), 60);
  // QRect::right() is the last column inside, not the one after it, hence the extra 1. The dialog
  // is 280 wide here: left 60, right 339, and 400 - 339 - 1 = 60.
  EXPECT_EQ(app->width() - at.right() - 1, 60);
  auto* message = findShown<QLabel>(dialog, "device_unbind_dialog.message");
  // The window less two margins of 60, less 48 that the dialog keeps around its text: 232.
  EXPECT_EQ(message->width(), 400 - 120 - 48);
  EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the whole text shows";
  // The open dialog is resized with its window, not mounted again. With 880 between the margins it
  // stops at its greatest width, 359, and the message gets 359 - 48 = 311.
  app->resize(1000, 760);
  settle();
  EXPECT_EQ(dialog->width(), 359);
  EXPECT_EQ(message->width(), 311);
}

TEST_F(DeviceViewsTest, CompactCurrentDeviceHasNoRemoveTileAndTheRenameSheetGuardsWhileSaving) {
  signInWith(proUser(), threeDevices());
  openCompact("/DeviceManagement");
  compactPage()->showActions(1);
  settle();
  EXPECT_EQ(findShown<QWidget>(app.get(), "device_action_sheet.remove"), nullptr);
  click(findShown<QWidget>(app.get(), "device_action_sheet.edit"));
  auto* sheet = findShown<DeviceNameFormBottomSheet>(app.get());
  ASSERT_NE(sheet, nullptr);
  // The window is 860 high, so the sheet has room for its full height.
  EXPECT_EQ(sheet->height(), 394);
  EXPECT_EQ(sheet->input()->text(), "Test PC");
  auto* edit = sheet->input()->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_FALSE(sheet->canSubmit());
  QTest::keyClicks(edit, " Laptop ");
  EXPECT_TRUE(sheet->canSubmit());
  // This answer succeeds but is held back, so the sheet stays in its saving state long enough for
  // the three attempts to close it.
  backend.script("PATCH", "/api/v1/private/devices/1/name", 200, json::object(), 1, 600);
  click(findShown<QWidget>(sheet, "device_name_sheet.save"));
  ASSERT_TRUE(sheet->saving());
  // Looks up the same widget by its concrete type, as only QeltButton exposes the parameters
  // checked next.
  auto* save = findShown<QeltButton>(sheet, "device_name_sheet.save");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->qeltParams().disabled) << "no second press while saving";
  EXPECT_TRUE(save->qeltParams().isLoading);
  key(topRoute(), Qt::Key_Escape);
  click(topRoute(), QPoint(4, 4));
  click(findShown<QWidget>(sheet, "device_name_sheet.cancel"));
  EXPECT_EQ(findShown<DeviceNameFormBottomSheet>(app.get()), sheet);
  // The sheet closes by itself once the answer arrives; the earlier presses must not be what
  // closed it.
  ASSERT_TRUE(waitFor([&] { return findShown<DeviceNameFormBottomSheet>(app.get()) == nullptr; }));
  EXPECT_EQ(json::parse(lastRequest("PATCH", "/api/v1/private/devices/1/name")["body"].get<std::string>()),
            json({{"deviceName", "Laptop"}}));
  EXPECT_TRUE(toastShown("Custom name updated"));
}

// The device list cannot be read: the view shows the failure as the user
// reads it, never its debugging text.
class FailingDeviceController : public DeviceController {
 public:
  // The co_return is never reached, but it makes this function a coroutine. The exception then
  // ends up in the task and reaches whoever awaits it, as a real failed load would; without it,
  // build() would throw at the call.
  QCoro::Task<std::vector<DeviceModel>> build() override {
    throw FailureException(ConnectivityFailure::noConnection());
    co_return {};
  }
};

// Runs the same pages with a device controller that always fails, while the account itself still
// signs in normally.
class DeviceErrorViewTest : public DeviceViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // Keeps the overrides of the base fixture, above all its clock, and adds to them instead of
    // replacing them.
    auto o = DeviceViewsTest::extraOverrides();
    o.push_back(deviceControllerProvider.overrideWith([] { return std::make_shared<FailingDeviceController>(); }));
    return o;
  }
};

TEST_F(DeviceErrorViewTest, ErrorsShowThePresentedFailureWithRefresh) {
  signInWith(proUser(), threeDevices());
  mount(QSize(1280, 800));
  // Goes to the page by hand, because openDesktop() waits for the "list" body, which never comes
  // here.
  router().go("/DeviceManagement");
  ASSERT_TRUE(waitFor([&] { return desktopView() && desktopView()->bodyCase() == "deviceError"; }))
      << shownNames();
  settle();
  auto* text = findShown<QLabel>(app.get(), "desktop_device_error.text");
  ASSERT_NE(text, nullptr);
  const auto t = buildTranslations(AppLocale::en);
  EXPECT_EQ(text->text(), t->text("errors.connection.noNetwork"));
  // The exception's type name must not leak into the text the user reads.
  EXPECT_FALSE(text->text().contains("ConnectivityFailure"));
  auto* refresh = findShown<ui::ZorvaButton>(app.get(), "desktop_device_error.refresh");
  ASSERT_NE(refresh, nullptr);
  EXPECT_EQ(refresh->params().label, "Refresh");
  grab("desktop_devices_error_1280x800", AppLocale::en);
}

TEST_F(DeviceErrorViewTest, CompactPageShowsTheErrorLine) {
  signInWith(proUser(), threeDevices());
  mount(QSize(420, 860));
  router().go("/DeviceManagementPage");
  ASSERT_TRUE(waitFor([&] { return compactPage() && compactPage()->bodyCase() == "deviceError"; }));
  settle();
  auto* text = findShown<QLabel>(app.get(), "device_management_error");
  ASSERT_NE(text, nullptr);
  // The compact form puts "Error: " before the same translated text that the desktop form shows
  // alone.
  EXPECT_EQ(text->text(), "Error: " + buildTranslations(AppLocale::en)->text("errors.connection.noNetwork"));
  EXPECT_NE(findShown<QWidget>(app.get(), "device_management_error.refresh"), nullptr);
  grab("compact_devices_error_420x860", AppLocale::en);
}

// The first column of dark text pixels in an area of a picture, or -1.
int leftmostInk(const QImage& shot, const QRect& area) {
  // Goes column by column, so the first hit is the leftmost one whatever its height. QRect's right
  // and bottom lie inside the area, hence the <= in both loops.
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c = shot.pixelColor(x, y);
      // All three channels must be dark: a grey of 100 counts, a strong red such as 200, 40, 40
      // does not. The lighter smoothed edge of a letter is passed over too, so the result can lie
      // slightly inside the glyph.
      if (c.red() < 110 && c.green() < 110 && c.blue() < 110) return x;
    }
  return -1;
}

TEST_F(DeviceViewsTest, CompactSectionsStartUnderTheLargeTitle) {
  signInWith(proUser(), threeDevices());
  openCompact("/DeviceManagement");
  auto* scroll = findShown<QWidget>(app.get(), "snap_scroll_view");
  auto* section = findShown<QWidget>(app.get(), "device_section.mobile");
  ASSERT_TRUE(scroll && section);
  const QImage shot = app->grab().toImage();
  // The large title lies under the 44 high bar.
  const QPoint s = scroll->mapTo(app.get(), QPoint());
  // Looks only at a band 40 high below the bar and at the left half, so nothing in the bar or at
  // the right side is taken for the title.
  const int title = leftmostInk(shot, QRect(s.x(), s.y() + 44, scroll->width() / 2, 40));
  const int head = leftmostInk(shot, QRect(section->mapTo(app.get(), QPoint()), section->size()));
  // Two results of -1 would be equal and pass the comparison below, so both texts must have been
  // found first.
  ASSERT_GE(title, 0);
  ASSERT_GE(head, 0);
  EXPECT_LE(std::abs(head - title), 2) << "title " << title << ", section " << head;
}

class DevicePicturesTest : public DeviceViewsTest, public ::testing::WithParamInterface<AppLocale> {};

// Walks through the views in one run per locale. Each dialog or sheet is closed before the next
// opens, so no picture shows one left over from the step before.
TEST_P(DevicePicturesTest, EveryViewDialogAndSheet) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(proUser(), threeDevices());
  openDesktop();
  grab("desktop_devices_1280x800", locale);
  // Device 2 is used because the current device's menu has no remove entry.
  click(more(2));
  grab("desktop_devices_menu_1280x800", locale);
  click(findShown<QWidget>(app.get(), "desktop_device_menu.remove"));
  grab("desktop_remove_device_1280x800", locale);
  key(topRoute(), Qt::Key_Escape);
  click(more(2));
  click(findShown<QWidget>(app.get(), "desktop_device_menu.edit"));
  grab("desktop_edit_device_1280x800", locale);
  key(topRoute(), Qt::Key_Escape);

  openCompact();
  grab("compact_devices_420x860", locale);
  compactPage()->showActions(2);
  settle();
  grab("compact_device_actions_420x860", locale);
  click(findShown<QWidget>(app.get(), "device_action_sheet.remove"));
  grab("compact_unbind_dialog_420x860", locale);
  click(findShown<QWidget>(app.get(), "device_unbind_dialog.cancel"));
  compactPage()->showActions(2);
  settle();
  click(findShown<QWidget>(app.get(), "device_action_sheet.edit"));
  grab("compact_device_name_sheet_420x860", locale);
  key(topRoute(), Qt::Key_Escape);
  // Starts the removal directly, without the dialog. The sheet stays up for the picture because
  // the fixture's clock holds it in its two-second wait.
  compactPage()->unbind(DeviceModel{});
  settle();
  grab("compact_removing_sheet_420x860", locale);
  // Lets the wait run out and the removal finish, so that the test does not end with the task
  // still pending.
  advance(std::chrono::milliseconds(2000));
  settle(300);
}

TEST_P(DevicePicturesTest, PremiumListWithATv) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  // Premium is needed to see the TV at all, as the separate desktop and mobile sections leave it
  // out. It has no model either, so the row has to fall back to another name.
  signInWith(premiumUser(), json::array({namedDevice(1, "DESKTOP", "WINDOWS", "Test PC"),
                                         namedDevice(5, "T_V", "OTHERS", nullptr)}));
  openDesktop();
  grab("desktop_devices_premium_1280x800", locale);
}

TEST_P(DevicePicturesTest, CompactPremiumListWithATv) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(premiumUser(), json::array({namedDevice(1, "DESKTOP", "WINDOWS", "Test PC"),
                                         namedDevice(5, "T_V", "OTHERS", nullptr)}));
  // The same account as in the desktop picture; here the window's width of 420 picks the compact
  // form.
  openCompact("/DeviceManagement");
  grab("compact_devices_premium_420x860", locale);
}

// Each TEST_P above runs once per locale, and the locale passed on to grab() tells the pictures of
// the two runs apart.
INSTANTIATE_TEST_SUITE_P(Locales, DevicePicturesTest, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
