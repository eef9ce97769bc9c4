/*
 * Lays out one row of avatar, masked address and status badge, all fixed at construction from the
 * params. The address takes the spare width, while the badge paints its own coloured box and
 * leaves the text to QLabel. Skeleton marks set here decide how the avatar and the badge look
 * while a skeleton effect covers the tile.
 */
#include "feature/referral/presentation/ui/component/invite_list_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "component/skeleton/skeleton_effect.h"
#include "components/display/zorva_avatar.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "feature/referral/presentation/ui/referral_text.h"

namespace zorva {

namespace {

// White text on the status colour, one pixel above centre.
class StatusBadge : public QLabel {
 public:
  StatusBadge(const QString& text, const QColor& color, QWidget* parent) : QLabel(text, parent), color_(color) {
    setObjectName("invite_list_tile_status");
    setTextFormat(Qt::PlainText);
    setFont(textOf(this).caption.font());
    setReferralTextColor(this, colorsOf(this).white);
    // The 2 px at the bottom lift the text: of the 22 px height 20 remain for it, so its centre
    // lies at 10 instead of 11.
    setContentsMargins(8, 0, 8, 2);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(22);
    SkeletonEffect::markExempt(this);
  }
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The inner scope ends this painter before QLabel opens its own, since a widget can have
      // only one active painter at a time.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath box;
      box.addRoundedRect(QRectF(rect()), 6, 6);
      p.fillPath(box, color_);
    }
    QLabel::paintEvent(e);
  }

 private:
  QColor color_;
};

}  // namespace

InviteListTile::InviteListTile(InviteListTileParams params, QWidget* parent) : QWidget(parent), p_(std::move(params)) {
  setObjectName("invite_list_tile");
  const auto& s = spacingOf(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(static_cast<int>(s.lg), static_cast<int>(s.md), static_cast<int>(s.lg),
                          static_cast<int>(s.md));
  row->setSpacing(8);
  ui::ZorvaAvatarParams ap;
  ap.size = ui::ZorvaAvatarSize::medium;
  auto* avatar = new ui::ZorvaAvatar(ap, this);
  avatar->setObjectName("invite_list_tile_avatar");
  SkeletonEffect::markBlock(avatar);
  row->addWidget(avatar, 0, Qt::AlignVCenter);
  // Both the label and its accessible name get the masked form; the full address stays in p_ and
  // can be read through params().
  const QString masked = obscureText(p_.email, ObscureType::email);
  title_ = referralText(masked, textOf(this).body, colorsOf(this).textPrimary, this, "invite_list_tile_email");
  title_->setAccessibleName(masked);
  row->addWidget(title_, 1);
  badge_ = new StatusBadge(p_.statusText, p_.statusColor, this);
  badge_->setAccessibleName(p_.statusText);
  row->addWidget(badge_, 0, Qt::AlignVCenter);
}

}  // namespace zorva
