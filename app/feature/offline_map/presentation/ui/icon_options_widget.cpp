/*
 * Shows a selectable icon card and switches the application icon when it is tapped. build()
 * derives the selection from the stored preference and gives the card a handler that calls tap().
 * tap() checks the user's right to a non-standard icon before starting changeAppIcon(), which
 * awaits the service and then reports the outcome in a toast. Nothing here sets selected_ after a
 * change; it is recomputed from the watched preference in build().
 */
#include "feature/offline_map/presentation/ui/icon_options_widget.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "components/display/zorva_card.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/app_icon/app_icon_service.h"
#include "feature/app_icon/presentation/app_icon_bottom_sheet.h"
#include "feature/offline_map/presentation/ui/theme_option_widget.h"
#include "feature/offline_map/presentation/ui/theme_picture.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

constexpr int kIconSize = 60;

class IconPicture : public QWidget {
 public:
  IconPicture(const QString& asset, bool standard, QWidget* parent)
      : QWidget(parent), picture_(themeAssetPixmap(asset)), standard_(standard) {
    setFixedSize(kIconSize, kIconSize);
    // Lets presses fall through to the card, which owns the tap handler; the label gets the same
    // attribute.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Colours are looked up at each paint, so none is cached in the widget.
    const auto& c = colorsOf(this);
    // The standard icon is white: a hairline keeps its edge visible.
    if (standard_)
      paintThemePicture(p, picture_, QRectF(rect()), 16, true, c.grey100, c.border, 1);
    else
      paintThemePicture(p, picture_, QRectF(rect()), 8, true, c.grey100);
  }

 private:
  QPixmap picture_;
  bool standard_;
};

}  // namespace

std::vector<AppearanceIconModel> getAppearanceIconData(const Translations& t) {
  const auto& icons = t.pages().profile().appearance().appIcons();
  return {{LineType::standard, QStringLiteral("assets/images/app_Icon1.webp"), icons.starlight()},
          {LineType::pro, QStringLiteral("assets/images/app_Icon2.webp"), icons.aurora()},
          {LineType::premium, QStringLiteral("assets/images/app_icon3.webp"), icons.nightShadow()}};
}

int IconOptionsWidget::preferredHeight(int width) const {
  // Must use the same picture height as IconPicture. With a label 20 pixels high the result is 32
  // + 60 + 8 + 20 + 2 = 122.
  return AppearanceCardLook::height(this, model_.label, width, kIconSize);
}

QString IconOptionsWidget::successText(const Translations& t, LineType type) {
  return type == LineType::standard ? t.pages().profile().appearance().toast().success()
                                    : t.pages().appIcon().changeSuccess();
}

QString IconOptionsWidget::failureText(const Translations& t, LineType type) {
  return type == LineType::standard ? t.pages().profile().appearance().toast().fail()
                                    : t.pages().appIcon().changeFailed();
}

IconOptionsWidget::IconOptionsWidget(ProviderContainer& container, AppearanceIconModel model, QWidget* parent)
    : ConsumerWidget(container, parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("appearance_icon_option.") + enumName(model_.lineType));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget();
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(8);
  picture_ = new IconPicture(model_.image, model_.lineType == LineType::standard, content);
  picture_->setObjectName(objectName() + ".picture");
  inner->addWidget(picture_, 0, Qt::AlignHCenter);
  auto* label = new QLabel(model_.label, content);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  inner->addWidget(label);
  ui::ZorvaCardParams cp;
  cp.child = content;
  card_ = new ui::ZorvaCard(cp, this);
  card_->setObjectName(objectName() + ".card");
  column->addWidget(card_);
  requestBuild();
}

void IconOptionsWidget::build() {
  watch(translationsProvider);
  selected_ = watch(Preferences::appIconTheme) == appIconThemeValueFor(model_.lineType);
  AppearanceCardLook::apply(card_, this, selected_, model_.label, [this] { tap(); });
  setAccessibleName(model_.label);
}

void IconOptionsWidget::tap() {
  // Tapping the icon in use does nothing: no haptic, no membership check, no service call.
  if (selected_) return;
  ProviderContainer* c = &container();
  startTask("icon_options_widget: read", c->read(hapticServiceProvider.notifier())->lightImpact());
  const LineType type = model_.lineType;
  // The standard icon needs no user, so it can be restored even when the user has not loaded.
  if (type != LineType::standard) {
    const auto user = c->read(userControllerProvider);
    const auto t = c->read(translationsProvider);
    // A failed refresh still carries the user it had: that one decides.
    const UserModel* current = user.valueOrNull();
    if (!current) {
      showErrorToast(t->pages().membership().loadFailed(), this);
      return;
    }
    // Refused types end here with the upgrade sheet, so changeAppIcon() is started only for the
    // standard icon or one the service allows.
    if (!c->read(appIconServiceProvider)->canUseIcon(*current, type)) {
      showAppIconUpgradeSheet(this, *c, type, false);
      return;
    }
  }
  startTask("icon_options_widget: changeAppIcon", changeAppIcon(QPointer<IconOptionsWidget>(this), c, type));
}

// Static, with the widget passed as a QPointer, because the card may be destroyed while the
// service call is pending. The container is a plain pointer and must outlive the task.
QCoro::Task<> IconOptionsWidget::changeAppIcon(QPointer<IconOptionsWidget> self, ProviderContainer* c,
                                               LineType type) {
  bool failed = false;
  try {
    // Only ChannelCallFailed becomes a failure toast; another exception leaves the coroutine here
    // and shows no toast.
    co_await c->read(appIconServiceProvider)->apply(type);
  } catch (const ChannelCallFailed&) {
    failed = true;
  }
  // Checked after the await, before the widget is used as the toast's context; the icon change
  // itself is not undone when the card is gone.
  if (!self) co_return;
  const auto t = c->read(translationsProvider);
  if (failed)
    showErrorToast(failureText(*t, type), self);
  else
    showSuccessToast(successText(*t, type), self);
}

}  // namespace zorva
