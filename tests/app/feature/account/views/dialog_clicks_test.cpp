// Every dialog and sheet the app opens, from the route table and from the
// show-helpers, stays open under clicks anywhere inside it that are not on
// one of its buttons: titles, texts, margins, sliders and fields. Only the
// barrier outside closes a dismissible one.
#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <typeinfo>

#include "account_views_test.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_icon_text_button.h"
#include "component/sheet/auto_renew_policy_bottom_sheet.h"
#include "component/sheet/policy_bottom_sheet.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/button/zorva_text_button.h"
#include "core/dialog/qelt_dialog.h"
#include "core/directories/app_directories.h"
#include "core/share/desktop_share_sheet.h"
#include "core/sheet/modal_sheets.h"
#include "feature/app_icon/presentation/app_icon_bottom_sheet.h"
#include "feature/app_update/presentation/view/update_test_tools.h"
#include "feature/device/presentation/desktop_device_dialogs.h"
#include "feature/device/presentation/device_management_page.h"
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"
#include "feature/lucky_wheel/presentation/ui/page/activity_rule_button.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "feature/offline_map/presentation/ui/map_theme_bottom_sheet.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_dialogs.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"
#include "feature/ticket/presentation/sheet/ticket_detail_bottom_sheet.h"
#include "feature/user/presentation/desktop_account_deletion_dialog.h"
#include "feature/user/presentation/desktop_avatar_edit_dialog.h"
#include "feature/user/presentation/desktop_logout_dialog.h"
#include "feature/user/presentation/desktop_review_dialog.h"
#include "gen/translations.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// Stands in for the app's directories with paths under a root the test owns, so what the dialogs
// and picture() write stays inside it.
class TempDirectories : public AppDirectories {
 public:
  explicit TempDirectories(QString root) : root_(std::move(root)) {}
  // Three of the fields share one path, so two mkpath() calls make all the folders. For a root of
  // "/x" these are "/x/tmp" and "/x/support".
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    d.baseDir = d.assetDir = d.workingDir = root_ + "/support";
    QDir().mkpath(d.tempDir);
    QDir().mkpath(d.baseDir);
    co_return d;
  }

 private:
  QString root_;
};

// Buttons may close their dialog (or sign out); they are left alone.
bool isButton(QWidget* w) {
  // The casts also match subclasses, and the last one takes in plain Qt buttons. A null widget
  // gives false, as each cast of it is null.
  return dynamic_cast<ui::ZorvaButton*>(w) || dynamic_cast<ui::ZorvaTextButton*>(w) ||
         dynamic_cast<ui::ZorvaIconButton*>(w) || dynamic_cast<QeltIconButton*>(w) ||
         dynamic_cast<QeltIconTextButton*>(w) || dynamic_cast<QAbstractButton*>(w);
}

// One row of the tables below. The window size matters as much as the path: "/TermsOfService" is
// listed once wide, as a dialog, and once narrow, as a sheet.
struct Opener {
  QString name;
  QSize window;
  // Run by clickThrough() once the window is mounted, not when the table is built. The rows
  // capture by reference and read app.get() at that moment, so they get the window in use.
  std::function<void()> open;
  // Object names of other controls that act (links, rows that navigate).
  QStringList skip = {};
};

