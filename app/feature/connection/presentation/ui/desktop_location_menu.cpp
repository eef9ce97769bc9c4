/*
 * Shows a location's nodes as a scrolling card of rows and hands a tapped node to the caller's
 * callback. The constructor builds one row per node inside a body widget that the scroll area
 * owns, and the rows paint themselves from the theme. The card's surface is painted on the
 * viewport, while its shadow is left to the parent, which calls paintShadow with its own painter.
 * The shadow is blurred on the CPU and cached until the menu's size changes.
 */
#include "feature/connection/presentation/ui/desktop_location_menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/node_status_icons.h"

namespace zorva {

namespace {
constexpr int kMenuRowInset = 12, kMenuFlagWidth = 28, kMenuFlagHeight = 21;
constexpr double kMenuRadius = 16;
// Black at 8 %, 4 down, blur 24 (sigma half the blur, as the usual shadow
// effects take it); the image reaches three sigmas past the card.
constexpr int kMenuShadowDy = 4;
constexpr double kMenuShadowAlpha = 0.08;
constexpr double kMenuShadowSigma = 12;
constexpr int kMenuShadowMargin = 36;

// One box-blur pass along rows (step 1) or columns (step = width) of an
// alpha plane; three passes of the right widths come close to a Gaussian.
void boxBlurPass(std::vector<float>& a, int w, int h, int radius, bool rows) {
  // Averages go to a scratch line first, because the running sum still has to subtract original
  // values that lie behind the current index.
  std::vector<float> line(static_cast<size_t>(rows ? w : h));
  const int count = rows ? h : w, len = rows ? w : h;
  // The divisor is the full window even at the borders, so whatever lies outside the plane counts
  // as transparent.
  const float norm = 1.0f / static_cast<float>(2 * radius + 1);
  for (int k = 0; k < count; ++k) {
    auto at = [&](int i) -> float& { return rows ? a[size_t(k) * w + i] : a[size_t(i) * w + k]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < len) ? at(i) : 0.0f;
    for (int i = 0; i < len; ++i) {
      line[size_t(i)] = sum * norm;
      // The window slides by one: the value leaving it is subtracted and the one entering is
      // added, so the cost does not grow with the radius. With radius 12, after index 12 the value
      // at 0 leaves and the one at 25 enters.
      const int out = i - radius, in = i + radius + 1;
      if (out >= 0) sum -= at(out);
      if (in < len) sum += at(in);
    }
    for (int i = 0; i < len; ++i) at(i) = line[size_t(i)];
  }
}

QImage blurredCardShadow(QSize card) {
  const int m = kMenuShadowMargin;
  const int w = card.width() + 2 * m, h = card.height() + 2 * m;
  QImage shape(w, h, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixels are read back below.
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m, m, card.width(), card.height()), kMenuRadius, kMenuRadius);
    p.fillPath(path, Qt::black);
  }
  std::vector<float> a(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    // Only coverage is kept, from 0 to 255; the shadow is black, so the colour channels carry
    // nothing.
    for (int x = 0; x < w; ++x) a[size_t(y) * w + x] = float(qAlpha(line[x]));
  }
  // Box widths for three passes matching the sigma.
  const double ideal = std::sqrt(12.0 * kMenuShadowSigma * kMenuShadowSigma / 3.0 + 1.0);
  // For sigma 12 the ideal width is sqrt(577), about 24.02, which gives a radius of 12. Three
  // passes then spread the shape by 36 pixels, exactly kMenuShadowMargin; a larger sigma needs a
  // larger margin or the shadow is cut at the image's edge.
  const int radius = std::max(1, static_cast<int>(std::lround((ideal - 1.0) / 2.0)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(a, w, h, radius, true);
    boxBlurPass(a, w, h, radius, false);
  }
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // The strength is applied after the blur: full coverage of 255 becomes 20. Black with any
      // alpha is already valid premultiplied colour, so no channel needs scaling.
      const int alpha = std::clamp(static_cast<int>(std::lround(a[size_t(y) * w + x] * kMenuShadowAlpha)), 0, 255);
      line[x] = qRgba(0, 0, 0, alpha);
    }
  }
  return out;
}

