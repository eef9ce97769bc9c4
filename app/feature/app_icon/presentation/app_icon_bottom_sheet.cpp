/*
 * Shows the sheet for one app icon and carries out its button. showAppIconUpgradeSheet opens it,
 * the constructor builds the column from the close button down to the action button, and that
 * button starts change(), a coroutine that may outlive the sheet. change() either applies the icon
 * and closes the sheet or, when the membership does not allow the icon, preselects a plan, closes
 * the sheet and opens the purchase sheet.
 */
#include "feature/app_icon/presentation/app_icon_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include "component/badge/membership_tag.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "core/localization/translations_provider.h"
#include "core/logger/error_hooks.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

constexpr int kUpgradeSheetInset = 20;
constexpr int kUpgradeHeaderHeight = 60;
constexpr int kUpgradeIconSide = 60;

// The icon preview: the premium design for premium, the pro design otherwise.
class UpgradeIconPreview : public QWidget {
 public:
  UpgradeIconPreview(LineType type, QWidget* parent) : QWidget(parent) {
    setFixedSize(kUpgradeIconSide, kUpgradeIconSide);
    registerBuiltInMapTiles();
    picture_ = QPixmap(type == LineType::premium ? QStringLiteral(":/assets/images/app_icon3.webp")
                                                 : QStringLiteral(":/assets/images/app_Icon2.webp"));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    p.setClipPath(clip);
    // A picture that failed to load leaves a grey tile of the same size and rounded shape.
    if (picture_.isNull())
      p.fillRect(rect(), colorsOf(this).grey200);
    else
      p.drawPixmap(rect(), picture_);
  }

 private:
  QPixmap picture_;
};

QLabel* textLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

}  // namespace

AppIconBottomSheet::AppIconBottomSheet(ProviderContainer& container, LineType lineType, bool inUse,
                                       QWidget* opener, QWidget* parent)
    : QWidget(parent), container_(&container), lineType_(lineType), opener_(opener) {
  setObjectName(QStringLiteral("app_icon_bottom_sheet"));
  const auto t = container.read(translationsProvider);
  // Without a parent the sheet itself serves for the theme lookup, so colorsOf and textOf get a
  // real widget either way.
  const QWidget* themed = parent ? parent : this;
  const auto& c = colorsOf(themed);
  const auto& text = textOf(themed);
  // Only premium is told apart here, as in the preview; any other type gets the pro picture, name
  // and hint.
  const bool premium = lineType == LineType::premium;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kUpgradeSheetInset, 0, kUpgradeSheetInset, kUpgradeSheetInset);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setFixedHeight(kUpgradeHeaderHeight);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  QeltIconButtonParams closeParams;
  closeParams.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  closeParams.backgroundColor = c.white;
  closeParams.pressedColor = c.border;
  closeParams.onTap = [this] { popCurrentRoute(this); };
  close_ = new QeltIconButton(closeParams, header);
  close_->setObjectName(QStringLiteral("app_icon_bottom_sheet.close"));
  headerRow->addWidget(close_);
  headerRow->addStretch(1);
  column->addWidget(header);

  column->addWidget(new UpgradeIconPreview(lineType, this), 0, Qt::AlignHCenter);
  column->addSpacing(12);
  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(6);
  nameRow->addStretch(1);
  const auto& icons = t->pages().profile().appearance().appIcons();
  auto* name = textLabel(premium ? icons.nightShadow() : icons.aurora(), text.title, c.textPrimary, this);
  name->setObjectName(QStringLiteral("app_icon_bottom_sheet.name"));
  nameRow->addWidget(name);
  auto* tag = new MembershipTag(lineType, this);
  tag->setObjectName(QStringLiteral("app_icon_bottom_sheet.tag"));
  nameRow->addWidget(tag);
  nameRow->addStretch(1);
  column->addLayout(nameRow);
  column->addSpacing(8);
  const auto& appIcon = t->pages().appIcon();
  auto* hint = textLabel(premium ? appIcon.upgradePremiumDesc() : appIcon.upgradeProDesc(), text.body,
                         c.textSecondary, this);
  hint->setObjectName(QStringLiteral("app_icon_bottom_sheet.hint"));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  column->addWidget(hint);
  column->addSpacing(24);

  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  bp.type = ButtonType::fulfill;
  bp.width = std::numeric_limits<double>::infinity();
  bp.text = inUse ? appIcon.inUse() : appIcon.changeNow();
  // For the icon already in use onPressed stays unset, so the button has no change to start.
  if (!inUse) {
    bp.onPressed = [this] {
      // change() is static and gets copies of what it needs, since the sheet may be gone when it
      // resumes; the QPointers turn null when their widgets are destroyed, while the container
      // must outlive the task.
      startTask("app_icon_bottom_sheet: change",
                change(QPointer<AppIconBottomSheet>(this), container_, lineType_, opener_));
    };
  }
  button_ = new QeltButton(bp, this);
  button_->setObjectName(QStringLiteral("app_icon_bottom_sheet.button"));
  column->addWidget(button_);
}

