/*
 * Shows the invitation page in a mobile or a desktop layout, chosen by the window width. Each
 * layout is created when first needed and from then on only shown or hidden, while build()
 * refreshes the mobile texts and the share handler. In the mobile layout two scroll triggers turn
 * the offset into the progress values header_ and icon_, and InviteFriendsAppBarLook turns those
 * into the colours, opacity and position of the bar and its back button. The triggers are
 * installed later, once the bar is visible and has a height.
 */
#include "feature/referral/presentation/ui/invite_friends_page.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/ui/component/flow_and_invite_card.h"
#include "feature/referral/presentation/ui/component/how_to_get_widget.h"
#include "feature/referral/presentation/ui/component/invite_code_widget.h"
#include "feature/referral/presentation/ui/component/reward_table.h"
#include "feature/referral/presentation/ui/invite_link_share.h"
#include "feature/referral/presentation/ui/referral_banner.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

const QColor kSplitTop(0xFF5131E7u);

const QEasingCurve& easeInOutCurve() {
  static const QEasingCurve c = ui::cubicBezier(0.42, 0.0, 0.58, 1.0);
  return c;
}
const QEasingCurve& easeInCubicCurve() {
  static const QEasingCurve c = ui::cubicBezier(0.55, 0.055, 0.675, 0.19);
  return c;
}

// A double as the log lines print it: "0.0", "0.5", "1.0".
QString progressText(double v) {
  QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
  // A whole number gets its ".0", so 1 becomes "1.0"; 0.5 stays as it is, and so does an exponent
  // form like "1e-05", which a suffix would spoil.
  if (!s.contains('.') && !s.contains('e')) s += QStringLiteral(".0");
  return s;
}

QColor withAlpha(QColor c, double a) {
  c.setAlphaF(std::clamp(a, 0.0, 1.0));
  return c;
}

QColor lerpColor(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

// The header value drives the colours and the icon value drives the button's offset and opacity,
// each clamped to 0 to 1. At header 0.5 the symmetric curve gives 0.5 again: bar and title are
// half transparent and the icon is mid grey.
InviteFriendsAppBarLook InviteFriendsAppBarLook::at(double header, double icon) {
  const double h = easeInOutCurve().valueForProgress(std::clamp(header, 0.0, 1.0));
  InviteFriendsAppBarLook look;
  look.background = withAlpha(Qt::white, h);
  look.title = withAlpha(Qt::black, h);
  look.icon = lerpColor(Qt::white, Qt::black, h);
  const double i = std::clamp(icon, 0.0, 1.0);
  // Position: weight 3 moving 20 -> 0, weight 8 resting at 0.
  const double positionEnd = 3.0 / 11.0;
  look.iconOffset = i < positionEnd ? 20.0 * (1 - ui::easeOut().valueForProgress(i / positionEnd))
                                    : 0.0;
  // Opacity: weight 5 fading out, weight 0.8 hidden, weight 3 fading in.
  const double fadeOutEnd = 5.0 / 8.8;
  const double hiddenEnd = 5.8 / 8.8;
  // Hidden from 5/8.8, about 0.57, to 5.8/8.8, about 0.66. The fades are rescaled to run from 0 to
  // 1: at icon 0.8 the fade-in is (0.8 - 0.659) / 0.341, about 0.41 of its way, before easing.
  if (i < fadeOutEnd)
    look.iconOpacity = 1 - ui::easeOut().valueForProgress(i / fadeOutEnd);
  else if (i < hiddenEnd)
    look.iconOpacity = 0;
  else
    look.iconOpacity = easeInCubicCurve().valueForProgress((i - hiddenEnd) / (1 - hiddenEnd));
  return look;
}

// The pinned bar: its colour, the centred title and the back button follow
// the two progress values.
class InviteFriendsPage::AppBar : public QWidget {
 public:
  // A child of mobile_, which must exist by then, so the bar is hidden together with the mobile
  // layout. Painting reads the page's progress values afresh, so update() is enough to show new
  // ones.
  explicit AppBar(InviteFriendsPage* page) : QWidget(page->mobile_), page_(page) {
    setObjectName("invite_friends.app_bar");
    setFixedHeight(static_cast<int>(kAppBarHeight));
  }
  QString title;

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto look = InviteFriendsAppBarLook::at(page_->header_, page_->icon_);
    QPainter p(this);
    p.fillRect(rect(), look.background);
    p.setFont(textOf(this).title.font());
    p.setPen(look.title);
    // 56 stays free on both sides, not just at the button, so the title is centred on the whole
    // bar: a bar 390 wide leaves it 278.
    p.drawText(QRect(56, 0, width() - 112, height()), Qt::AlignCenter, title);
  }

 private:
  InviteFriendsPage* page_;
};