// One node: flag, country name over the tags, line status. A busy node is
// disabled (no click, key or focus) but keeps its full colours.
class LocationMenuRow : public QWidget {
 public:
  LocationMenuRow(const NodeModel& node, QString title, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), title_(std::move(title)), tags_(node.tagDesc().join(QLatin1Char(' '))),
        onTap_(std::move(onTap)) {
    setFixedHeight(56);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title_);
    setAccessibleDescription(tags_);
    flag_ = new CountryFlag(node.countryCode, this);
    flag_->setFixedSize(kMenuFlagWidth, kMenuFlagHeight);
    status_ = new DesktopNodeStatusIcon(node.color, this);
    // Qt gives a disabled widget no mouse or key input, which is what stops the tap. The colours
    // stay because paintEvent takes them from the theme and not from the disabled palette.
    setEnabled(node.color != NodeStatusColor::grey);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    flag_->move(kMenuRowInset, (height() - kMenuFlagHeight) / 2);
    // Placed from the right edge by the icon's own width; paintEvent reads this position to know
    // where the texts must end.
    status_->move(width() - kMenuRowInset - status_->width(), (height() - status_->height()) / 2);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    if (isEnabled() && (hasFocus() || underMouse())) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), 12, 12);
      p.fillPath(path, c.grey50);
    }
    // The texts start at 12 + 28 + 12 = 52 and stop 12 before the status icon; longer ones are
    // elided.
    const int left = kMenuRowInset + kMenuFlagWidth + kMenuRowInset;
    const int right = status_->x() - kMenuRowInset;
    const QFont titleFont = textOf(this).body.font(), tagFont = textOf(this).caption.font();
    const QFontMetrics tm(titleFont), gm(tagFont);
    // Title and tags are centred as one block, so a node without tags has its title alone in the
    // middle of the row.
    const int total = tm.height() + (tags_.isEmpty() ? 0 : gm.height());
    const int top = (height() - total) / 2;
    p.setFont(titleFont);
    p.setPen(c.textPrimary);
    p.drawText(QRect(left, top, right - left, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(title_, Qt::ElideRight, right - left));
    if (tags_.isEmpty()) return;
    p.setFont(tagFont);
    p.setPen(c.textSecondary);
    p.drawText(QRect(left, top + tm.height(), right - left, gm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               gm.elidedText(tags_, Qt::ElideRight, right - left));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the row does nothing, so a press can be called off by dragging away.
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Other keys go to the base class, which leaves them unhandled for the parents, such as the
    // scroll area.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap_) onTap_();
    else QWidget::keyPressEvent(e);
  }
  // The highlight depends on underMouse() at paint time, so entering and leaving must each ask for
  // a repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }

 private:
  QString title_, tags_;
  std::function<void()> onTap_;
  CountryFlag* flag_;
  DesktopNodeStatusIcon* status_;
};
}  // namespace

DesktopLocationMenu::DesktopLocationMenu(std::vector<NodeModel> nodes, std::function<QString(const NodeModel&)> label,
                                         std::function<void(const NodeModel&)> onNodeTap, QWidget* parent)
    : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  for (const NodeModel& n : nodes) {
    // The callback and the node are captured by value, since the constructor's parameters are gone
    // by the time a row is tapped.
    auto* row = new LocationMenuRow(n, label(n), [onNodeTap, n] { onNodeTap(n); }, body);
    row->setObjectName(QStringLiteral("desktop_location_menu_item.%1").arg(n.id));
    layout->addWidget(row);
    // Kept for row() and rowCount() only; the body owns the rows.
    rows_.push_back(row);
  }
  setWidget(body);
  // The marker holding the menu carries the marker's key; the box is the menu.
  viewport()->setObjectName(QStringLiteral("desktop_location_menu"));
  // setWidget fills the body: the rounded card is drawn on the viewport.
  body->setAutoFillBackground(false);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
}

void DesktopLocationMenu::paintEvent(QPaintEvent*) {
  // A scroll area's paint event is for its viewport, so the painter has to be opened there and not
  // on the menu itself.
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(viewport()->rect()), kMenuRadius, kMenuRadius);
  // The surface and its soft shadow (drawn by the layer); no outline.
  p.fillPath(path, colorsOf(this).white);
}

QRect DesktopLocationMenu::shadowRect() const {
  const int m = kMenuShadowMargin;
  // A menu at (100, 50) sized 200 × 120 gives a rectangle at (64, 18) sized 272 × 192: 36 more on
  // each side, then 4 down.
  return geometry().adjusted(-m, -m, m, m).translated(0, kMenuShadowDy);
}

void DesktopLocationMenu::paintShadow(QPainter& painter, double opacity) const {
  if (rows_.empty() || !isVisible() || opacity <= 0 || size().isEmpty()) return;
  const QSize full = size() + QSize(2 * kMenuShadowMargin, 2 * kMenuShadowMargin);
  // The cache depends on the size alone. Moving the menu or fading it reuses the image, as
  // position and opacity are applied while drawing.
  if (shadow_.size() != full) shadow_ = blurredCardShadow(size());
  painter.save();
  painter.setOpacity(opacity);
  painter.drawImage(shadowRect().topLeft(), shadow_);
  painter.restore();
}

}  // namespace zorva
