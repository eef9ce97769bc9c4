#include "feature/connection/presentation/ui/desktop_location_menu.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/node_status_icons.h"

namespace zorva {

namespace {
constexpr int kMenuRowInset = 12, kMenuFlagWidth = 28, kMenuFlagHeight = 21;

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
    setEnabled(node.color != NodeStatusColor::grey);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    flag_->move(kMenuRowInset, (height() - kMenuFlagHeight) / 2);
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
    const int left = kMenuRowInset + kMenuFlagWidth + kMenuRowInset;
    const int right = status_->x() - kMenuRowInset;
    const QFont titleFont = textOf(this).body.font(), tagFont = textOf(this).caption.font();
    const QFontMetrics tm(titleFont), gm(tagFont);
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
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap_) onTap_();
    else QWidget::keyPressEvent(e);
  }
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
    auto* row = new LocationMenuRow(n, label(n), [onNodeTap, n] { onNodeTap(n); }, body);
    row->setObjectName(QStringLiteral("desktop_location_menu_item.%1").arg(n.id));
    layout->addWidget(row);
    rows_.push_back(row);
  }
  setWidget(body);
  // setWidget fills the body: the rounded card is drawn on the viewport.
  body->setAutoFillBackground(false);
  setWidgetResizable(true);
  viewport()->setAutoFillBackground(false);
}

void DesktopLocationMenu::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  p.fillPath(path, colorsOf(this).white);
  p.setPen(QPen(colorsOf(this).border, 1));
  p.drawPath(path);
}

}  // namespace zorva
