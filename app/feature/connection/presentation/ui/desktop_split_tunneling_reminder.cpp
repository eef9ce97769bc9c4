/*
 * Lays out one row with a question, an action link and a close button on a painted pill, and works
 * out whether the reminder is wanted now. The constructor creates the three children once with
 * their styles and tap callbacks; build() then fills in the translated texts and recomputes the
 * answer whenever a watched provider changes. The answer is kept in wanted_ and announced through
 * onWantedChanged, since nothing here shows or hides the widget itself.
 */
#include "feature/connection/presentation/ui/desktop_split_tunneling_reminder.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "component/text/app_text.h"
#include "components/button/zorva_text_button.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "foundation/text/zorva_toolkit_texts.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/state/provider_container.h"

namespace zorva {

DesktopSplitTunnelingReminder::DesktopSplitTunnelingReminder(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("desktop_split_tunneling_reminder"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 8, 0);
  row->setSpacing(4);
  question_ = new AppText(QString(), textOf(this).caption.withColor(colorsOf(this).textPrimary), this);
  question_->setObjectName(QStringLiteral("desktop_split_tunneling_reminder.question"));
  question_->setMaxLines(1);
  // The stretch of 1 gives spare width to the question, which keeps both buttons at the right end.
  row->addWidget(question_, 1);
  // The callbacks are held by the buttons' parameters, so they go through a guarded pointer and do
  // nothing once the reminder is gone.
  QPointer<DesktopSplitTunnelingReminder> self(this);
  QeltTextButtonParams ap;
  ap.textStyle = textOf(this).linkSmall.withColor(colorsOf(this).purple500);
  ap.onTap = [self] {
    if (!self) return;
    if (auto router = self->container().read(routerProvider))
      startTask("desktop_split_tunneling_reminder: SplitTunnelingRoute{}.push(*ro",
                SplitTunnelingRoute{}.push(*router));
  };
  action_ = new QeltTextButton(ap, this);
  action_->setObjectName(QStringLiteral("desktop_split_tunneling_reminder.action"));
  row->addWidget(action_);
  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, QSizeF(16, 16), colorsOf(this).iconSecondary};
  cp.backgroundColor = Qt::transparent;
  cp.padding = ui::ZorvaInsets::all(4);
  cp.onTap = [self] {
    if (self) self->container().read(splitTunnelingControllerProvider.notifier())->dismissReminder();
  };
  close_ = new QeltIconButton(cp, this);
  close_->setObjectName(QStringLiteral("desktop_split_tunneling_reminder.close"));
  row->addWidget(close_);
  // Asked for last, because build() uses question_, action_ and close_ without a null check.
  requestBuild();
}

void DesktopSplitTunnelingReminder::build() {
  const auto t = watch(translationsProvider);
  const AppLocale locale = watch(localePreferencesProvider);
  question_->setText(t->text(QStringLiteral("pages.desktopSplitTunneling.reminderQuestion")));
  // Starts from the button's current parameters so that the style and tap callback set in the
  // constructor survive the change of text.
  QeltTextButtonParams ap = action_->qeltParams();
  ap.text = t->text(QStringLiteral("pages.desktopSplitTunneling.reminderAction"));
  action_->setParams(ap);
  const QString closeLabel = ui::zorvaCloseButtonLabel(QLocale(languageCode(locale)));
  close_->setAccessibleName(closeLabel);
  close_->setToolTip(closeLabel);
  bool wanted = false;
  // Where split tunnelling is not offered its controller is not even read.
  if (watch(splitTunnelingAvailableProvider)) {
    const auto connection = watch(connectionControllerProvider);
    // A value alone is not enough: a provider that is reloading or has failed can still hold an
    // earlier one, so those states count as not connected.
    const bool connected = connection.valueOrNull() && !connection.isLoading() && !connection.hasError() &&
                           connection.valueOrNull()->connectionStatus == CoreStatus::connected;
    if (connected) {
      const auto state = watch(splitTunnelingControllerProvider);
      wanted = state.valueOrNull() && !state.isLoading() && !state.hasError() && !state.valueOrNull()->reminderDismissed;
    }
  }
  if (wanted != wanted_) {
    // Stored before the callback runs, so a listener that calls wanted() reads the new answer.
    wanted_ = wanted;
    if (onWantedChanged) onWantedChanged();
  }
  // The new texts may change sizeHint(), so the parent layout has to ask for it again.
  updateGeometry();
}

QSize DesktopSplitTunnelingReminder::sizeHint() const {
  // Adds up the row by hand from the margins (16 and 8) and two gaps of 4. A question of 200, an
  // action of 80 and a close button of 24 give 336; a sum of 456 is cut to kMaxWidth, 430.
  const QFontMetrics fm(question_->style().font());
  const int w = 16 + fm.horizontalAdvance(question_->text()) + 4 + action_->sizeHint().width() + 4 +
                close_->sizeHint().width() + 8;
  return {std::min(w, kMaxWidth), kHeight};
}

void DesktopSplitTunnelingReminder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  // A radius of half the height turns both ends into half circles, 20 at the usual height of 40.
  pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  p.fillPath(pill, ui::argb(0xFFF1EEFF));
}

}  // namespace zorva