// Opens dialogs one after another and clicks a grid of points in each. clickThrough() drives the
// rows, clickInside() does the clicking and reports what closed the dialog, and keep() holds the
// tasks of the helpers meanwhile.
class DialogClicksTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The split-tunnelling dialogs are offered outside the shipped environment only.
    return {appDirectoriesProvider.overrideWith(
                [this] { return std::make_shared<TempDirectories>(dir.path()); }),
            splitTunnelingAvailableProvider.overrideWith([](Ref) { return true; })};
  }
  // A fatal failure in the base SetUp() only returns from that function, so it is checked here
  // before the container is used.
  void SetUp() override {
    AccountViewsTest::SetUp();
    if (HasFatalFailure()) return;
    // Resolving the provider runs TempDirectories::build(), which makes the tmp folder that
    // picture() saves into.
    runTask(readFuture(*container, appDirectoriesProvider));
  }
  // Holds the task instead of waiting for its result, so the test can go on to click while the
  // dialog is up. The shared_ptr<void> lets tasks of different result types share one vector and
  // still destroys each as its own type.
  template <class T>
  void keep(QCoro::Task<T> task) {
    pending.push_back(std::make_shared<QCoro::Task<T>>(std::move(task)));
  }
  void push(const QString& location) { keep(router().push(location)); }
  // Writes a plain 800 by 600 picture and returns its path. Calls overwrite the same file, and the
  // tmp folder must already exist.
  QString picture() {
    QImage image(QSize(800, 600), QImage::Format_RGB32);
    image.fill(QColor(80, 49, 232));
    const QString path = dir.path() + "/tmp/click.png";
    image.save(path);
    return path;
  }
  // Walks from the hit widget up to, but not including, the route. childAt() gives the innermost
  // widget, so a label within a button is recognised by the button above it.
  static bool skipped(QWidget* w, QWidget* route, const QStringList& names) {
    for (; w && w != route; w = w->parentWidget()) {
      if (isButton(w)) return true;
      // The modals' and sheets' own close controls.
      if (w->objectName().endsWith("close_button") || w->objectName().endsWith(".close")) return true;
      // Empty names are passed over because unnamed widgets have an empty object name and would
      // all match.
      for (const QString& n : names)
        if (!n.isEmpty() && w->objectName() == n) return true;
    }
    return false;
  }
  // Names the widget and its ancestors below the route, innermost first, as in "label < row <
  // body". Unnamed ones appear by their C++ type.
  static QString describe(QWidget* w, QWidget* route) {
    QStringList chain;
    for (; w && w != route; w = w->parentWidget())
      chain << (w->objectName().isEmpty() ? QString(typeid(*w).name()) : w->objectName());
    return chain.join(" < ");
  }
  // Closes whatever a click opened above `route` (a menu, a picker).
  void closeAbove(ui::ZorvaDialogRoute* route) {
    // Pops at most four routes, and stops as soon as the dialog under test is on top or no route
    // is left. The bound keeps a route that will not go from hanging the test.
    for (int guard = 0; guard < 4; ++guard) {
      ui::ZorvaDialogRoute* top = topRoute();
      if (!top || top == route) return;
      // The block is lifted first so that a route holding itself open does not refuse the pop.
      top->setClosingBlocked(false);
      top->pop();
      settle();
    }
  }
  // Clicks a grid of points inside the dialog's content; returns the points
  // whose click closed it.
  QStringList clickInside(const Opener& o) {
    QStringList closers;
    // A click may destroy the route. The QPointer then turns null, which is why the loops and
    // checks below test it before asking isPopped().
    QPointer<ui::ZorvaDialogRoute> route = topRoute();
    // The text comes back as if it were a closer, so the caller reports it as a failure.
    if (!route || !route->content()) return {"no dialog open"};
    // Six pixels in from each side keeps the grid off the very edge of the content. The box is
    // measured once, and its points are used as route coordinates by childAt() and mapFrom().
    const QRect box = route->content()->geometry().adjusted(6, 6, -6, -6);
    // Seven steps each way give up to 49 points, both ends included. A box starting at 446 and 388
    // wide is clicked at x = 446 for i = 0, 446 + 388 * 3 / 6 = 640 for i = 3, and 834 for i = 6.
    constexpr int kSteps = 7;
    int clicked = 0;
    for (int i = 0; i < kSteps && route && !route->isPopped(); ++i) {
      for (int j = 0; j < kSteps && route && !route->isPopped(); ++j) {
        const QPoint at(box.left() + box.width() * i / (kSteps - 1),
                        box.top() + box.height() * j / (kSteps - 1));
        QWidget* target = route->childAt(at);
        // A point with no child widget under it is passed over, as is one on a button or on a
        // control the row names.
        if (!target || skipped(target, route, o.skip)) continue;
        // Taken before the click, since the target may be gone after it.
        const QString what = describe(target, route);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(route, at));
        settle();
        ++clicked;
        // A destroyed route and a popped one both count as closed. The break leaves the inner
        // loop, and the outer loop's condition then ends the grid, so a dialog yields at most one
        // closing point.
        if (!route || route->isPopped()) {
          closers << QString("(%1,%2) %3").arg(at.x()).arg(at.y()).arg(what);
          break;
        }
        // Without this the next points would be tried with a menu or picker still lying over the
        // dialog.
        closeAbove(route);
      }
    }
    // A dialog whose points were all skipped would otherwise pass without having been tested.
    if (clicked == 0) closers << "no point inside the dialog was clicked";
    // A dialog that withstood the clicks is closed here, so the next row does not find it still on
    // top.
    if (route && !route->isPopped()) {
      route->setClosingBlocked(false);
      route->pop();
      settle();
    }
    return closers;
  }

  // Opens each in turn and clicks inside it; every one that closed fails.
  void clickThrough(const std::vector<Opener>& openers) {
    // A default QSize is invalid and differs from any real window size, so the first row mounts.
    // After that, neighbouring rows of the same size share one mount.
    QSize mounted;
    std::vector<std::string> failures;
    for (const Opener& o : openers) {
      SCOPED_TRACE(o.name.toStdString());
      if (mounted != o.window) {
        mount(o.window);
        mounted = o.window;
      }
      o.open();
      // Both the route and its content are awaited because clickInside() needs both.
      if (!waitFor([&] { return topRoute() != nullptr && topRoute()->content() != nullptr; }, 3000)) {
        // A row that does not open is recorded and the remaining rows still run.
        failures.push_back(o.name.toStdString() + ": did not open");
        continue;
      }
      // Gives the opening time to finish before clickInside() measures the content, which it does
      // once.
      settle(120);
      for (const QString& c : clickInside(o))
        failures.push_back(o.name.toStdString() + ": closed by " + c.toStdString());
      // Back where the table started.
      while (location() != "/Home" && router().canPop()) {
        // Unwinds pages that were pushed by path or by a click. It ends at "/Home", or when the
        // router has nothing left to pop.
        router().pop();
        settle();
      }
    }
    // Reported together at the end and without stopping the test, so one run lists each dialog
    // that failed.
    for (const auto& f : failures) ADD_FAILURE() << f;
  }

  // Tasks held by keep() until the fixture is destroyed, after the test body has ended.
  std::vector<std::shared_ptr<void>> pending;
};