QCoro::Task<> AppIconBottomSheet::change(QPointer<AppIconBottomSheet> self, ProviderContainer* c,
                                         LineType type, QPointer<QWidget> opener) {
  const auto t = c->read(translationsProvider);
  const auto user = c->read(userControllerProvider);
  // Without a loaded user the membership cannot be judged, so nothing is applied and the sheet
  // stays open for another try.
  if (user.hasError() || !user.hasValue()) {
    if (self) showErrorToast(t->pages().membership().loadFailed(), self);
    co_return;
  }
  auto service = c->read(appIconServiceProvider);
  // Checked at the tap, not when the sheet was built, so a membership that changed in between
  // counts.
  if (service->canUseIcon(*user.valueOrNull(), type)) {
    bool failed = false;
    try {
      co_await service->apply(type);
    } catch (const ChannelCallFailed&) {
      // Only the runner's refusal becomes a toast; any other exception leaves change() and goes to
      // the task the button started.
      failed = true;
    }
    // The sheet may have been destroyed during the await; the result of the switch stands, but
    // there is nothing left to pop or to show a toast on.
    if (!self) co_return;
    if (failed) {
      showErrorToast(t->pages().appIcon().changeFailed(), self);
      co_return;
    }
    popCurrentRoute(self);
    showSuccessToast(t->pages().appIcon().changeSuccess(), self);
    co_return;
  }
  // Standard does not get this far with PlatformAppIconService, which allows it to everyone, so
  // the second branch means premium.
  const MembershipTypeName plan =
      type == LineType::pro ? MembershipTypeName::proY1 : MembershipTypeName::premiumY1;
  // If the plan is not found, the controller is left as it was and the purchase sheet still opens.
  if (const auto found = Plans::findByType(plan))
    c->read(stripeControllerProvider.notifier())->select(*found);
  if (self) popCurrentRoute(self);
  // One turn of the event loop, so the sheet is gone before the next opens.
  QTimer yield;
  yield.setSingleShot(true);
  yield.start(0);
  co_await yield;
  // The opener may have been destroyed during the waits above, and then no purchase sheet is
  // opened.
  if (!opener || !c->exists(routerProvider)) co_return;
  // The push is started as its own task, so change() ends without awaiting it.
  if (auto router = c->read(routerProvider))
    startTask("app_icon_bottom_sheet: PurchaseBottomSheetRoute{}.pus",
              PurchaseBottomSheetRoute{}.push(*router));
}

void showAppIconUpgradeSheet(QWidget* context, ProviderContainer& container, LineType lineType, bool inUse) {
  ProviderContainer* c = &container;
  // The sheet remembers the widget that opened it, apart from its own parent, because the purchase
  // step comes after this sheet is closed and has to know whether that widget still exists.
  QPointer<QWidget> opener(context);
  showAppIconBottomSheet(context, container, lineType, inUse,
                         [c, opener](QWidget* parent, LineType type, bool used) -> QWidget* {
                           return new AppIconBottomSheet(*c, type, used, opener, parent);
                         });
}

}  // namespace zorva
