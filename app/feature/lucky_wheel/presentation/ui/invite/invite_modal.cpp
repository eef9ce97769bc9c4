/*
 * Shows the invite dialog and runs its sharing. build() makes a complete new body from the
 * translations, the user and the current sizes, then swaps it for the old one; resizeEvent() asks
 * for that again when the usable width changes. A press on the share button goes through
 * shareDubLink() to a detached coroutine, which finds or generates the link, opens the share sheet
 * and reports the invitation to the check-in controller. The stepper below is painted by hand and
 * takes no part in that state.
 */
#include "feature/lucky_wheel/presentation/ui/invite/invite_modal.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "core/localization/translations_provider.h"
#include "core/share/share_sheet_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/referral/presentation/ui/component/invite_code_widget.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

const Logger& inviteLog() {
  static const Logger log(QStringLiteral("InviteModal"));
  return log;
}

// Works on a guarded button, since the dialog can close while the task waits. A missing link and
// an empty one are treated alike, and both lead to a request for a new link.
QCoro::Task<> shareLink(QPointer<QeltButton> button, ProviderContainer* c, std::optional<QString> dubLink) {
  QString link = dubLink.value_or(QString());
  if (link.isEmpty()) {
    // Not stored here: the next press with an empty link asks again.
    auto referral = c->read(referralControllerProvider.notifier());
    const std::optional<QString> generated = co_await referral->generateDubLink();
    link = generated.value_or(QString());
  }
  // Stops quietly when no link could be made, or when the button is gone because the dialog closed
  // or build() replaced it.
  if (link.isEmpty() || !button) co_return;
  const QUrl uri(link);
  // The desktop has no share anchor (that is an iPad's); nothing to ask.
  auto sheet = c->read(shareSheetProvider);
  // Fetched before the share sheet is awaited, so the container is not needed once the user has
  // finished sharing.
  auto controller = c->read(checkInControllerProvider.notifier());
  try {
    const ShareResult result = co_await sheet->shareText(button, uri.toString());
    inviteLog().debug(QStringLiteral("Share finished: %1").arg(result.raw));
  } catch (...) {
    inviteLog().warning(QStringLiteral("Sharing the invite link failed: "), std::current_exception());
    // A failed share ends here, before the invitation is reported.
    co_return;
  }
  // Whatever the user chose, a completed share earns the entry.
  controller->inviteFriend();
}

}  // namespace

// Derives the layout from the width on offer. For 375 with a spacing of 20 the margin is 20, the
// content 335, and the picture 288.1 by about 215.6, keeping its 306 to 229 shape. An infinite
// width is replaced by the primary screen's, or by 375 without a screen.
InviteModal::Sizes InviteModal::sizesFor(double offered, double spacing20) {
  if (!std::isfinite(offered)) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    offered = screen ? screen->size().width() : 375;
  }
  Sizes s{};
  s.margin = std::clamp(spacing20, 20.0, 28.0);
  s.contentWidth = offered - 2 * s.margin;
  s.pictureWidth = std::clamp(s.contentWidth * 0.86, 240.0, 306.0);
  s.pictureHeight = s.pictureWidth * 229 / 306;
  return s;
}

InviteModal::InviteModal(ProviderContainer& container, QWidget* parent) : ConsumerWidget(container, parent) {
  setObjectName("invite_modal");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A first estimate from the parent, so that the size hint has a width before the first resize;
  // resizeEvent() corrects it.
  sizes_ = sizesFor(parent ? parent->width() : 375, spacingOf(this).xl);
  requestBuild();
}

QSize InviteModal::sizeHint() const { return QSize(static_cast<int>(sizes_.contentWidth + 2 * sizes_.margin), QWidget::sizeHint().height()); }

void InviteModal::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const Sizes next = sizesFor(width(), spacingOf(this).xl);
  // Compares widths alone: a rebuild can change the dialog's height, and reacting to that would
  // start another rebuild.
  if (next.contentWidth != sizes_.contentWidth) {
    sizes_ = next;
    requestBuild();
  }
}

void InviteModal::shareDubLink() {
  const auto user = container().read(userControllerProvider);
  // Without a loaded user there is no link to start from, so the press does nothing.
  if (!user.valueOrNull()) return;
  startTask("invite_modal: shareLink", shareLink(share_, &container(), user.valueOrNull()->dubLink));
}