TEST_F(DialogClicksTest, EveryDialogAndSheetStaysOpenUnderClicksInsideIt) {
  signInWith(userJson(), json::array({deviceJson(1), deviceJson(2)}));
  // Passed to the rename and remove dialogs and the name sheet below, which need a device to act
  // on.
  DeviceModel device;
  device.id = 2;
  device.deviceIdentifier = "device-2";
  device.deviceType = DeviceType::desktop;
  device.osType = OsType::windows;
  device.deviceModel = QString("PC");
  // Rows of one size are kept together, as each change of size costs a new mount: the 22 rows
  // below need five.
  const QSize wide(1280, 800), narrow(420, 860);
  const std::vector<Opener> openers = {
      // The route table's dialogs and sheets.
      {"/TermsOfService (dialog)", wide, [&] { push("/TermsOfService"); }},
      {"/PrivacyPolicy (dialog)", wide, [&] { push("/PrivacyPolicy"); }},
      {"/CreateTicket (dialog)", wide, [&] { push("/CreateTicket"); }},
      {"/TermsOfService (sheet)", narrow, [&] { push("/TermsOfService"); }},
      {"/PrivacyPolicy (sheet)", narrow, [&] { push("/PrivacyPolicy"); }},
      {"/UserNameEditForm", narrow, [&] { push("/UserNameEditForm"); }},
      {"/LogoutBottomSheet", narrow, [&] { push("/LogoutBottomSheet"); }},
      {"/LoadingBottomSheet", narrow, [&] { push("/LoadingBottomSheet/Loading"); }},
      {"/UpdateBottomSheet", narrow, [&] { push("/UpdateBottomSheet/9.9.9/false"); }},
      {"/VpnPermissionRequestSheet", narrow, [&] { push("/VpnPermissionRequestSheet"); }},
      {"/VpnPermissionDeniedSheet", narrow, [&] { push("/VpnPermissionDeniedSheet"); }},
      {"/PrivilegeDetails", narrow, [&] { push("/PrivilegeDetails"); }},
      // The show-helpers.
      {"desktop review dialog", wide, [&] { keep(showDesktopReviewDialog(app.get(), *container)); }},
      {"desktop avatar dialog", wide,
       [&] { keep(showDesktopAvatarEditDialog(picture(), app.get(), *container)); }},
      {"desktop account deletion dialog",
       wide,
       [&] { keep(showDesktopAccountDeletionDialog(app.get(), *container)); },
       {"desktop_account_deletion.privacy_link"}},
      {"desktop logout dialog", wide, [&] { keep(showDesktopLogoutDialog(app.get())); }},
      {"desktop device rename dialog", wide,
       [&] { keep(showEditDeviceDialog(app.get(), *container, device, "PC")); }},
      {"desktop device remove dialog", wide,
       [&] { keep(showRemoveDeviceDialog(app.get(), *container, device, "PC")); }},
      {"device action sheet",
       narrow,
       [&] { keep(showDeviceActionBottomSheet(app.get(), *container, true)); },
       {"device_action_sheet.edit", "device_action_sheet.remove"}},
      {"device name sheet", narrow,
       [&] { keep(showDeviceNameFormBottomSheet(app.get(), *container, device, "PC")); }},
      {"message dialog", wide, [&] { keep(showQeltDialog(app.get(), *container, "Message", "Title")); }},
      {"confirm-leave dialog", wide, [&] { keep(showConfirmLeaveDialog(app.get(), *container)); }},
  };
  clickThrough(openers);
}

