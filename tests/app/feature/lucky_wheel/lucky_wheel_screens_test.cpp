// Pictures of the lucky wheel views in English and Simplified Chinese at a
// desktop and a narrow window, saved to build/test/screens/ to be looked at.
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "core/localization/date_time_formatter.h"
#include "core/sheet/modal_sheets.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/lucky_wheel/presentation/ui/guide/lucky_wheel_guide.h"
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"
#include "feature/lucky_wheel/presentation/ui/overlay/auto_exchange_pure_vip_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/continuous_reward_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"
#include "feature/lucky_wheel/presentation/ui/page/continuous_reward_icon.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel.h"
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"
#include "feature/lucky_wheel/presentation/ui/records/lottery_records.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel.h"
#include "feature/user/presentation/user_controller.h"
#include "lucky_wheel_view_test.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"

namespace zorva::test {
namespace {

// Goes through the feature's views once for each language and window size, saves a picture of each
// and checks on the way that the visible controls have accessible names. openIn sets up each pass
// anew, with the language, the container, the server's replies and the signed-in user. The wheel
// page then stays open beneath the overlays, the sheet and the dialog, and is deleted before the
// records page and the guide take its place. The user's data is fixed, so the pictures show the
// same content in each run.
class FixedScreensUser : public UserController {
 public:
  QCoro::Task<UserModel> build() override {
    UserModel u;
    u.id = 42;
    u.selfReferCode = QStringLiteral("ZRV42K");
    u.dubLink = QStringLiteral("https://zrv.link/ab12");
    // Registered the month before today's December, so the calendar also has a month to go back
    // to.
    u.createdAt = QDateTime(QDate(2024, 11, 5), QTime(9, 0));
    co_return u;
  }
};

class LuckyWheelScreensTest : public LuckyWheelViewTest {
 protected:
  void TearDown() override {
    // The formatter's language is a setting of the whole process and would stay Chinese for later
    // tests after the last pass.
    DateTimeFormatter::setDefaultLanguage("en");
    LuckyWheelViewTest::TearDown();
  }
  void openIn(AppLocale l, QSize size) {
    // Month titles follow the default formatting language, as the app sets it with the locale.
    DateTimeFormatter::setDefaultLanguage(l == AppLocale::zhHans ? "zh" : "en");
    // openIn runs four times in one test; without this, the overrides of earlier passes would pile
    // up next to the new ones.
    extraOverrides.clear();
    useLocale(l, size);
    extraOverrides.push_back(userControllerProvider.overrideWith([] { return std::make_shared<FixedScreensUser>(); }));
    // The locale is captured by value, because the container may call this after openIn has
    // returned.
    extraOverrides.push_back(translationsProvider.overrideWith([l](Ref) {
      return std::shared_ptr<const Translations>(buildTranslations(l));
    }));
    makeContainer();
    signIn();
    setProviderScope(window.get(), container.get());
    // Seven days from the 17th to the 23rd and today make the streak of 8: past the 7-day goal and
    // short of the 30-day one.
    wheel({{"checkIns", {"2024-12-17", "2024-12-18", "2024-12-19", "2024-12-20", "2024-12-21", "2024-12-22",
                         "2024-12-23", today}},
           {"streak", 8},
           {"coins", 46},
           {"temp", 1},
           {"balance", 2},
           {"watch", 2}});
    openState();
    ASSERT_TRUE(runTask(container->read(checkInInfoServiceProvider)->checkIn()).isSuccess());
    settle();
  }
  // A picture, and every control on screen has a name for screen readers.
  void shot(const QString& name) {
    grab(name);
    for (QWidget* w : window->findChildren<QWidget*>()) {
      // Hidden controls are left out. Visibility is asked relative to the window, so it does not
      // matter whether the window itself is on screen.
      if (!w->isVisibleTo(window.get())) continue;
      const bool control = dynamic_cast<QeltButton*>(w) || dynamic_cast<QeltIconButton*>(w) ||
                           dynamic_cast<QeltTextButton*>(w) || dynamic_cast<ContinuousRewardIcon*>(w) ||
                           w->objectName() == "custom_calendar.previous" ||
                           w->objectName() == "custom_calendar.next";
      // Does not stop at the first control without a name, so one run lists them all.
      if (control)
        EXPECT_FALSE(w->accessibleName().isEmpty()) << name.toStdString() << ": " << w->objectName().toStdString();
    }
  }
  // Gives names such as en_1280x800. As part of the file name it keeps the four passes from
  // writing over each other's pictures.
  QString tag(AppLocale l, QSize size) const {
    return QStringLiteral("%1_%2x%3").arg(l == AppLocale::en ? "en" : "zh-Hans").arg(size.width()).arg(size.height());
  }
  template <class F>
  void overlay(const QString& name, F make) {
    ProviderContainer* c = container.get();
    DialogRouteOptions o;
    // Only the pop below closes the route.
    o.barrierDismissible = false;
    QColor backdrop(Qt::black);
    backdrop.setAlphaF(0.7);
    o.barrierColor = backdrop;
    // The route is handed to make as the parent for the overlay it builds.
    auto* route = openDialogRoute(routeHostFor(window.get(), true), [&](ui::ZorvaDialogRoute* r) { return make(*c, r); }, o);
    settle();
    shot(name);
    route->pop();
    // Lets the route close fully, so that it does not show in the next picture.
    settle();
  }
};

TEST_F(LuckyWheelScreensTest, EveryViewInBothLocalesAndSizes) {
  for (AppLocale l : {AppLocale::en, AppLocale::zhHans}) {
    for (QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      SCOPED_TRACE(tag(l, size).toStdString());
      openIn(l, size);
      const QString t = tag(l, size);
      auto* page = new LuckyWheel(*container, {}, window.get());
      page->setGeometry(window->rect());
      page->show();
      ASSERT_TRUE(pumpUntil([&] { return logs->count("CheckIn completed") > 0; }));
      settle();
      shot("lucky_wheel_idle_" + t);
      auto wheelController = container->read(wheelControllerProvider.notifier());
      // The prize is given and the spin completed at once, so the lit segment can be shot without
      // waiting for the disc to turn.
      wheelController->startSpin(LotteryRewardModel{LotteryGiftType::lotteryD7, std::nullopt});
      wheelController->complete();
      settle();
      shot("lucky_wheel_lit_" + t);
      // Puts the wheel back, or the lit segment would show behind the overlays.
      wheelController->reset();
      overlay("overlay_gift_coin_" + t, [](ProviderContainer& c, QWidget* r) {
        return new GiftWinOverlay(c, {LotteryGiftType::coin, 10}, r);
      });
      overlay("overlay_gift_pro_" + t, [](ProviderContainer& c, QWidget* r) {
        return new GiftWinOverlay(c, {LotteryGiftType::proY2, std::nullopt}, r);
      });
      overlay("overlay_today_" + t, [](ProviderContainer& c, QWidget* r) {
        LotteryRewardDto d;
        d.giftType = LotteryGiftType::coin;
        d.coinAmount = 5;
        return new TodayGiftOverlay(c, {d}, r);
      });
      overlay("overlay_streak30_" + t, [](ProviderContainer& c, QWidget* r) { return new ContinuousRewardOverlay(c, true, r); });
      overlay("overlay_exchange_" + t, [&](ProviderContainer& c, QWidget* r) {
        // The overlay is given the page's counter, so the page has to be alive while it is open.
        return new AutoExchangePureVipOverlay(c, page->counterKey(), r);
      });
      openGetLotteryChanceSheet(page, *container);
      settle();
      shot("sheet_watch_" + t);
      QTest::mouseClick(find<AdditionLotteryChanceBottomSheet>()->watchButton(), Qt::LeftButton);
      // The tap ends in the retry state here, which gives the second picture of the sheet. The
      // sheet is looked up anew on each try.
      ASSERT_TRUE(pumpUntil([&] { return find<AdditionLotteryChanceBottomSheet>()->adControl() ==
                                         AdditionLotteryChanceBottomSheet::AdControl::retry; }));
      shot("sheet_retry_" + t);
      QTest::mouseClick(find<AdditionLotteryChanceBottomSheet>()->inviteButton(), Qt::LeftButton);
      settle();
      ASSERT_TRUE(pumpUntil([&] { return find<InviteModal>() != nullptr; }));
      settle();
      shot("invite_dialog_" + t);
      // Closes the dialog through the window's root host before the page beneath it is deleted.
      OverlayHost::root(window.get())->popRoute();
      settle();
      delete page;
      auto* records = new LotteryRecords(*container, {}, window.get());
      records->setGeometry(window->rect());
      records->show();
      ASSERT_TRUE(pumpUntil([&] { return container->read(checkInHistoryControllerProvider).hasValue(); }));
      settle();
      shot("records_" + t);
      // A swipe to the next month, landed.
      auto* calendar = find<CustomCalendar>();
      // From three quarters of the width, a drag of two thirds to the left stays inside the pager
      // and passes the half that turns the page: at 360 px it goes from 270 to 30.
      const QPoint from(calendar->pager()->width() * 3 / 4, 20);
      QTest::mousePress(calendar->pager(), Qt::LeftButton, {}, from);
      QTest::mouseMove(calendar->pager(), from - QPoint(calendar->pager()->width() * 2 / 3, 0));
      QTest::mouseRelease(calendar->pager(), Qt::LeftButton, {}, from - QPoint(calendar->pager()->width() * 2 / 3, 0));
      step(CustomCalendar::kPageDuration);
      // A page change focuses the first day of the new month, not the same day as before.
      EXPECT_EQ(calendar->focusedDay(), QDate(2025, 1, 1));
      shot("records_next_month_" + t);
      // The unreached 30-day badge stands out from the block it lies on.
      auto* badge = find<ContinuousRewardIcon>();
      ASSERT_NE(badge, nullptr);
      EXPECT_FALSE(badge->isReached());
      // The whole window is taken, so the picture holds the badge together with the block behind
      // it.
      const QImage shown = window->grab().toImage();
      // Both points lie on one row near the badge's lower edge, one 2 px inside its left side and
      // one 3 px outside. They are used directly as image pixels, which needs a device pixel ratio
      // of 1.
      const QPoint inside = badge->mapTo(window.get(), QPoint(2, badge->height() - 3));
      const QPoint outside = badge->mapTo(window.get(), QPoint(-3, badge->height() - 3));
      EXPECT_NE(shown.pixelColor(inside), shown.pixelColor(outside));
      // Removed first, so that the guide is shot without the records page beneath it.
      delete records;
      auto* guide = new LuckyWheelGuide(*container, {}, window.get());
      guide->setGeometry(window->rect());
      guide->show();
      shot("guide_" + t);
      delete guide;
    }
  }
}

}  // namespace
}  // namespace zorva::test
