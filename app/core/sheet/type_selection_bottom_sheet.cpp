/*
 * Builds a titled list of radio rows inside a bouncing scroll view and paints the sheet's white,
 * round-topped background and drag handle itself. The constructor creates one row per option; a
 * tap plays haptic feedback and then calls the caller's callback. The sheet does not close itself
 * or move the selection, so that is left to the callback. Geometry is computed by hand: a fixed
 * strip on top holds the handle, and the list fills the rest.
 */
#include "core/sheet/type_selection_bottom_sheet.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "components/selection/zorva_radio.h"
#include "core/haptic/haptic_service.h"
#include "core/theme/theme_accessor.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"
#include "platform/ui/provider_scope.h"
#include "platform/ui/scroll_view.h"

namespace zorva {
namespace {

constexpr int kTopRadius = 24;
constexpr int kHandleTop = 8;
constexpr int kHandleHeight = 5;

// Light feedback through the user's haptic setting; best effort, a view
// without a container or preferences plays nothing.
void lightHaptic(const QWidget* context) {
  ProviderContainer* c = providerScopeOf(context);
  if (!c) return;
  // Feedback is optional, so an exception from the lookup or the start of the task must not stop
  // the selection that follows it.
  try {
    startTask("type_selection_bottom_sheet: read", c->read(hapticServiceProvider.notifier())->lightImpact());
  } catch (...) {
  }
}

}  // namespace

TypeSelectionBottomSheet::TypeSelectionBottomSheet(TypeSelectionBottomSheetParams params,
                                                   const QWidget* context, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("type_selection_bottom_sheet");
  const QeltColorSystem& colors = colorsOf(context);
  const AppTextTheme& text = textOf(context);
  const QeltSpacing& spacing = spacingOf(context);
  // No layout of its own: a parent layout asks a widget's layout, not the
  // widget, for its height at a width, and the list scrolls.
  top_ = kHandleTop + kHandleHeight + int(spacing.sm);
  scroll_ = new ScrollView(this, clock);
  scroll_->setObjectName("type_selection_bottom_sheet.list");
  // Always scrollable: even a short list follows a drag and springs back.
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  list_ = new QWidget();
  list_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(list_);
  column->setContentsMargins(int(spacing.xl), 0, int(spacing.xl), int(spacing.xl));
  column->setSpacing(0);
  auto* title = new QLabel(p_.title, list_);
  title->setObjectName("type_selection_bottom_sheet.title");
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  title->setFont(text.heading2.font());
  QPalette pal = title->palette();
  pal.setColor(QPalette::WindowText, colors.textPrimary);
  title->setPalette(pal);
  column->addWidget(title);
  for (const QString& option : p_.options) {
    ui::ZorvaRadioLabelParams r;
    r.label = option;
    // Options are matched by their text, so equal strings would all appear selected.
    r.selected = option == p_.selectedOption;
    r.enabled = true;
    r.activeColor = colors.purple500;
    r.labelStyle = text.body;
    r.padding = ui::ZorvaInsets{0, spacing.lg, 0, spacing.lg};
    auto onSelected = p_.onSelected;
    QPointer<QWidget> self(this);
    // Feedback comes first, while the widget still exists, because onSelected may close the sheet.
    // The handler copies the callback and the option, since the loop variables are gone when it
    // runs.
    r.onChanged = [onSelected, option, self](bool) {
      if (self) lightHaptic(self);
      if (onSelected) onSelected(option);
    };
    auto* row = new ui::ZorvaRadioLabel(r, list_);
    row->setObjectName("type_selection_bottom_sheet.option");
    row->setAccessibleName(option);
    column->addWidget(row);
    rows_.append(row);
  }
  // Takes up spare height, so a short list stays at the top instead of spreading its rows.
  column->addStretch(1);
  scroll_->setContent(list_);
}

void TypeSelectionBottomSheet::resizeEvent(QResizeEvent*) {
  // With spacing.sm at 8, for example, the list starts at 8 + 5 + 8 = 21.
  scroll_->setGeometry(0, top_, width(), height() - top_);
}

// The wrapping title makes the height depend on the width. With a top strip of 21, content of 300
// gives 321, while content of 900 is capped at 680 and scrolls.
int TypeSelectionBottomSheet::heightForWidth(int w) const {
  const int inner =
      list_->layout()->hasHeightForWidth() ? list_->layout()->heightForWidth(w) : list_->sizeHint().height();
  return std::min(kMaxHeight, top_ + inner);
}

QSize TypeSelectionBottomSheet::sizeHint() const { return {400, heightForWidth(400)}; }

void TypeSelectionBottomSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // White below top corners of 24; the drag handle 8 below the top edge.
  QPainterPath path;
  // The shape reaches 24 below the widget, so its lower rounded corners are clipped away and the
  // bottom edge stays square.
  path.addRoundedRect(QRectF(0, 0, width(), height() + kTopRadius), kTopRadius, kTopRadius);
  p.fillPath(path, Qt::white);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE7, 0xE6, 0xEA));
  // Centred: at a width of 400 the handle spans 185 to 215. A radius of half its height makes the
  // ends round.
  p.drawRoundedRect(QRectF(width() / 2.0 - 15, kHandleTop, 30, kHandleHeight), 2.5, 2.5);
}

}  // namespace zorva
