#include "feature/connection/presentation/ui/desktop_location_menu.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {
class LocationMenuRow : public QWidget {
 public:
  LocationMenuRow(QString text, bool busy, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), busy_(busy), onTap_(std::move(onTap)) {
    setFixedHeight(56);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(path, hasFocus() || underMouse() ? c.grey50 : c.white);
    p.setPen(busy_ ? c.textDisabled : c.textPrimary);
    p.setFont(textOf(this).subtitle.font());
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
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
  QString text_;
  bool busy_;
  std::function<void()> onTap_;
};
}  // namespace

DesktopLocationMenu::DesktopLocationMenu(std::vector<NodeModel> nodes, std::function<QString(const NodeModel&)> label,
                                         std::function<void(const NodeModel&)> onNodeTap, QWidget* parent)
    : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  for (const NodeModel& n : nodes) {
    auto* row = new LocationMenuRow(label(n), n.color == NodeStatusColor::grey, [onNodeTap, n] { onNodeTap(n); }, body);
    row->setObjectName(QStringLiteral("desktop_location_menu.node.%1").arg(n.id));
    layout->addWidget(row);
    rows_.push_back(row);
  }
  setWidget(body);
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
