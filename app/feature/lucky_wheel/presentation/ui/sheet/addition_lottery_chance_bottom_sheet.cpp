/*
 * Builds the sheet's body afresh on each build: a close button, an invite card, and an ad card
 * whose control depends on the check-in state, the ad state and the clock. build() watches the
 * providers and keeps the widgets it made in members, while taps read the providers again because
 * the state may have moved since. An ad tap goes through loadAndShowWatchAd() to the ad runner,
 * whose reward callback leads to handleWatchAdReward() and the controller's watchVideo(). Those
 * callbacks hold a guarded pointer, since the sheet can close while an ad is running.
 */
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/translations_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/lucky_wheel/presentation/ads/watch_ads_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

namespace {

// One task: icon, title and description, and its control at the right.
QWidget* taskCard(QWidget* icon, const QString& title, const QString& description, QWidget* control,
                  QWidget* parent) {
  auto* card = new QWidget(parent);
  card->setObjectName("lottery_chance_task");
  card->setAutoFillBackground(true);
  QPalette pal = card->palette();
  pal.setColor(QPalette::Window, colorsOf(parent).backgroundGrey);
  card->setPalette(pal);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  // The card takes ownership of the icon and, below, of the control. Callers may therefore create
  // them without a parent, and both go away with the card when the body is replaced.
  icon->setParent(card);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout();
  column->setSpacing(4);
  const auto& text = textOf(parent);
  const auto& c = colorsOf(parent);
  column->addWidget(rewardText(title, text.title, c.textPrimary, card));
  column->addWidget(rewardText(description, text.caption, c.textTertiary, card, Qt::AlignLeft, true));
  // The stretch of 1 gives the text column all the spare width, so the icon and the control stay
  // at their own size at the two ends.
  row->addLayout(column, 1);
  control->setParent(card);
  row->addWidget(control, 0, Qt::AlignVCenter);
  return card;
}

}  // namespace

// Picks the control from the state alone, without touching widgets. Recovery outranks the
// remaining count: with 0 ads left and recovery running the result is "later", with 0 left and no
// recovery it is "completed". With 2 left and no recovery the ad state decides between loading,
// watch and retry.
AdditionLotteryChanceBottomSheet::AdControlChoice AdditionLotteryChanceBottomSheet::chooseAdControl(
    const CheckInState& s, const WatchAdsState& ads, const QDateTime& now) {
  const bool recovering = s.isWatchAdsRecoveringAt(now);
  const bool can = s.canWatchAdsAt(now);
  if (s.remainWatchAdsCount != 0 && !recovering) {
    // Loading is tested before the error, so a new attempt shows as loading even if an error is
    // still set. These three results carry `can`, so the control may be chosen and still come out
    // disabled.
    if (ads.isLoading) return {AdControl::loading, can};
    if (!ads.error) return {AdControl::watch, can};
    return {AdControl::retry, can};
  }
  if (recovering) return {AdControl::later, false};
  return {AdControl::completed, false};
}

AdditionLotteryChanceBottomSheet::AdditionLotteryChanceBottomSheet(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("addition_lottery_chance_bottom_sheet");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// The icon is a second way to start the ad, and this is its own gate. It asks the clock and the
// providers at the moment of the tap, and refuses while there is no check-in value, while that
// value carries an error, or while an ad is loading.
bool AdditionLotteryChanceBottomSheet::adIconTappable() const {
  const auto value = container().read(checkInControllerProvider);
  const CheckInState* s = value.valueOrNull();
  if (!s || value.hasError()) return false;
  const WatchAdsState ads = container().read(watchAdsStateProvider);
  return s->canWatchAdsAt(luckyWheelClockOf(this).now()) && !ads.isLoading;
}

bool AdditionLotteryChanceBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == adIcon_ && event->type() == QEvent::MouseButtonRelease) {
    // The release is consumed even when the icon is not tappable, so it does not travel on to the
    // widgets behind it.
    if (adIconTappable()) loadAndShowWatchAd();
    return true;
  }
  return ConsumerWidget::eventFilter(watched, event);
}

void AdditionLotteryChanceBottomSheet::loadAndShowWatchAd() {
  auto runner = container().read(watchAdsControllerProvider);
  // The runner calls back later, when the sheet may be gone. The translations for the error
  // message therefore come through the container pointer, not through the sheet, and the reward
  // callback tests the guarded pointer before it calls a member.
  QPointer<AdditionLotteryChanceBottomSheet> self(this);
  ProviderContainer* c = &container();
  runner->loadAndShowAd(
      [self, c](WatchAdsError error) {
        const auto t = c->read(translationsProvider);
        showErrorToast(watchAdsErrorMessage(error, *t), self, false);
      },
      [self] {
        if (self) self->handleWatchAdReward();
      });
}

void AdditionLotteryChanceBottomSheet::handleWatchAdReward() {
  auto controller = container().read(checkInControllerProvider.notifier());
  startTask("addition_lottery_chance_bottom_sheet: watchVideo", controller->watchVideo());
  const auto t = container().read(translationsProvider);
  showSuccessToast(t->pages().luckyWheel().tasks().watchAds().rewardMessage(), this, false);
}