// The same for the dialogs and sheets of the other features and the shared
// sheet launchers.
TEST_F(DialogClicksTest, TheOtherFeaturesDialogsAndSheetsStayOpenUnderClicksInsideThem) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  const QSize wide(1280, 800), narrow(420, 860);
  const auto t = buildTranslations(AppLocale::en);
  // Declared outside the table because its row runs later, inside clickThrough(), and uses it by
  // reference.
  DesktopShareSheet share(*container);
  const std::vector<Opener> openers = {
      {"split rule editor dialog", wide, [&] { keep(showSplitRuleEditorDialog(app.get(), *container)); }},
      {"split rules delete dialog", wide,
       [&] { keep(showSplitRulesDeleteDialog(app.get(), *container, {"mock-1"})); }},
      {"split rules import dialog", wide, [&] { keep(showSplitRulesImportDialog(app.get(), *container)); }},
      {"split rules share dialog", wide,
       [&] { keep(showSplitRulesShareDialog(app.get(), *container, {"mock-1"})); }},
      {"split routing check dialog", wide, [&] { keep(showSplitRoutingCheckDialog(app.get(), *container)); }},
      {"diagnostic upload-in-progress sheet", narrow,
       [&] {
         keep(showDiagnosticUploadInProgressBottomSheet(app.get(), DiagnosticUploadInProgressCopy::from(*t)));
       }},
      {"ticket diagnostic action sheet",
       narrow,
       [&] { keep(showTicketDiagnosticActionBottomSheet(app.get(), TicketDiagnosticActionCopy::from(*t))); },
       {"ticket_action_details", "ticket_action_upload"}},
      {"diagnostic metadata sheet", narrow,
       [&] {
         keep(showDiagnosticMetadataBottomSheet(app.get(), DiagnosticMetadataCopy::from(*t),
                                                {"1.2.3", "Windows 11", "2026-01-01 10:00"}));
       }},
      {"update-channel test sheet",
       narrow,
       [&] { keep(showUpdateChannelTestSheet(app.get(), 100)); },
       {"update_channel_test_row"}},
      {"share sheet", wide, [&] { keep(share.shareText(app.get(), "https://example.com/invite/ABC123")); }},
      {"app-icon sheet", narrow,
       [&] { showAppIconUpgradeSheet(app.get(), *container, LineType::premium, false); }},
      {"policy sheet", narrow, [&] { showPolicyBottomSheet(app.get(), *container, [] {}); }},
      {"auto-renew policy sheet", narrow, [&] { showAutoRenewPolicyBottomSheet(app.get(), *container); }},
      {"lottery chance sheet", narrow, [&] { openGetLotteryChanceSheet(app.get(), *container); }},
      {"invite modal", narrow, [&] { openInviteModal(app.get(), *container); }},
      {"activity rule modal", narrow,
       [&] {
         // The inner function copies this pointer, so it does not depend on the opener's own
         // locals if it is called after the opener returns.
         ProviderContainer* c = container.get();
         showActivityRuleModal(app.get(), [c](QWidget* route) { return makeActivityRuleModal(*c, route); });
       }},
      {"map theme sheet", narrow, [&] { openMapThemeBottomSheet(app.get(), *container, 0); }},
      {"ticket detail sheet", narrow,
       [&] {
         TicketDetailParams p;
         p.category = "Connection issues";
         p.description = "It drops every hour.";
         openTicketDetailSheet(*container, app.get(), p);
       }},
      {"category sheet",
       narrow,
       [&] {
         // Picking an option is an action of its own, so the option rows are named in the skip
         // list below and the clicks go to the rest of the sheet.
         showTypeSelectionBottomSheet(
             app.get(), [](const QString&) {}, [] {}, {"Connection issues", "Usage feedback"},
             "Usage feedback", "Category");
       },
       {"type_selection_bottom_sheet.option"}},
  };
  clickThrough(openers);
}

