/*
 * Lays out a white sheet with rounded top corners, holding a fixed bar above a scrolling privilege
 * table. The constructor builds the whole tree once. The sheet is a plain widget that watches no
 * providers, so its title and table are consumer widgets that rebuild themselves when the locale
 * changes. One outline function serves both the mask and the painted background, which keeps the
 * two in step at every size.
 */
#include "feature/membership/presentation/privilege_details_sheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/privilege_comparison_table.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/state/consumer_widget.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

constexpr double kPrivilegeSheetRadius = 24;
constexpr int kPrivilegeBarHeight = 60;

// Traces the outline clockwise from the bottom left and leaves the bottom corners square. Qt
// measures angles counterclockwise from three o'clock, so a sweep of -90 from 180 runs from the
// left edge up to the top edge, and the one from 90 runs from the top to the right edge.
QPainterPath privilegeSheetShape(const QRectF& r) {
  QPainterPath path;
  const double d = 2 * kPrivilegeSheetRadius;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + kPrivilegeSheetRadius);
  path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
  path.lineTo(r.right() - kPrivilegeSheetRadius, r.top());
  path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

// The title follows the locale.
class PrivilegeSheetTitle : public ConsumerWidget {
 public:
  // The label must exist before the build is requested, because build() writes to it.
  PrivilegeSheetTitle(ProviderContainer& c, QWidget* parent) : ConsumerWidget(c, parent) {
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setObjectName("privilege_details.title");
    label_->setAlignment(Qt::AlignCenter);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(label_);
    requestBuild();
  }

 protected:
  void build() override {
    const auto t = watch(translationsProvider);
    label_->setText(t->pages().membership().exclusivePrivileges());
    label_->setFont(textOf(this).title.font());
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, colorsOf(this).textPrimary);
    label_->setPalette(p);
    // The accessible name is taken from the label, so it changes with the locale too.
    setAccessibleName(label_->text());
  }

 private:
  QLabel* label_;
};

}  // namespace

// The clock is passed on to both the close button and the scroll view, so the two run on the same
// time source.
PrivilegeDetailsSheet::PrivilegeDetailsSheet(ProviderContainer& container, QWidget* parent, Clock& clock)
    : QWidget(parent) {
  setObjectName("privilege_details");
  const auto& sp = spacingOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName("privilege_details.bar");
  bar->setFixedHeight(kPrivilegeBarHeight);
  auto* title = new PrivilegeSheetTitle(container, bar);
  QeltIconButtonParams cp;
  cp.child = {assets::svg::close, {20, 20}, {}};
  cp.backgroundColor = Qt::white;
  cp.pressedColor = ui::argb(0xFFE7E6EA);
  cp.padding = ui::ZorvaInsets::all(8);
  cp.hapticType = HapticFeedbackType::lightImpact;
  // Capturing this is sound because the button is a descendant of the sheet and is destroyed with
  // it.
  cp.onTap = [this] { popCurrentRoute(this); };
  close_ = new QeltIconButton(cp, bar, clock);
  close_->setObjectName("privilege_details.close");
  close_->setAccessibleName("Close");
  auto* barLayout = new QGridLayout(bar);
  // The left margin is 8 smaller because the button pads its icon by 8, which puts the icon itself
  // sp.lg from the edge.
  barLayout->setContentsMargins(static_cast<int>(sp.lg) - 8, 0, static_cast<int>(sp.lg), 0);
  // Title and button share one grid cell, so the button's width does not push the title aside. The
  // button was created later and therefore lies above the title where they overlap.
  barLayout->addWidget(title, 0, 0, Qt::AlignCenter);
  barLayout->addWidget(close_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  column->addWidget(bar);

  scroll_ = new ScrollView(this, clock);
  scroll_->setObjectName("privilege_details.scroll");
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  auto* content = new QWidget();
  auto* cl = new QVBoxLayout(content);
  cl->setContentsMargins(static_cast<int>(sp.xl), 0, static_cast<int>(sp.xl), 0);
  cl->setSpacing(0);
  table_ = new PrivilegeComparisonTable(container, content);
  cl->addWidget(table_);
  // Leaves room below the last row at the end of the scroll range.
  cl->addSpacing(60);
  scroll_->setContent(content);
  // The scroll view takes all the height that the fixed bar leaves.
  column->addWidget(scroll_, 1);
}

// A mask is tied to the widget's size, so it is rebuilt on each resize. It also clips the child
// widgets, which would otherwise paint over the rounded corners.
void PrivilegeDetailsSheet::resizeEvent(QResizeEvent*) {
  setMask(QRegion(privilegeSheetShape(QRectF(rect())).toFillPolygon().toPolygon()));
}

// The mask has hard pixel edges; the antialiased fill of the same outline softens the curve within
// it.
void PrivilegeDetailsSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(privilegeSheetShape(QRectF(rect())), colorsOf(this).white);
}

}  // namespace zorva