InviteFriendsPage::InviteFriendsPage(ProviderContainer& container, InviteFriendsActions actions, QWidget* parent,
                                     Clock& clock)
    : ConsumerWidget(container, parent),
      actions_(std::move(actions)),
      clock_(&clock),
      linkShare_(std::make_unique<InviteLinkShare>(container)),
      // Fixed for the life of the page, also across resizes.
      bannerHeight_(0.3 * QeltWindowSizeClass::fromContext(parent ? parent : this).size.height()) {
  setObjectName("invite_friends");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

InviteFriendsPage::~InviteFriendsPage() {
  *alive_ = false;
  // The listeners capture this and use scroll_, so they are let go here, while scroll_, a
  // descendant that the QWidget destructor deletes later, still exists.
  triggers_.clear();
  skyListener_.cancel();
}

void InviteFriendsPage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  placeAppBar();
  if (QeltWindowSizeClass::fromContext(this).isDesktopWidth() != desktop_) requestBuild();
  else if (!desktop_) scheduleMobileScrollInitialization();
}

void InviteFriendsPage::paintEvent(QPaintEvent*) {
  if (desktop_) return;
  // Seen only where the content leaves the page uncovered (overscroll).
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), height() / 2), kSplitTop);
  p.fillRect(QRect(0, height() / 2, width(), height() - height() / 2), Qt::white);
  // Pulled past its top, the banner's sky goes on above it.
  if (!banner_ || !banner_->isVisible()) return;
  const QPoint at = banner_->mapTo(this, QPoint(0, 0));
  // The banner's top lies below the page's top only while the content is pulled down. At 60 the
  // clip leaves a strip 60 high, and the sky is moved to the banner's position so that the two
  // line up.
  if (at.y() <= 0) return;
  p.setClipRect(QRect(0, 0, width(), at.y()));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  ReferralBanner::paintSky(p, ReferralBanner::skyBox(banner_->width(), banner_->height()).translated(at));
}

void InviteFriendsPage::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  desktop_ = QeltWindowSizeClass::fromContext(this).isDesktopWidth();
  if (desktop_) {
    if (!desktopView_) {
      // The order has to match the members of DesktopInvitationActions. The callbacks are copied
      // because the mobile layout still uses actions_.
      DesktopInvitationActions a{actions_.onViewAll, actions_.onRailDestination, actions_.onProfile};
      desktopView_ = new DesktopInviteFriendsView(container(), true, std::move(a), this, *clock_);
      layout()->addWidget(desktopView_);
    }
    if (mobile_) mobile_->hide();
    desktopView_->show();
    update();
    return;
  }
  if (desktopView_) desktopView_->hide();
  if (!mobile_) buildMobile();
  mobile_->show();

  const auto& r = t->pages().referral();
  appBar_->title = r.title();
  appBar_->update();
  // buildMobile() leaves the texts empty and they are filled in on every mobile build, so a change
  // of language needs no new widgets. The lookup goes by the object names set there; a name that
  // is not found is skipped silently.
  if (auto* l = mobile_->findChild<QLabel*>("invite_friends.headline")) l->setText(r.headline());
  if (auto* l = mobile_->findChild<QLabel*>("invite_friends.description")) l->setText(r.description());
  if (auto* l = mobile_->findChild<QLabel*>("invite_friends.my_invitations")) l->setText(r.myInvitation());
  if (auto* b = dynamic_cast<QeltTextButton*>(mobile_->findChild<QWidget*>("invite_friends.view_all"))) {
    QeltTextButtonParams vp = b->qeltParams();
    vp.text = r.viewAll();
    b->setParams(std::move(vp));
  }
  QeltButtonParams sp = share_->qeltParams();
  sp.text = r.shareInviteLink();
  // Cleared first, so that a button from an earlier build loses its handler when there is no user
  // value now.
  sp.onPressed = nullptr;
  if (const UserModel* u = user.valueOrNull()) {
    // Copied out, because u points into a local of this function while the handler runs later.
    // Without a link the handler is still set and start() gets the empty optional.
    const std::optional<QString> link = u->dubLink;
    sp.onPressed = [this, link] { linkShare_->start(share_, link); };
  }
  share_->setParams(std::move(sp));
  share_->setAccessibleName(r.shareInviteLink());
  back_->setAccessibleName(toolkitLabel(ToolkitLabel::back, t->meta().locale));
  update();
  scheduleMobileScrollInitialization();
}

