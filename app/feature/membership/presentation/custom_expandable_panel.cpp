#include "feature/membership/presentation/custom_expandable_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "components/display/zorva_card.h"
#include "gen/assets.gen.h"
#include "view/component/asset/svg_image.h"
#include "view/component/button/haptic_tap.h"
#include "view/component/text/app_text.h"

namespace zorva {

namespace {

constexpr QRgb kCepDisabled = 0xFFA8A7B0;

// The header's chevron: the back arrow turned a quarter either way.
class CepChevron : public QWidget {
 public:
  CepChevron(double angle, QColor tint, QWidget* parent) : QWidget(parent), angle_(angle), tint_(tint) {
    setObjectName("expandable_panel.chevron");
    setFixedSize(20, 20);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage img(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(devicePixelRatioF());
    img.fill(Qt::transparent);
    {
      QPainter ip(&img);
      ip.setRenderHint(QPainter::Antialiasing);
      ip.translate(width() / 2.0, height() / 2.0);
      ip.rotate(angle_);
      ip.translate(-width() / 2.0, -height() / 2.0);
      QSvgRenderer(assets::svg::back.resource()).render(&ip, QRectF(0, 0, width(), height()));
      ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
      ip.resetTransform();
      ip.fillRect(QRectF(0, 0, width(), height()), tint_);
    }
    QPainter(this).drawImage(QPointF(0, 0), img);
  }

 private:
  double angle_;
  QColor tint_;
};

}  // namespace

const PanelIcon& CustomExpandablePanel::leadingIcon() const {
  if (p_.disabled) return p_.disabledIcon ? *p_.disabledIcon : p_.icon;
  return p_.isExpanded ? p_.activeIcon : p_.icon;
}

double CustomExpandablePanel::chevronAngle() const { return p_.isExpanded || p_.disabled ? 90 : -90; }

CustomExpandablePanel::CustomExpandablePanel(CustomExpandablePanelParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  const PanelIcon& lead = leadingIcon();
  header->addWidget(new SvgImage(lead.image, QSizeF(20, 20), lead.tint, content), 0, Qt::AlignVCenter);
  AppTextStyle titleStyle = p_.titleStyle;
  if (p_.disabled) titleStyle.color = QColor::fromRgba(kCepDisabled);
  auto* title = new AppText(p_.title, titleStyle, content);
  title->setObjectName("expandable_panel.title");
  header->addWidget(title, 1, Qt::AlignVCenter);
  header->addWidget(
      new CepChevron(chevronAngle(), p_.disabled ? QColor::fromRgba(kCepDisabled) : QColor(0xFF1E1C23),
                     content),
      0, Qt::AlignVCenter);
  column->addLayout(header);
  if (p_.isExpanded || p_.disabled) {
    const auto& make = p_.disabled && p_.disabledChild ? p_.disabledChild : p_.child;
    if (make) body_ = make();
    if (body_) column->addWidget(body_);
  }

  ui::ZorvaCardParams cp;
  cp.child = content;
  cp.padding = ui::ZorvaInsets::all(16);
  ui::ZorvaBoxDecoration deco;
  deco.color = QColor(0xFFF9F9F9);
  deco.radius = 16;
  cp.decoration = deco;
  cp.selectedDecoration = deco;
  cp.enabled = !p_.disabled;
  // A disabled panel keeps its colours; only its texts turn grey.
  cp.disabledOpacity = 1;
  cp.semanticLabel = p_.title;
  cp.onTap = [this] {
    if (p_.onTap) p_.onTap();
  };
  card_ = new ui::ZorvaCard(cp, this);
  card_->setAccessibleName(p_.title);
  outer->addWidget(card_);
  haptic_ = new HapticTap(card_, HapticFeedbackType::lightImpact, p_.disabled, 18);
}

}  // namespace zorva
