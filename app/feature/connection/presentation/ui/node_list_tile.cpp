/*
 * A row of a node list that paints its own texts and background and places the flag, veil, status
 * and check as child widgets. build() turns the watched connection, sign-in and country-name
 * values into the disabled, connected, title and subtitle fields, which painting and input then
 * read. Mouse and keyboard both end in tap(), which goes through its checks in a fixed order
 * before it hands the node to the owner's callback.
 */
#include "feature/connection/presentation/ui/node_list_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/localization/country_localizations.h"
#include "core/network/auth_notifier.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/connection/presentation/ui/desktop_server_pane.h"
#include "feature/connection/presentation/ui/node_status_icons.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/interaction/zorva_focus_highlight.h"

namespace zorva {

namespace {
// The veil of a busy node's flag: 0xFFF9F9F9 at 70 %.
class BusyFlagVeil : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor c(0xF9, 0xF9, 0xF9);
    c.setAlphaF(0.7);
    p.fillRect(rect(), c);
  }
};
// The trailing 80 hold the check and the status icon: 20 + 12 + 20 = 52, which leaves 28 between
// text and check.
constexpr int kFlagWidth = 35, kFlagHeight = 24, kTrailingWidth = 80;
}  // namespace

NodeListTile::NodeListTile(ProviderContainer& container, NodeModel node, OnTap onTap, QWidget* parent)
    : ConsumerWidget(container, parent), node_(std::move(node)), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("node_list_tile.%1").arg(node_.id));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setMinimumHeight(kHeight);
  flag_ = new CountryFlag(node_.countryCode, this);
  flag_->setFixedSize(kFlagWidth, kFlagHeight);
  veil_ = new BusyFlagVeil(this);
  veil_->setFixedSize(kFlagWidth, kFlagHeight);
  status_ = new DesktopNodeStatusIcon(node_.color, this);
  check_ = new DesktopConnectedNodeIcon(this);
  requestBuild();
}

bool NodeListTile::isBusy() const { return node_.color == NodeStatusColor::grey; }

void NodeListTile::build() {
  const auto state = watch(connectionControllerProvider);
  const auto auth = watch(authNotifierProvider);
  const auto countries = watch(countryLocalizationsProvider);
  const bool signedIn = auth.valueOrNull() && auth.valueOrNull()->isAuthenticated;
  // The id only counts when signed in. Signed out, a row with id 0 stays active, so that a tap on
  // it can lead to sign-up.
  disabled_ = isBusy() || (signedIn && node_.id < 1);
  const ConnectionState* s = state.valueOrNull();
  // The check needs both the active node to equal this row's node and the status to be connected;
  // a state that carries an error shows none.
  connected_ =
      s && !state.hasError() && s->activeNode == node_ && s->connectionStatus == CoreStatus::connected;
  title_ = tAsCountry(node_.countryCode, *countries);
  subtitle_ = nodeSubtitle(node_);
  setAccessibleName(title_);
  setAccessibleDescription(subtitle_);
  setFocusPolicy(disabled_ ? Qt::NoFocus : Qt::StrongFocus);
  setCursor(disabled_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
  veil_->setVisible(isBusy());
  check_->setVisible(connected_);
  // The handler ignores its argument, so null is fine; this places the children again and keeps
  // the veil above the flag.
  resizeEvent(nullptr);
  update();
}

// The order matters: a disabled row does nothing, a signed-out user is sent to sign-up before any
// user record is looked at, and the quota gate comes last, just before the callback.
void NodeListTile::tap() {
  if (disabled_) return;
  const auto auth = container().read(authNotifierProvider);
  if (!auth.valueOrNull() || !auth.valueOrNull()->isAuthenticated) {
    handleUnauthorized(container());
    return;
  }
  const auto user = container().read(userControllerProvider);
  // A record that failed with nothing before it: the tap does nothing.
  if (user.hasError() && !user.valueOrNull() && !user.isLoading()) return;
  if (connectBlockedByQuota(container(), this)) return;
  if (onTap_) onTap_(node_);
}

// With pressed_ cleared, the release that follows is ignored and never reaches tap().
void NodeListTile::cancelPress() {
  if (!pressed_) return;
  pressed_ = false;
  update();
}

void NodeListTile::resizeEvent(QResizeEvent*) {
  // The last pixel row is the divider, so everything is centred in the 72 above it: the flag at y
  // 24, the icons at y 26.
  const int rowHeight = height() - 1;
  flag_->move(20, (rowHeight - kFlagHeight) / 2);
  veil_->move(flag_->pos());
  veil_->raise();
  const int right = width() - 20;
  status_->move(right - 20, (rowHeight - 20) / 2);
  check_->move(right - 20 - 12 - 20, (rowHeight - 20) / 2);
}

void NodeListTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  if (pressed_) p.fillRect(rect(), c.grey50);
  // At a width of 360 the text runs from 67 to 260, and longer text is elided there; the check
  // starts at 288.
  const int left = 20 + kFlagWidth + 12;
  const int right = width() - 20 - kTrailingWidth;
  const QColor titleColor = isBusy() ? c.textTertiary : c.textPrimary;
  const QColor subColor = isBusy() ? c.textTertiary : c.textSecondary;
  p.setFont(text.title.font());
  p.setPen(titleColor);
  const QFontMetrics tm(p.font());
  // Without tags the title sits in the middle of the row.
  const int titleTop = subtitle_.isEmpty() ? (height() - 1 - 20) / 2 : 16;
  p.drawText(QRect(left, titleTop, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
             tm.elidedText(title_, Qt::ElideRight, right - left));
  p.setFont(text.caption.font());
  p.setPen(subColor);
  const QFontMetrics sm(p.font());
  p.drawText(QRect(left, 36, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
             sm.elidedText(subtitle_, Qt::ElideRight, right - left));
  p.fillRect(QRect(0, height() - 1, width(), 1), c.border);
  if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
    p.setPen(QPen(c.purple500, 1));
    // A one-pixel pen draws one beyond the rectangle's width and height; taking off 1 and 2 keeps
    // the frame inside the row and clear of the divider.
    p.drawRect(rect().adjusted(0, 0, -1, -2));
  }
}

void NodeListTile::mousePressEvent(QMouseEvent* e) {
  // An ignored press goes on to the parent widget, and pressed_ stays as it was.
  if (disabled_ || e->button() != Qt::LeftButton) return e->ignore();
  pressed_ = true;
  update();
}

void NodeListTile::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_) return e->ignore();
  pressed_ = false;
  update();
  // A release outside the row drops the tap. The call comes last because the callback may close
  // the sheet that holds this row.
  if (rect().contains(e->position().toPoint())) tap();
}

void NodeListTile::keyPressEvent(QKeyEvent* e) {
  // Keys need no disabled check here, since tap() makes it.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) return tap();
  ConsumerWidget::keyPressEvent(e);
}

}  // namespace zorva