void InviteFriendsPage::buildMobile() {
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  mobile_ = new QWidget(this);
  mobile_->setObjectName("invite_friends.mobile");
  auto* frame = new QVBoxLayout(mobile_);
  frame->setContentsMargins(0, 0, 0, 0);
  scroll_ = new ScrollView(mobile_, *clock_);
  scroll_->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  skyListener_ = scroll_->engine().addListener([this] {
    const bool pulled = scroll_->engine().pixels() < 0;
    // One more repaint after the pull has ended clears the sky strip: for offsets -30, 0, 0 the
    // page repaints at the first two only.
    if (pulled || skyShown_) update();
    skyShown_ = pulled;
  });
  frame->addWidget(scroll_);

  auto* block = new QWidget();
  block->setObjectName("invite_friends.block");
  block->setAutoFillBackground(true);
  QPalette pal = block->palette();
  pal.setColor(QPalette::Window, Qt::white);
  block->setPalette(pal);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  banner_ = new ReferralBanner(bannerHeight_, block);
  column->addWidget(banner_);
  column->addSpacing(20);
  auto* inner = new QVBoxLayout();
  inner->setContentsMargins(16, 0, 16, 0);
  inner->setSpacing(16);
  auto* headline = referralText(QString(), text.heading2, c.textPrimary, block, "invite_friends.headline");
  headline->setWordWrap(true);
  inner->addWidget(headline);
  auto* description = referralText(QString(), text.body, c.textSecondary, block, "invite_friends.description");
  description->setWordWrap(true);
  inner->addWidget(description);
  inner->addWidget(new RewardTable(container(), block));
  auto* heading = new QHBoxLayout();
  heading->addWidget(referralText(QString(), text.title, c.textPrimary, block, "invite_friends.my_invitations"), 1);
  QeltTextButtonParams vp;
  vp.textStyle = text.subtitle.withColor(c.purple500);
  vp.onTap = [this] {
    if (actions_.onViewAll) actions_.onViewAll();
  };
  auto* viewAll = new QeltTextButton(vp, block, *clock_);
  viewAll->setObjectName("invite_friends.view_all");
  heading->addWidget(viewAll);
  inner->addLayout(heading);
  inner->addWidget(new FlowAndInviteCard(container(), block));
  inner->addWidget(new InviteCodeWidget(container(), {}, block, *clock_));
  QeltButtonParams sp;
  sp.size = ButtonSize::large;
  sp.type = ButtonType::fulfill;
  sp.hapticType = HapticFeedbackType::lightImpact;
  sp.textStyle = text.title.withColor(c.textInverse);
  share_ = new QeltButton(sp, block, *clock_);
  share_->setObjectName("invite_friends.share_button");
  inner->addWidget(share_);
  inner->addWidget(new HowToGetWidget(container(), block));
  inner->addSpacing(36 - 16);
  column->addLayout(inner);
  scroll_->setContent(block);

  appBar_ = new AppBar(this);
  QeltIconButtonParams bp;
  bp.child = IconSpec{assets::svg::back, QSizeF(24, 24), Qt::white};
  bp.backgroundColor = Qt::transparent;
  bp.hoverColor = Qt::transparent;
  bp.pressedColor = QColor(0, 0, 0, 20);
  bp.hapticType = HapticFeedbackType::lightImpact;
  bp.onTap = [this] {
    if (actions_.onBack) actions_.onBack();
  };
  // A sibling above the bar, not its child: lowered by up to 20 pixels it
  // reaches below the bar and must not be cut off there.
  back_ = new QeltIconButton(bp, mobile_, *clock_);
  back_->setObjectName("invite_friends.back_button");
  back_->setGraphicsEffect(new QGraphicsOpacityEffect(back_));
  layout()->addWidget(mobile_);
  placeAppBar();
  appBarChanged();
}

