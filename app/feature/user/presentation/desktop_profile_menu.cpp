/*
 * Draws a fixed-size white menu card with two tappable entries stacked in a column. Each entry is
 * a ZorvaCard holding a label that paints its own text, and a tap on it runs the callback passed
 * in the params. The menu paints its own background and edge, while a graphics effect adds the
 * shadow.
 */
#include "feature/user/presentation/desktop_profile_menu.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVBoxLayout>
#include <optional>

#include "components/display/zorva_card.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {

// Padding, gap and the sizes in the header must agree: 2 * 36 + 8 + 2 * 8 = 96 high and 164 + 2 *
// 8 = 180 wide.
constexpr int kMenuPadding = 8;
constexpr int kMenuItemGap = 8;
constexpr double kMenuRadius = 16;

// The entry's label: one line at the start, cut with an ellipsis.
class ProfileMenuLabel : public QWidget {
 public:
  ProfileMenuLabel(QString text, QColor color) : text_(std::move(text)), color_(color) {
    // Mouse events pass through to the card underneath, which handles the hover, press and tap.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The width hint is 0 so that a long label does not ask for more room; paintEvent() cuts the
  // text to the width it is given.
  QSize sizeHint() const override { return {0, static_cast<int>(textOf(this).subtitle.lineHeight())}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont font = textOf(this).subtitle.font();
    p.setFont(font);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(text_, Qt::ElideRight, width()));
  }

 private:
  QString text_;
  QColor color_;
};

// An empty color falls back to the primary text colour. The menu is the card's parent and also the
// widget the theme is read from.
ui::ZorvaCard* profileMenuItem(const QString& label, std::function<void()> onTap, std::optional<QColor> color,
                               QWidget* menu) {
  const auto& c = colorsOf(menu);
  ui::ZorvaCardParams cp;
  cp.child = new ProfileMenuLabel(label, color.value_or(c.textPrimary));
  cp.onTap = std::move(onTap);
  cp.semanticLabel = label;
  cp.padding = ui::ZorvaInsets::symmetric(12, 8);
  cp.width = DesktopProfileMenu::kItemSize.width();
  cp.height = DesktopProfileMenu::kItemSize.height();
  ui::ZorvaBoxDecoration clear;
  // At rest the entry has no fill of its own, so the menu's white shows through; the greys below
  // appear on hover and press.
  clear.color = Qt::transparent;
  clear.radius = 8;
  cp.decoration = clear;
  cp.hoverColor = c.grey50;
  cp.pressedColor = c.grey100;
  auto* card = new ui::ZorvaCard(std::move(cp), menu);
  card->setAccessibleName(label);
  card->setFixedSize(DesktopProfileMenu::kItemSize);
  return card;
}

}  // namespace

DesktopProfileMenu::DesktopProfileMenu(DesktopProfileMenuParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("desktop_profile_menu");
  setFixedSize(kSize);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMenuPadding, kMenuPadding, kMenuPadding, kMenuPadding);
  column->setSpacing(kMenuItemGap);
  // The entry keeps its own copy of the callback. Calling an empty std::function would throw, so
  // the lambda tests it and a tap without a callback does nothing.
  auto onProfile = p_.onProfile;
  profile_ = profileMenuItem(
      p_.profileLabel,
      [onProfile] {
        if (onProfile) onProfile();
      },
      std::nullopt, this);
  profile_->setObjectName("desktop_profile_menu.profile");
  auto onLogout = p_.onLogout;
  logout_ = profileMenuItem(
      p_.logoutLabel,
      [onLogout] {
        if (onLogout) onLogout();
      },
      colorsOf(this).red500, this);
  logout_->setObjectName("desktop_profile_menu.logout");
  column->addWidget(profile_);
  column->addWidget(logout_);
  // Black at 8 %, 4 down, blur 24.
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 20));
  shadow->setOffset(0, 4);
  shadow->setBlurRadius(24);
  setGraphicsEffect(shadow);
}

void DesktopProfileMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kMenuRadius, kMenuRadius);
  p.fillPath(path, colorsOf(this).white);
  // The soft shadow alone hardly shows on a white page: a hairline edge in
  // the border colour keeps the pop-up apart from what lies under it.
  QPainterPath edge;
  // A pen 1 wide is centred on its path, so the path is moved in by 0.5 to keep the whole line
  // inside the widget. The radius shrinks by the same 0.5, to 15.5, so the edge stays parallel to
  // the filled corner.
  edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kMenuRadius - 0.5, kMenuRadius - 0.5);
  p.setPen(QPen(colorsOf(this).border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(edge);
}

}  // namespace zorva