// The avatar dialog's zoom slider takes a drag without closing the dialog:
// the crop being made is kept.
TEST_F(DialogClicksTest, DraggingTheAvatarZoomSliderKeepsTheDialog) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  keep(showDesktopAvatarEditDialog(picture(), app.get(), *container));
  ASSERT_TRUE(waitFor([&] { return findShown<DesktopAvatarEditDialog>(app.get()) != nullptr; }));
  // Taken before the drag, so the checks below are about this very dialog, even if it has been
  // destroyed by then.
  QPointer<ui::ZorvaDialogRoute> route = topRoute();
  QWidget* slider = findShown<QWidget>(app.get(), "desktop_avatar_editor_zoom_slider");
  ASSERT_NE(slider, nullptr);
  // The drag runs along the middle of the slider, from x = 10 to 70% of its width: on one 200
  // wide, to x = 140.
  const int y = slider->height() / 2;
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(10, y));
  // Built by hand so that it carries the left button as held down, with no button newly changed.
  // That is what Qt delivers during a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() * 0.7, y),
                   slider->mapToGlobal(QPointF(slider->width() * 0.7, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  // sendEvent() delivers at once, so the move is handled between the press and the release.
  QApplication::sendEvent(slider, &move);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 7 / 10, y));
  settle();
  // Must come before the click on the barrier: a dialog already closed by the drag would also
  // satisfy the last check.
  ASSERT_TRUE(route && !route->isPopped()) << "a drag on the slider closed the dialog";
  // The barrier outside still closes it.
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(4, 4));
  settle();
  // A null pointer means the route was destroyed, which counts as closed just as a popped one
  // does.
  EXPECT_TRUE(!route || route->isPopped());
}

}  // namespace
}  // namespace zorva::test
