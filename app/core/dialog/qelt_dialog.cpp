/*
 * Shows the modal dialogs and waits for their outcome as coroutines. Each dialog reads its texts
 * and theme first, hands a card-building lambda to openDialogRoute, then suspends on the route's
 * future until something pops it. The confirmation turns the popped value into true, false or
 * none, and the leave question is a thin layer over it. The loading card has no buttons and
 * ignores the popped value, so its caller must close it.
 */
#include "core/dialog/qelt_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/button/zorva_text_button.h"
#include "core/dialog/dialog_parts.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "foundation/icons/zorva_icons.h"
#include "foundation/icons/zorva_spinner_icon.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"
#include "platform/ui/dialog_route.h"
#include "platform/ui/overlay_host.h"

namespace zorva {
namespace {

constexpr int kDialogWidth = 300;

// Light feedback on a tap, through the user's haptic setting.
std::function<void()> lightHaptic(ProviderContainer* container) {
  // Holds a bare pointer, so the container must outlive the button that uses this callback.
  return [container] {
    try {
      startTask("qelt_dialog: read", container->read(hapticServiceProvider.notifier())->lightImpact());
    } catch (...) {
      // Haptics are best effort; a missing preference store plays nothing.
    }
  };
}

}  // namespace

QCoro::Task<std::optional<bool>> showQeltDialog(QWidget* context, ProviderContainer& container,
                                                const QString& message, const QString& title,
                                                std::optional<QString> confirmText) {
  const auto t = container.read(translationsProvider);
  const QeltColorSystem& colors = colorsOf(context);
  const QeltSpacing& spacing = spacingOf(context);
  const AppTextTheme& text = textOf(context);
  const QeltRadius& radius = radiusOf(context);
  DialogRouteOptions options;
  options.barrierDismissible = true;
  options.barrierColor = colors.black;
  // Thirty percent black, so the page stays visible behind the dialog.
  options.barrierColor.setAlphaF(0.3);
  options.useRootNavigator = true;
  const QString cancel = t->text("pages.dialog.common.cancel");
  // Only a missing confirmText falls back to the localized word; an empty string is shown as
  // given.
  const QString confirm = confirmText ? *confirmText : t->text("pages.dialog.common.confirm");
  ProviderContainer* c = &container;
  // The references point into this coroutine's frame, which stays alive while it is suspended on
  // the route. The button callbacks outlive the builder, so they capture only the route and
  // container pointers.
  auto build = [&, c](ui::ZorvaDialogRoute* route) -> QWidget* {
    auto* card = new DialogCard(colors.white, radius.lg);
    card->setObjectName("qelt_dialog");
    card->setAccessibleName(title);
    card->setFixedWidth(kDialogWidth);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(int(spacing.xl), int(spacing.xxl), int(spacing.xl), int(spacing.xl));
    texts->setSpacing(int(spacing.sm));
    auto* titleLabel = dialogText(title, text.title, colors.textPrimary, card);
    titleLabel->setObjectName("qelt_dialog.title");
    auto* messageLabel = dialogText(message, text.body, colors.textSecondary, card);
    messageLabel->setObjectName("qelt_dialog.message");
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);
    column->addLayout(texts);
    column->addWidget(new DialogHairline(Qt::Horizontal, colors.border));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* cancelButton = dialogButton(cancel, colors.textSecondary, text.title, [route] { route->pop(false); }, lightHaptic(c));
    cancelButton->setObjectName("qelt_dialog.cancel");
    auto* confirmButton = dialogButton(confirm, colors.purple500, text.title, [route] { route->pop(true); }, lightHaptic(c));
    confirmButton->setObjectName("qelt_dialog.confirm");
    // Equal stretch shares the 299 pixels left beside the 1-pixel hairline of a 300-pixel card,
    // about 149 and 150.
    row->addWidget(cancelButton, 1);
    row->addWidget(new DialogHairline(Qt::Vertical, colors.border));
    row->addWidget(confirmButton, 1);
    // The buttons and the vertical hairline were created without a parent; adding the row to the
    // card's layout makes the card their parent.
    column->addLayout(row);
    return card;
  };
  // The host is chosen with the same root setting as options.useRootNavigator; change both
  // together.
  QFuture<QVariant> popped = openDialogRoute(routeHostFor(context, true), build, options)->result();
  const QVariant value = co_await popped;
  // The exact type is checked because toBool() would also convert other values: an int 1 would
  // read as a confirmation. Nothing after the wait touches the context or the theme, which may be
  // gone by then.
  if (!value.isValid() || value.typeId() != QMetaType::Bool) co_return std::nullopt;
  co_return value.toBool();
}

QCoro::Task<bool> showConfirmLeaveDialog(QWidget* context, ProviderContainer& container) {
  const auto t = container.read(translationsProvider);
  // The temporary strings live until the whole co_await expression ends, so passing them by
  // reference holds across the suspension.
  const auto leave = co_await showQeltDialog(context, container, t->text("pages.dialog.exitEdit.description"),
                                             t->text("pages.dialog.exitEdit.title"));
  // None becomes false here, so a dismissal cannot discard the edits.
  co_return leave.value_or(false);
}

QCoro::Task<> showLoadingDialog(QWidget* context, ProviderContainer& container, const QString& message) {
  const auto t = container.read(translationsProvider);
  const QeltColorSystem& colors = colorsOf(context);
  const QeltSpacing& spacing = spacingOf(context);
  const AppTextTheme& text = textOf(context);
  const QeltRadius& radius = radiusOf(context);
  const QString shown = message.isEmpty() ? t->text("pages.common.loading") : message;
  DialogRouteOptions options;
  // With a barrier that does not dismiss, the card stays until the caller pops it.
  options.barrierDismissible = false;
  options.barrierColor = Qt::transparent;
  options.useRootNavigator = false;
  auto build = [&](ui::ZorvaDialogRoute*) -> QWidget* {
    auto* card = new DialogCard(colors.grey700, radius.md);
    card->setObjectName("qelt_loading_dialog");
    // Set on the card, since the spinner gets only a size and a parent.
    ui::setAmbientIconColor(card, colors.white);
    card->setAccessibleName(shown);
    auto* column = new QVBoxLayout(card);
    const int pad = int(spacing.xl);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(int(spacing.md));
    auto* spinner = new ui::ZorvaSpinnerIcon(32, card);
    spinner->setObjectName("qelt_loading_dialog.spinner");
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* label = dialogText(shown, text.body, colors.white, card);
    label->setObjectName("qelt_loading_dialog.message");
    // The card has no fixed width, so this limit is what makes a long message wrap.
    label->setMaximumWidth(240);
    column->addWidget(label, 0, Qt::AlignHCenter);
    return card;
  };
  QFuture<QVariant> popped = openDialogRoute(routeHostFor(context, false), build, options)->result();
  co_await popped;
}

}  // namespace zorva
