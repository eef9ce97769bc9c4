/*
 * Creates a label and a copy button once and then updates both in place on each build, from the
 * translations and the user's code. A press passes through the throttler to copy, which works on
 * the code_ that the last build stored. The bordered box is painted by the widget itself, beneath
 * the two children.
 */
#include "feature/referral/presentation/ui/component/invite_code_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "component/button/qelt_text_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/throttler.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// The code of the known user; empty while none is known (or it has none).
QString selfReferCodeOf(const AsyncValue<UserModel>& user) {
  const UserModel* u = user.valueOrNull();
  return u ? u->selfReferCode : QString();
}

}  // namespace

InviteCodeWidget::InviteCodeWidget(ProviderContainer& container, std::function<void()> onCopied, QWidget* parent,
                                   Clock& clock)
    : ConsumerWidget(container, parent), onCopied_(std::move(onCopied)), clock_(&clock) {
  setObjectName("invite_code_widget");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 8, 6);
  row->setSpacing(8);
  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  label_->setObjectName("invite_code_text");
  label_->setFont(textOf(this).title.font());
  label_->setTextInteractionFlags(Qt::NoTextInteraction);
  row->addWidget(label_, 1);
  copy_ = new QeltTextButton({}, this, clock);
  copy_->setObjectName("invite_code_copy_button");
  row->addWidget(copy_, 0, Qt::AlignVCenter);
  setMinimumHeight(52);
  requestBuild();
}

// Defined here because the header only forward-declares Throttler, and the unique_ptr needs the
// complete type to delete it.
InviteCodeWidget::~InviteCodeWidget() = default;

void InviteCodeWidget::build() {
  const auto t = watch(translationsProvider);
  const QString code = watch(userControllerProvider.select(selfReferCodeOf));
  // A new code (or the first build) starts the throttle afresh.
  if (!built_ || code != code_) throttler_ = std::make_unique<Throttler>(kCopyThrottle, *clock_);
  // Set only after the check above: a first build with no code finds code equal to the initial
  // empty code_, and would otherwise leave throttler_ null.
  built_ = true;
  code_ = code;

  const auto& c = colorsOf(this);
  QPalette p = label_->palette();
  p.setColor(QPalette::WindowText, code_.isEmpty() ? c.textTertiary : c.textPrimary);
  label_->setPalette(p);
  label_->setText(code_.isEmpty() ? t->pages().common().loading() : code_);
  label_->setAccessibleName(label_->text());

  QeltTextButtonParams bp;
  bp.text = t->pages().referral().copyInviteCode();
  bp.textStyle = textOf(this).subtitle.withColor(c.purple500);
  // With no code onTap stays empty. The handler looks throttler_ up at press time, so it does not
  // hold on to one that a later build has replaced.
  if (!code_.isEmpty()) bp.onTap = [this] { throttler_->call([this] { copy(); }); };
  copy_->setParams(std::move(bp));
  copy_->setAccessibleName(t->pages().referral().copyInviteCode());
}

void InviteCodeWidget::copy() {
  if (code_.isEmpty()) return;
  // Not awaited: a failed write has no report, the toast follows at once.
  QGuiApplication::clipboard()->setText(code_);
  showInfoToast(container().read(translationsProvider)->pages().referral().copySuccess(), this);
  // Kept last because the callback may close the dialog around this widget; no member is used
  // after it.
  if (onCopied_) onCopied_();
}

void InviteCodeWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  QPainterPath box;
  // The 1 px pen is centred on the path, so the half-pixel inset keeps it inside: at width 200 the
  // path runs from 0.5 to 199.5 and the stroke from 0 to 200.
  box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(box, c.white);
  p.setPen(QPen(c.border, 1));
  p.drawPath(box);
}

}  // namespace zorva