// Creates the widgets anew on each run and points the members at them, so pointers to the picture,
// stepper, code box or share button must not be kept across a rebuild.
void InviteModal::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& inv = t->pages().luckyWheel().invite();
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  const int m = static_cast<int>(sizes_.margin);
  column->setContentsMargins(m, 16, m, 28);
  column->setSpacing(16);

  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  cp.backgroundColor = c.white;
  cp.pressedColor = c.border;
  cp.onTap = [this] { popCurrentRoute(this); };
  auto* close = new QeltIconButton(cp, body);
  close->setObjectName("invite_modal.close");
  close->setAccessibleName(QStringLiteral("Close"));
  column->addWidget(close, 0, Qt::AlignLeft);
  column->addWidget(rewardText(inv.title(), text.heading2, c.textPrimary, body, Qt::AlignCenter, true));
  picture_ = new RewardPictureView(RewardPicture::inviteModalBg, QSizeF(sizes_.pictureWidth, sizes_.pictureHeight), body);
  column->addWidget(picture_, 0, Qt::AlignHCenter);
  stepper_ = new CustomHorizontalStepper({inv.step1(), inv.step2(), inv.step3()}, body);
  column->addWidget(stepper_);
  const UserModel* u = user.valueOrNull();
  // The invitation components' code box: a copy closes the dialog.
  code_ = new InviteCodeWidget(container(), [this] { popCurrentRoute(this); }, body);
  column->addWidget(code_);
  QeltButtonParams sp;
  sp.text = inv.shareButton();
  sp.size = ButtonSize::large;
  sp.width = sizes_.contentWidth;
  // Until the user is loaded the button gets no press handler.
  if (u) sp.onPressed = [this] { shareDubLink(); };
  share_ = new QeltButton(sp, body, luckyWheelClockOf(this));
  share_->setObjectName("invite_modal.share");
  column->addWidget(share_);

  if (body_) {
    // The entry of the replaced widget is ours to delete.
    delete layout()->replaceWidget(body_, body);
    // Deleted later, not at once, so that a handler of the old body that is still running can
    // return first.
    body_->deleteLater();
  } else {
    layout()->addWidget(body);
  }
  body_ = body;
}

CustomHorizontalStepper::CustomHorizontalStepper(QStringList labels, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)) {
  setObjectName("invite_modal.stepper");
  // The labels are painted, not child widgets, so a screen reader gets them through this name.
  setAccessibleName(labels_.join(QStringLiteral(", ")));
}

QSize CustomHorizontalStepper::sizeHint() const { return QSize(300, 44); }

void CustomHorizontalStepper::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int n = static_cast<int>(labels_.size());
  // Leaves before the step width is divided by the number of labels.
  if (n == 0) return;
  const auto& c = colorsOf(this);
  const double diameter = std::clamp(20.0, 16.0, 20.0);
  const double stepWidth = static_cast<double>(width()) / n;
  QFont label = textOf(this).caption.font();
  QFont digit = textOf(this).caption.withWeight(700).font();
  const QFontMetricsF fm(label);
  std::vector<QRectF> steps;
  for (int k = 0; k < n; ++k) {
    const QString elided = fm.elidedText(labels_[k], Qt::ElideRight, stepWidth - 4);
    // A step is as wide as its label, but at least as wide as the circle and at most its equal
    // share of the width.
    const double w = std::min(stepWidth, std::max(diameter, fm.horizontalAdvance(elided)));
    // The first step sits at the left edge, the last at the right, and one between them in the
    // middle of the whole width, which suits up to three labels. At a width of 300 with labels 60
    // wide, the steps start at 0, 120 and 240.
    const double x = k == 0 ? 0 : k == n - 1 ? width() - w : (width() - w) / 2.0;
    steps.emplace_back(x, 0, w, height());
    const QPointF centre(x + w / 2, diameter / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c.accentPink);
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    p.setPen(Qt::white);
    p.setFont(digit);
    p.drawText(QRectF(centre.x() - diameter / 2, 0, diameter, diameter), Qt::AlignCenter, QString::number(k + 1));
    p.setPen(c.textSecondary);
    p.setFont(label);
    p.drawText(QRectF(x, diameter + 4, w, height() - diameter - 4), Qt::AlignHCenter | Qt::AlignTop, elided);
  }
  // A line through the circles' centres between neighbouring steps.
  p.setPen(QPen(c.grey200, 1));
  for (int k = 0; k + 1 < n; ++k) {
    // Leaves 8 between circle and line. In the example above the centres are at 30 and 150, so the
    // first line runs from 48 to 132; centres 36 or less apart get no line.
    const double from = steps[k].center().x() + diameter / 2 + 8;
    const double to = steps[k + 1].center().x() - diameter / 2 - 8;
    if (to > from) p.drawLine(QPointF(from, diameter / 2), QPointF(to, diameter / 2));
  }
}

void openInviteModal(QWidget* context, ProviderContainer& container) {
  // The lambda keeps a pointer, not a copy, so the container must outlive the dialog.
  ProviderContainer* c = &container;
  showInviteModal(context, [c](QWidget* route) { return new InviteModal(*c, route); });
}

}  // namespace zorva
