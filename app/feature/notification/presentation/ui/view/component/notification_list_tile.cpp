/*
 * Builds one notification row in the constructor: text and time in a column, an unread dot beside
 * them, all wrapped in a list item that carries the tap. The row is not updated from its
 * notification afterwards, so a changed notification needs a new tile. The text follows the locale
 * given at construction.
 */
#include "feature/notification/presentation/ui/view/component/notification_list_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/row/qelt_list_item_warp.h"
#include "component/row/red_dot.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/display/zorva_card.h"
#include "core/localization/date_time_formatter.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {

QLabel* tileLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

}  // namespace

NotificationListTile::NotificationListTile(NotificationListTileParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName(QStringLiteral("notification_list_tile_%1").arg(p_.notification.id));
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* column = new QVBoxLayout();
  column->setSpacing(4);
  // The local variable hides the method of the same name for the rest of the constructor, hence
  // this->title() here and below.
  auto* title = tileLabel(this->title(), text.title, c.textPrimary, content);
  title->setObjectName("notification_list_tile.title");
  title->setWordWrap(true);
  column->addWidget(title);
  const QString time = DateTimeFormatter::format(p_.notification.createdAt.toLocalTime(), std::nullopt, true);
  auto* subtitle = tileLabel(time, text.caption, c.textTertiary, content);
  subtitle->setObjectName("notification_list_tile.time");
  column->addWidget(subtitle);
  row->addLayout(column, 1);
  if (!p_.notification.isRead) {
    auto* dot = new RedDot(content);
    dot->setFixedSize(dot->sizeHint());
    // The dot stays drawn under the skeleton.
    SkeletonEffect::markExempt(dot);
    row->addWidget(dot, 0, Qt::AlignVCenter);
  }
  QeltListItemWarpParams rp;
  rp.child = content;
  rp.padding = ui::ZorvaInsets{16, 12, 16, 12};
  // Without a handler the row gets no tap at all. The closure holds its own copies of the handler
  // and the notification, so it does not depend on the tile's fields.
  if (p_.onTap) {
    auto onTap = p_.onTap;
    auto n = p_.notification;
    rp.onTap = [onTap, n] { onTap(n); };
  }
  row_ = new QeltListItemWarp(std::move(rp), this);
  // Text and time are joined into one accessible name, set on the tile and, if there is one, on
  // the card.
  const QString name = this->title() + ", " + time;
  if (ui::ZorvaCard* card = row_->card()) {
    card->setObjectName("notification_list_tile.row");
    card->setAccessibleName(name);
  }
  setAccessibleName(name);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(row_);
}

// Searches the whole subtree by object name, so it depends on the dot carrying "red_dot".
bool NotificationListTile::showsUnreadDot() const { return findChild<QWidget*>("red_dot") != nullptr; }

QString NotificationListTile::title() const { return p_.notification.content.textFor(p_.locale); }

}  // namespace zorva