void AdditionLotteryChanceBottomSheet::build() {
  const auto t = watch(translationsProvider);
  const auto checkIn = watch(checkInControllerProvider);
  const WatchAdsState ads = watch(watchAdsStateProvider);
  // The clock is read once per build, so the chosen control holds until the next build. A recovery
  // that ends in between shows up when build() runs again.
  const QDateTime now = luckyWheelClockOf(this).now();
  const auto& tasks = t->pages().luckyWheel().tasks();
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);

  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 16, 20, 28);
  column->setSpacing(0);

  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  cp.backgroundColor = c.white;
  cp.pressedColor = c.border;
  cp.onTap = [this] { popCurrentRoute(this); };
  auto* close = new QeltIconButton(cp, body);
  close->setObjectName("lottery_chance.close");
  close->setAccessibleName(QStringLiteral("Close"));
  column->addWidget(close, 0, Qt::AlignLeft);
  column->addSpacing(8);
  column->addWidget(rewardText(tasks.title(), text.heading2, c.textPrimary, body));
  column->addSpacing(4);
  column->addWidget(rewardText(tasks.subtitle(), text.body, c.textTertiary, body, Qt::AlignLeft, true));
  column->addSpacing(20);

  // Inviting: always enabled; the sheet goes before the dialog opens.
  QeltButtonParams ip;
  ip.text = tasks.inviteFriends().button();
  ip.onPressed = [this] {
    // The host and the container are fetched before the pop, because the sheet may be torn down by
    // it. After popCurrentRoute() the handler uses these locals and no member. The dialog's parent
    // is the route's parent, so that it does not hang on the closing sheet.
    QWidget* host = parentWidget();
    if (auto* route = ui::ZorvaDialogRoute::of(this)) host = route->parentWidget();
    ProviderContainer* pc = &container();
    popCurrentRoute(this);
    openInviteModal(host, *pc);
  };
  inviteButton_ = new QeltButton(ip, body);
  inviteButton_->setObjectName("lottery_chance.invite");
  column->addWidget(taskCard(new SvgImage(assets::svg::tastInvite, QSizeF(40, 40)), tasks.inviteFriends().title(),
                             tasks.inviteFriends().description(), inviteButton_, body));
  column->addSpacing(12);

  const auto& wa = tasks.watchAds();
  QWidget* control = nullptr;
  // The old button belongs to the body about to be replaced, and the text and spinner branches
  // make no new one. Without this reset watchButton() would return a deleted widget.
  watchButton_ = nullptr;
  // A held value wins over an error, so the card keeps its button when both are present. The error
  // text needs an error without a value, and the spinner needs neither.
  if (checkIn.hasValue()) {
    const auto choice = chooseAdControl(*checkIn.valueOrNull(), ads, now);
    control_ = choice.control;
    QeltButtonParams wp;
    switch (choice.control) {
      case AdControl::loading:
        wp.text = t->pages().common().loading();
        wp.isLoading = true;
        break;
      case AdControl::watch: wp.text = wa.watchButton(); break;
      case AdControl::retry: wp.text = wa.retryButton(); break;
      case AdControl::later: wp.text = wa.laterButton(); break;
      default: wp.text = wa.completed(); break;
    }
    // "Later" and "Completed" are disabled buttons: disabled colours, no
    // input, no focus, announced as not enabled.
    wp.disabled = !choice.enabled;
    if (choice.enabled) {
      wp.onPressed = [this] {
        // Loading is checked again at the tap, because an ad started from the icon may have begun
        // loading after this button was built.
        if (!container().read(watchAdsStateProvider).isLoading) loadAndShowWatchAd();
      };
    }
    watchButton_ = new QeltButton(wp, body);
    watchButton_->setObjectName("lottery_chance.watch");
    control = watchButton_;
  } else if (checkIn.hasError()) {
    control_ = AdControl::unavailableText;
    control = rewardText(watchAdsErrorMessage(WatchAdsError::unavailable, *t), text.caption, c.textTertiary, body,
                         Qt::AlignRight | Qt::AlignVCenter, true);
    control->setObjectName("lottery_chance.unavailable");
    control->setMaximumWidth(140);
  } else {
    control_ = AdControl::spinner;
    control = new RotatingSpinner(20, 20, c.grey400);
    control->setObjectName("lottery_chance.spinner");
  }
  adIcon_ = new SvgImage(assets::svg::taskAds, QSizeF(40, 40));
  adIcon_->setObjectName("lottery_chance.ad_icon");
  adIcon_->setAccessibleName(wa.title());
  adIcon_->installEventFilter(this);
  column->addWidget(taskCard(adIcon_, wa.title(), wa.description(), control, body));

  // replaceWidget() keeps the place in the layout and hands back the old layout item. The old body
  // is deleted later, not here, because a build can be triggered from a handler of one of its own
  // buttons, which must finish first.
  if (body_) {
    // The entry of the replaced widget is ours to delete.
    delete layout()->replaceWidget(body_, body);
    body_->deleteLater();
  } else {
    layout()->addWidget(body);
  }
  body_ = body;
}

void openGetLotteryChanceSheet(QWidget* context, ProviderContainer& container) {
  // The launcher's builder captures the container by pointer, so the container must outlive the
  // opened route.
  ProviderContainer* c = &container;
  showGetLotteryChanceModal(context, [c](QWidget* route) { return new AdditionLotteryChanceBottomSheet(*c, route); });
}

}  // namespace zorva
