/*
 * Draws the signed-in user as a card that can be clicked or operated by keyboard. Each build()
 * reads the translations and the user, makes a whole new body and swaps it for the old one,
 * repointing the members that refer to the name, link and arrow. The body ignores the mouse, so
 * the card's own handlers see every press and work out from linkRect() whether the link was hit.
 * The pressed state lives in the card, so a new body takes its link colour from linkColor().
 */
#include "feature/user/presentation/user_info_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/display/zorva_avatar.h"
#include "core/avatar/avatar_image.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

namespace {

constexpr int kAvatarSize = 64;

// Drawn while no user is at hand (loading or failed).
UserModel madeUpUser() {
  UserModel u;
  u.createdAt = QDateTime::currentDateTime();
  u.username = QStringLiteral("User Name");
  u.emailAddress = QStringLiteral("user@example.com");
  u.status = Status::activeFree;
  return u;
}

// Makes a label that shows its text literally, so that markup in a user name is not interpreted.
QLabel* cardLabel(const QString& text, const AppTextStyle& style, QColor color) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

}  // namespace

UserInfoCard::UserInfoCard(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("user_info_card");
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// Empty until the first build has made the label.
QString UserInfoCard::shownName() const { return name_ ? name_->text() : QString(); }

QColor UserInfoCard::linkColor() const {
  const auto& c = colorsOf(this);
  return linkPressed_ ? c.purple500 : c.textSecondary;
}

void UserInfoCard::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const UserModel* real = user.valueOrNull();
  const UserModel u = real ? *real : madeUpUser();
  // Follows loading alone: if the loading state still carries a user, that user is what lies under
  // the skeleton, not the made-up one.
  skeleton_ = user.isLoading();

  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 16, 0, 16);
  row->setSpacing(12);
  ui::ZorvaAvatarParams ap;
  ap.size = ui::ZorvaAvatarSize::medium;
  ap.diameter = kAvatarSize;
  auto* avatar = new ui::ZorvaAvatar(ap);
  avatar->setObjectName("user_info_card.avatar");
  avatar->setFixedSize(kAvatarSize, kAvatarSize);
  // Every avatar goes through the one source: https or the temporary folder.
  if (real) bindAvatarImage(avatar, container(), real->avatarPath);
  SkeletonEffect::markBlock(avatar);
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(4);
  texts->addStretch(1);
  // The members point to the new widgets from here on, so deleting the old body later does not
  // clear them.
  name_ = cardLabel(u.username, text.heading3, c.textPrimary);
  name_->setObjectName("user_info_card.name");
  texts->addWidget(name_);
  linkRow_ = new QWidget();
  linkRow_->setObjectName("user_info_card.link");
  auto* linkLine = new QHBoxLayout(linkRow_);
  linkLine->setContentsMargins(0, 0, 0, 0);
  linkLine->setSpacing(2);
  link_ = cardLabel(t->pages().profile().accountEntry(), text.caption, linkColor());
  linkLine->addWidget(link_);
  arrow_ = new SvgImage(assets::svg::arrowRight, QSizeF(16, 16), linkColor());
  linkLine->addWidget(arrow_);
  linkLine->addStretch(1);
  // The link's text comes from the translations, not from the user, so it needs no placeholder
  // while loading.
  SkeletonEffect::markExempt(linkRow_);
  texts->addWidget(linkRow_);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  setAccessibleName(t->pages().profile().accountEntry());
  setAccessibleDescription(u.username);

  QWidget* shown = content;
  if (skeleton_) shown = new SkeletonEffect(content);
  // Presses land on the card itself, so one handler serves link and card.
  shown->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (body_) {
    // deleteLater() acts only when control returns to the event loop. Hiding the old body first
    // takes it out of the layout, so the two bodies never share the space.
    body_->hide();
    body_->deleteLater();
  }
  body_ = shown;
  layout()->addWidget(shown);
  // A child added to a parent that is already on screen has to be shown itself; otherwise the
  // card's own show brings it up.
  if (isVisible()) shown->show();
}

// Gives the link's area in card coordinates, or an empty rectangle before the first build.
QRect UserInfoCard::linkRect() const {
  if (!linkRow_ || !link_) return {};
  // The text and its arrow, not the free space after them.
  const QPoint at = linkRow_->mapTo(this, QPoint(0, 0));
  const int right = arrow_ ? arrow_->geometry().right() : link_->geometry().right();
  // QRect::right() is the last column inside, so the width is one more: an arrow at x 80 that is
  // 16 wide has right() 95 and gives a width of 96.
  return QRect(at, QSize(right + 1, linkRow_->height()));
}

// Recolours the existing text and arrow in place, so a press needs no rebuild.
void UserInfoCard::setLinkPressed(bool pressed) {
  if (linkPressed_ == pressed) return;
  linkPressed_ = pressed;
  const QColor color = linkColor();
  if (link_) {
    QPalette p = link_->palette();
    p.setColor(QPalette::WindowText, color);
    link_->setPalette(p);
  }
  if (arrow_) arrow_->setTint(color);
}

// Shared by mouse and keyboard. The haptic plays even if there is no router, in which case nothing
// is opened.
void UserInfoCard::open() {
  HapticTap::play(&container(), HapticFeedbackType::lightImpact);
  if (auto router = container().read(routerProvider))
    startTask("user_info_card: UserCenterRoute{}.push(*router", UserCenterRoute{}.push(*router));
}

void UserInfoCard::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return ConsumerWidget::mousePressEvent(e);
  // Only a press on the link changes its colour, but a press anywhere on the card can open the
  // page on release.
  setLinkPressed(linkRect().contains(e->position().toPoint()));
  e->accept();
}

void UserInfoCard::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return ConsumerWidget::mouseReleaseEvent(e);
  // Cleared first, so the link loses its pressed colour whether or not the release opens the page.
  setLinkPressed(false);
  // Released off the card: the press is cancelled.
  if (rect().contains(e->position().toPoint())) open();
  e->accept();
}

void UserInfoCard::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    open();
  else
    ConsumerWidget::keyPressEvent(e);
}

// A card hidden in mid-press may not get the release, which would leave the link in its pressed
// colour when shown again.
void UserInfoCard::hideEvent(QHideEvent* e) {
  setLinkPressed(false);
  ConsumerWidget::hideEvent(e);
}

}  // namespace zorva