void InviteFriendsPage::placeAppBar() {
  if (!appBar_) return;
  // Bar and button lie over the scroll view outside its layout, so they are placed by hand, after
  // each resize and each progress change.
  appBar_->setGeometry(0, 0, mobile_->width() > 0 ? mobile_->width() : width(), appBar_->height());
  appBar_->raise();
  const auto look = InviteFriendsAppBarLook::at(header_, icon_);
  const QSize s = back_->sizeHint();
  back_->setGeometry(appBar_->x() + 8,
                     appBar_->y() + static_cast<int>((kAppBarHeight - s.height()) / 2 + look.iconOffset),
                     s.width(), s.height());
  // Raised after the bar, so that it ends up on top of it and takes the clicks.
  back_->raise();
}

std::optional<double> InviteFriendsPage::appBarHeight() const {
  if (!appBar_ || !appBar_->isVisible() || appBar_->height() <= 0) return std::nullopt;
  return appBar_->height();
}

void InviteFriendsPage::scheduleMobileScrollInitialization() {
  // At most one attempt is pending, and once installed the triggers stay, so build() and
  // resizeEvent() may call this as often as they like.
  if (triggersInstalled_ || initScheduled_) return;
  initScheduled_ = true;
  auto alive = alive_;
  // After the current frame, when the app bar has its height.
  QTimer::singleShot(0, this, [this, alive] {
    if (!*alive) return;
    // Cleared before the early returns below, or a failed attempt would block the later ones.
    initScheduled_ = false;
    if (desktop_ || !scroll_) return;
    const auto a = appBarHeight();
    if (!a) return;  // a later change schedules it again
    // The offset at which the banner's lower edge reaches the bar's. With a banner of 240 and a
    // bar of 56 it is 184: the button's progress starts at 164, the colours at 204. Banner and bar
    // keep their heights, so base can be fixed here.
    const double base = bannerHeight_ - *a;
    triggers_.push_back(scroll_->engine().addListener([this, base] { headerTrigger(base + 20); }));
    triggers_.push_back(scroll_->engine().addListener([this, base] { iconTrigger(base - 20); }));
    triggersInstalled_ = true;
  });
}

void InviteFriendsPage::headerTrigger(double start) {
  const double o = scroll_->engine().pixels();
  const double end = start + kHeaderRange;
  double next = header_;
  // Linear inside the range and held at 0 or 1 outside, so a jump right across it also ends at the
  // proper value; halfway through gives 0.5.
  if (o >= start && o <= end) next = (o - start) / kHeaderRange;
  else if (o < start) next = 0;
  else next = 1;
  // Outside the range the value stays put, and scrolling there costs no update of the bar.
  if (next == header_) return;
  header_ = next;
  logger().debug("animationController: " + progressText(next));
  appBarChanged();
}

void InviteFriendsPage::iconTrigger(double start) {
  const double o = scroll_->engine().pixels();
  const double end = start + kIconRange;
  double next = icon_;
  if (o >= start && o <= end) next = (o - start) / kIconRange;
  else if (o < start) next = 0;
  else next = 1;
  // A scroll step that changes both values updates the bar twice, once from each trigger.
  if (next == icon_) return;
  icon_ = next;
  logger().debug("iconAnimationController: " + progressText(next));
  appBarChanged();
}

void InviteFriendsPage::appBarChanged() {
  logger().debug(QStringLiteral("appBar build"));
  const auto look = InviteFriendsAppBarLook::at(header_, icon_);
  // Works on a copy of the current parameters, so that the tap handler and the other settings
  // stay.
  QeltIconButtonParams bp = back_->params();
  bp.child.tint = look.icon;
  back_->setParams(std::move(bp));
  static_cast<QGraphicsOpacityEffect*>(back_->graphicsEffect())->setOpacity(look.iconOpacity);
  placeAppBar();
  appBar_->update();
}

// Defined here because the conversion to QWidget needs the full class AppBar, which is defined
// above.
QWidget* InviteFriendsPage::appBar() const { return appBar_; }

void InviteFriendsPage::scrollTo(double offset) {
  if (scroll_) scroll_->engine().jumpTo(offset);
}

}  // namespace zorva
