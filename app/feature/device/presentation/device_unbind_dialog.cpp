/*
 * Builds the confirmation for removing a device: a title, a message holding the device's name, and
 * a bar of two equal buttons. showUnbindDialog opens it as a dialog route, and both buttons go
 * through closeThen, which pops that route before the callback runs. The rounded background and
 * the bar's thin lines are painted by the dialog itself, so layout and painting must agree on
 * kBarHeight.
 */
#include "feature/device/presentation/device_unbind_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "components/button/zorva_text_button.h"
#include "components/modal/zorva_dialog.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/dialog_route.h"

namespace zorva {

namespace {

constexpr int kMessageWidth = 311;
constexpr int kSide = 24;
constexpr int kBarHeight = 48;
// The least room kept to the window's sides.
constexpr int kWindowSide = 60;
// Black at alpha 0x4D, which is 77 of 255 or about 30 percent.
constexpr QRgb kUnbindBarrier = 0x4D000000;

// Here self just supplies the theme. The button is created without a parent and is adopted once
// its layout joins the dialog's.
ui::ZorvaTextButton* barButton(const QString& text, QColor color, std::function<void()> onPressed,
                               ProviderContainer& container, QWidget* self) {
  ui::ZorvaTextButtonParams p;
  p.label = text;
  p.onPressed = std::move(onPressed);
  auto haptics = container.read(hapticServiceProvider.notifier());
  p.onHapticFeedback = [haptics] { startTask("device_unbind_dialog: lightImpact", haptics->lightImpact()); };
  p.textStyle = textOf(self).title.withColor(color);
  p.foregroundColor = color;
  p.hoverBackgroundColor = colorsOf(self).grey50;
  p.pressedBackgroundColor = colorsOf(self).grey500;
  p.borderRadius = 0;
  p.padding = ui::ZorvaInsets{};
  auto* b = new ui::ZorvaTextButton(p);
  b->setFixedHeight(kBarHeight);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setAccessibleName(text);
  return b;
}

}  // namespace

DeviceUnbindDialog::DeviceUnbindDialog(ProviderContainer& container, std::function<void()> onConfirm,
                                       std::function<void()> onCancel, const QString& deviceName, QWidget* parent)
    : QWidget(parent) {
  setObjectName("device_unbind_dialog");
  const auto t = container.read(translationsProvider);
  const auto& m = t->pages().deviceManagement().unbindConfirmModal();
  const auto& c = colorsOf(this);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* title = new QLabel(m.title());
  title->setTextFormat(Qt::PlainText);
  title->setObjectName("device_unbind_dialog.title");
  title->setAlignment(Qt::AlignCenter);
  title->setFont(textOf(this).title.font());
  title->setContentsMargins(24, 24, 24, 8);
  col->addWidget(title);
  // The name stands apart from the sentence by a space on each side, in
  // every locale.
  auto* message = new QLabel(m.content(QStringLiteral(" ") + deviceName + QStringLiteral(" ")));
  // A name may contain characters such as "<"; plain format keeps the label from reading them as
  // markup.
  message->setTextFormat(Qt::PlainText);
  message->setObjectName("device_unbind_dialog.message");
  message->setAlignment(Qt::AlignCenter);
  message->setWordWrap(true);
  message->setFont(textOf(this).body.font());
  message->setMaximumWidth(kMessageWidth);
  QPalette mp = message->palette();
  mp.setColor(QPalette::WindowText, c.textSecondary);
  message->setPalette(mp);
  auto* messageRow = new QHBoxLayout();
  messageRow->setContentsMargins(kSide, 0, kSide, kSide);
  messageRow->addWidget(message);
  col->addLayout(messageRow);
  auto* bar = new QHBoxLayout();
  bar->setSpacing(0);
  QPointer<DeviceUnbindDialog> self(this);
  // The route is popped first, so a callback that opens another route does not have it closed by
  // this pop. The QPointer covers a dialog already deleted, and isPopped keeps one route from
  // being popped twice.
  auto closeThen = [self](std::function<void()> then) {
    return [self, then] {
      if (!self) return;
      if (auto* route = ui::ZorvaDialogRoute::of(self); route && !route->isPopped()) route->pop();
      if (then) then();
    };
  };
  auto* cancel = barButton(m.cancel(), c.textPrimary, closeThen(std::move(onCancel)), container, this);
  cancel->setObjectName("device_unbind_dialog.cancel");
  auto* confirm = barButton(m.confirm(), c.purple500, closeThen(std::move(onConfirm)), container, this);
  confirm->setObjectName("device_unbind_dialog.confirm");
  // Equal stretch puts the buttons' shared edge at half the width, where paintEvent draws the
  // dividing line.
  bar->addWidget(cancel, 1);
  bar->addWidget(confirm, 1);
  col->addLayout(bar);
}

QSize DeviceUnbindDialog::sizeHint() const {
  // 311 plus twice 24 gives 359. A window 400 wide leaves 400 - 120 = 280, so the dialog shrinks
  // to that; from 479 upwards the full width fits.
  int w = kMessageWidth + 2 * kSide;
  // A narrow window narrows the dialog rather than its margins.
  if (const QWidget* win = window(); win && win != this)
    w = std::min(w, std::max(0, win->width() - 2 * kWindowSide));
  // The message wraps, so the height has to be asked for the width just chosen.
  return {w, heightForWidth(w)};
}

QString DeviceUnbindDialog::message() const {
  auto* l = findChild<QLabel*>("device_unbind_dialog.message");
  return l ? l->text() : QString();
}

void DeviceUnbindDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  p.setPen(Qt::NoPen);
  p.setBrush(c.white);
  p.drawRoundedRect(rect(), 16, 16);
  // The button bar's frame and the line between its two buttons.
  p.setPen(QPen(c.border, 0.5));
  // The bar is the last item and has no margin below it, so its top edge lies kBarHeight above the
  // bottom.
  const double top = height() - kBarHeight;
  p.drawLine(QPointF(0, top), QPointF(width(), top));
  p.drawLine(QPointF(width() / 2.0, top), QPointF(width() / 2.0, height()));
}

ui::ZorvaDialogRoute* showUnbindDialog(QWidget* context, ProviderContainer& container, std::function<void()> onConfirm,
                                       std::function<void()> onCancel, const QString& deviceName) {
  DialogRouteOptions o;
  o.barrierDismissible = true;
  // fromRgba keeps the alpha; QColor's QRgb constructor would drop it and make the barrier opaque.
  o.barrierColor = QColor::fromRgba(kUnbindBarrier);
  return openDialogRoute(
      routeHostFor(context, true),
      [&container, onConfirm, onCancel, deviceName](ui::ZorvaDialogRoute*) {
        return new DeviceUnbindDialog(container, onConfirm, onCancel, deviceName);
      },
      o);
}

}  // namespace zorva
