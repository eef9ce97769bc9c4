/*
 * Builds the frame of a bottom sheet from an app bar and a padded body, along with a loading sheet
 * and a drag handle. One path, sheetShape, serves both as the mask that clips the children and as
 * the white fill, so the two agree at each size. The close button leaves the route through
 * popCurrentRoute, and setCloseDisabled switches that handler on and off.
 */
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr double kSheetRadius = 24;

// Holds the close button 36 × 36 and draws it 4 to the right of its place.
class CloseSlot : public QWidget {
 public:
  explicit CloseSlot(QeltIconButton* button) : button_(button) {
    button->setParent(this);
    setFixedSize(40, 36);
    button->setGeometry(4, 0, 36, 36);
  }

 private:
  QeltIconButton* button_;
};
}  // namespace

QeltBottomSheetScaffold::QeltBottomSheetScaffold(QWidget* child, bool closeDisabled,
                                                 std::optional<ui::ZorvaInsets> insets, QWidget* parent,
                                                 Clock& clock)
    : QWidget(parent), child_(child ? child : new QWidget()) {
  setObjectName("qelt_bottom_sheet_scaffold");
  QeltIconButtonParams p;
  p.child = {assets::svg::close, {20, 20}, {}};
  p.backgroundColor = Qt::white;
  p.pressedColor = ui::argb(0xFFE7E6EA);
  p.padding = ui::ZorvaInsets::all(7);
  close_ = new QeltIconButton(p, nullptr, clock);
  close_->setObjectName("bottom_sheet.close");
  close_->setAccessibleName("Close");
  // Needs close_ to exist already, since it starts from the button's current parameters. This call
  // also installs the first tap handler.
  setCloseDisabled(closeDisabled);
  QeltAppBarParams bp;
  bp.leading = new CloseSlot(close_);
  bp.height = 60;
  bar_ = new QeltAppBar(bp, nullptr, clock);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(bar_);
  const auto& s = spacingOf(this);
  auto* body = new QWidget();
  auto* bl = new QVBoxLayout(body);
  bl->setContentsMargins(insets.value_or(ui::ZorvaInsets{s.xl, 0, s.xl, 0}).margins().toMargins());
  bl->addWidget(child_);
  // The stretch gives the body all the height left under the bar.
  l->addWidget(body, 1);
}

namespace {
// Top corners rounded, bottom corners square.
QPainterPath sheetShape(const QRect& rect) {
  QPainterPath path;
  const QRectF r(rect);
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + kSheetRadius);
  // Qt counts angles counter-clockwise from three o'clock, so this starts at the left (180) and
  // sweeps clockwise to the top (90). The box is 48 × 48, twice the radius, because arcTo takes
  // the full ellipse's bounds.
  path.arcTo(QRectF(r.left(), r.top(), 2 * kSheetRadius, 2 * kSheetRadius), 180, -90);
  path.lineTo(r.right() - kSheetRadius, r.top());
  path.arcTo(QRectF(r.right() - 2 * kSheetRadius, r.top(), 2 * kSheetRadius, 2 * kSheetRadius), 90, -90);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}
}  // namespace

// The path depends on the size, so the mask is rebuilt on each resize. It works in whole pixels;
// toPolygon rounds the curve's points.
void QeltBottomSheetScaffold::resizeEvent(QResizeEvent*) {
  // Children (the bar, the content) are clipped to the shape too.
  setMask(QRegion(sheetShape(rect()).toFillPolygon().toPolygon()));
}

// Copies the current parameters and changes the tap handler alone, so the icon, colours and
// padding survive. The popped route is found from this sheet, not from the button.
void QeltBottomSheetScaffold::setCloseDisabled(bool disabled) {
  QeltIconButtonParams p = close_->params();
  p.onTap = nullptr;
  if (!disabled) p.onTap = [this] { popCurrentRoute(this); };
  close_->setParams(p);
}

void QeltBottomSheetScaffold::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(sheetShape(rect()), colorsOf(this).white);
}

LoadingBottomSheet::LoadingBottomSheet(QString title, QWidget* parent)
    : QWidget(parent), title_(std::move(title)) {
  setObjectName("loading_bottom_sheet");
  const auto& s = spacingOf(this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addSpacing(60);
  LottieAnimationParams lp;
  lp.assetPath = assets::animation::loading.path;
  l->addWidget(new LottieAnimation(lp), 0, Qt::AlignHCenter);
  l->addSpacing(static_cast<int>(s.xl));
  // Reads title_ because the parameter has already been moved from.
  auto* t = new AppText(title_, textOf(this).subtitle.withColor(colorsOf(this).textPrimary));
  t->setAlignment(Qt::AlignHCenter);
  t->setObjectName("loading_bottom_sheet.title");
  l->addWidget(t);
  l->addSpacing(static_cast<int>(s.xxxl));
}

Indicator::Indicator(QWidget* parent) : QWidget(parent) {
  setObjectName("sheet_indicator");
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Indicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The bar ends at 8 + 5 = 13, the full height of the widget, and a radius of 2.5, half its
  // height, makes both ends semicircles.
  path.addRoundedRect(QRectF(0, 8, 30, 5), 2.5, 2.5);
  p.fillPath(path, colorsOf(this).grey100);
}

}  // namespace zorva
