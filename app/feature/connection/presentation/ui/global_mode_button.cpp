/*
 * Shows the connection's routing mode as two segments and turns a tap into a request to the
 * controller. build() copies the mode into global_ and gives the control fresh parameters; a tap
 * passes the throttler and reaches onModeTap(), which compares it with global_, waits for the
 * controller and reports the outcome in a toast. The selected segment follows the watched state,
 * so a change made elsewhere shows here too.
 */
#include "feature/connection/presentation/ui/global_mode_button.h"

#include <QPointer>
#include <QVBoxLayout>

#include "components/selection/zorva_segment_control.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

// The state's mode once it has data; smart while it loads or failed.
bool globalModeOf(const AsyncValue<ConnectionState>& v) {
  const ConnectionState* s = v.valueOrNull();
  return s && !v.isLoading() && !v.hasError() && s->globalMode;
}

}  // namespace

GlobalModeButton::GlobalModeButton(ProviderContainer& container, bool isDesktop, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), desktop_(isDesktop), throttler_(Milliseconds(1000), clock) {
  setObjectName(QStringLiteral("global_mode_button"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  control_ = new ui::ZorvaSegmentControl({}, this);
  control_->setObjectName(QStringLiteral("global_mode_button.control"));
  column->addWidget(control_, 0, Qt::AlignTop | Qt::AlignRight);
  requestBuild();
}

QSize GlobalModeButton::sizeHint() const { return control_->sizeHint(); }

void GlobalModeButton::build() {
  const auto t = watch(translationsProvider);
  global_ = globalModeOf(watch(connectionControllerProvider));
  const auto& c = colorsOf(this);
  ui::ZorvaSegmentControlThemeData theme = ui::ZorvaSegmentControlThemeData::of(this);
  theme.itemHeight = 32;
  // The desktop segments have a minimum width of 88, while the narrow layout lets them shrink to
  // their text and padding.
  theme.itemMinWidth = desktop_ ? 88 : 0;
  theme.itemPadding = ui::ZorvaInsets::symmetric(desktop_ ? 12 : 8, 8);
  theme.padding = ui::ZorvaInsets::symmetric(desktop_ ? 4 : 6, 4);
  theme.itemSpacing = 4;
  theme.textStyle = ui::ZorvaTextStyle::of(14, 400, 14);
  theme.selectedTextStyle = ui::ZorvaTextStyle::of(14, 500, 14);
  theme.backgroundColor = c.white;
  theme.selectedBackgroundColor = c.grey900;
  theme.foregroundColor = c.textSecondary;
  theme.selectedForegroundColor = c.white;
  ui::ZorvaSegmentControlParams p;
  p.labels = {t->text(QStringLiteral("pages.home.connection.globalButton.smart")),
              t->text(QStringLiteral("pages.home.connection.globalButton.global"))};
  p.selectedIndex = global_ ? 1 : 0;
  p.theme = theme;
  // The feedback callback captures the container and not the widget, since it needs nothing else.
  ProviderContainer* container = &this->container();
  p.onFeedback = [container] {
    try {
      startTask("global_mode_button: read", container->read(hapticServiceProvider.notifier())->lightImpact());
    } catch (...) {
      // Haptics are best effort.
    }
  };
  QPointer<GlobalModeButton> self(this);
  p.onChanged = [self](int index) {
    if (!self) return;
    // The index follows the order of the labels above: 0 is smart, 1 is global. Swapping the
    // labels means changing this test and selectedIndex too.
    self->throttler_.call([self, index] {
      if (self) startTask("global_mode_button: onModeTap", self->onModeTap(index == 1));
    });
  };
  control_->setParams(std::move(p));
  // Translated labels can change the control's size, which sizeHint() passes on, so the parent is
  // told to ask again.
  updateGeometry();
}

QCoro::Task<> GlobalModeButton::onModeTap(bool wantGlobal) {
  // The controller call flips the mode and takes no target. Without this test a tap on the segment
  // already selected would switch away from it.
  if (wantGlobal == global_) co_return;
  QPointer<GlobalModeButton> self(this);
  // Taken before the wait, because the widget may be gone when the coroutine resumes; `this` must
  // not be used after co_await.
  ProviderContainer* c = &container();
  // The texts of the moment of the tap.
  const auto t = c->read(translationsProvider);
  bool ok = false;
  try {
    ok = co_await c->read(connectionControllerProvider.notifier())->optimisticToggleGlobalMode();
  } catch (...) {
    ok = false;
  }
  if (!ok || !self) co_return;
  // The mode is read again after the wait, so the toast names the state that was reached and not
  // the one that was tapped.
  const bool now = globalModeOf(c->read(connectionControllerProvider));
  showSuccessToast(t->text(now ? QStringLiteral("pages.home.toast.globalMode.enable")
                               : QStringLiteral("pages.home.toast.globalMode.disable")),
                   self);
}

}  // namespace zorva
