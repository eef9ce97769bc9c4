/*
 * Paints a rounded card and fills it with a white panel of title, tag, status and link, followed
 * by an optional upgrade offer. build() watches the translations and the user, derives the status,
 * offer, tag and skeleton values from them, then replaces the whole body with a new one. Those
 * values stay in members, where the accessors read them. Taps leave through the
 * MembershipCardActions callbacks, and the throttler for the link belongs to the card so that its
 * interval outlasts a rebuild.
 */
#include "feature/user/presentation/membership_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <QFontMetricsF>

#include "component/badge/membership_tag.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_text_button.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/button/zorva_text_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/membership_offer_paragraph.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_button_theme_data.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// Shown while the user is not at hand.
UserModel placeholderUser() {
  // build() uses this user while loading and also after a failure, where it then overwrites the
  // status text and the offer.
  UserModel u;
  u.createdAt = QDateTime::currentDateTime();
  u.username = QStringLiteral("User Name");
  u.emailAddress = QStringLiteral("user@example.com");
  u.premiumStatus = MembershipStatus::active;
  return u;
}

// Plain text format keeps any markup in the text from being interpreted. Wrapping is on by default
// here; build() turns it off for the title.
QLabel* cardText(const QString& text, const AppTextStyle& style, QColor color) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  l->setWordWrap(true);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

// Where a one-line text button draws its baseline: its text is centred in
// the line height inside the padding.
double buttonBaseline(const AppTextStyle& style, const ui::ZorvaInsets& padding) {
  // With a top padding of 4, a line height of 20, an ascent of 12 and a descent of 4, the baseline
  // lies at 4 + (20 - 16) / 2 + 12 = 18.
  const QFontMetricsF fm(style.font());
  return padding.top + (style.lineHeight() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
}

// Every other locale gets the flowing paragraph in build().
bool rowOffer(AppLocale locale) { return locale == AppLocale::zhHans || locale == AppLocale::zhHant; }

}  // namespace

// The clock is kept by address for later builds, so it must outlive the card. The layout is
// created once here and stays empty until build() adds a body.
MembershipCard::MembershipCard(ProviderContainer& container, MembershipCardActions actions, QWidget* parent,
                               Clock& clock)
    : ConsumerWidget(container, parent),
      actions_(std::move(actions)),
      clock_(&clock),
      viewMoreTaps_(kTapThrottle, clock) {
  setObjectName("membership_card");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  requestBuild();
}

void MembershipCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorsOf(this).purple50);
  p.drawRoundedRect(rect(), 20, 20);
}

void MembershipCard::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const auto& m = t->pages().profile().membership();
  const UserModel u = user.valueOrNull() ? *user.valueOrNull() : placeholderUser();
  // The skeleton needs both a missing value and a load under way, so a user already at hand stays
  // visible during a reload.
  skeleton_ = !user.valueOrNull() && user.isLoading();
  const auto [status, offer] = u.getMembershipStatusText(*t);
  status_ = status;
  offer_ = offer;
  // A failed user reads as no membership, without skeleton.
  if (!user.valueOrNull() && !skeleton_) {
    // Both texts were derived from the placeholder, whose status is active, so both must go.
    // Clearing offer_ also leaves out the upgrade part below.
    status_ = m.notActivated();
    offer_.reset();
  }
  tagShown_ = u.currMembershipLineType.has_value() && (user.valueOrNull() || skeleton_);

  if (body_) {
    // deleteLater() keeps the old body alive until control is back in the event loop, so it is
    // hidden now to give up its place in the layout. The delay also spares a button whose handler
    // led to this rebuild.
    body_->hide();
    body_->deleteLater();
  }
  auto* content = new QWidget();
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget();
  // Without this a plain child widget would not paint its palette's window colour.
  inner->setAutoFillBackground(true);
  QPalette ip = inner->palette();
  ip.setColor(QPalette::Window, c.white);
  inner->setPalette(ip);
  auto* row = new QHBoxLayout(inner);
  row->setContentsMargins(16, 16, 16, 16);
  auto* left = new QVBoxLayout();
  auto* titleRow = new QHBoxLayout();
  auto* title = cardText(m.title(), text.title, c.textPrimary);
  title->setWordWrap(false);
  SkeletonEffect::markExempt(title);
  titleRow->addWidget(title);
  if (tagShown_) {
    // tagShown_ is true only when the line type has a value, so it can be dereferenced here.
    auto* tag = new MembershipTag(*u.currMembershipLineType);
    titleRow->addWidget(tag);
  }
  titleRow->addStretch(1);
  left->addLayout(titleRow);
  auto* statusLabel = cardText(status_, text.caption, c.textSecondary);
  statusLabel->setObjectName("membership_card.status");
  left->addWidget(statusLabel);
  row->addLayout(left, 1);
  ui::ZorvaTextButtonParams vp;
  vp.label = m.viewMore();
  // An underlined link in the primary text colour.
  {
    auto link = ui::ZorvaTextButtonThemeData::of(this).textStyle;
    link.underline = true;
    vp.textStyle = link;
  }
  vp.foregroundColor = vp.hoverForegroundColor = c.textPrimary;
  vp.onPressed = [this] {
    if (actions_.onViewMore) viewMoreTaps_.call(actions_.onViewMore);
  };
  auto* more = new ui::ZorvaTextButton(vp);
  more->setObjectName("membership_card.view_more");
  row->addWidget(more, 0, Qt::AlignTop);
  col->addWidget(inner);
  if (offer_) {
    const AppTextStyle linkStyle = text.caption.withColor(c.purple500).withWeight(500);
    if (rowOffer(t->meta().locale)) {
      auto* offerRow = new QHBoxLayout();
      offerRow->setSpacing(8);
      auto* offerLabel = cardText(*offer_, text.caption, c.textPrimary);
      offerLabel->setObjectName("membership_card.offer");
      offerRow->addWidget(offerLabel, 1);
      ui::ZorvaTextButtonParams gp;
      gp.label = m.upgrade();
      gp.textStyle = linkStyle;
      gp.foregroundColor = c.purple500;
      // The callback is handed over directly, without the card's throttler.
      gp.onPressed = actions_.onGetNow;
      auto* get = new ui::ZorvaTextButton(gp);
      get->setObjectName("membership_card.get_now");
      new HapticTap(get, HapticFeedbackType::lightImpact);
      auto* getBox = new QVBoxLayout();
      getBox->setContentsMargins(0, 0, 0, 2);
      getBox->addWidget(get);
      offerRow->addLayout(getBox);
      col->addLayout(offerRow);
    } else {
      QeltTextButtonParams gp;
      gp.text = m.upgrade();
      gp.textStyle = linkStyle;
      gp.onTap = actions_.onGetNow;
      auto* get = new QeltTextButton(gp, nullptr, *clock_);
      get->setObjectName("membership_card.get_now");
      // This fallback has to equal the padding QeltTextButton uses when none is given, or the
      // button's text would sit off the paragraph's baseline.
      const ui::ZorvaInsets pad =
          gp.padding.value_or(ui::ZorvaInsets::symmetric(kQeltSpacingSm, kQeltSpacingXs));
      // The paragraph becomes the button's parent. The final 4 pulls the button four pixels left,
      // towards the last word.
      auto* paragraph = new MembershipOfferParagraph(*offer_, text.caption, c.textPrimary, get,
                                                     buttonBaseline(linkStyle, pad), 4);
      paragraph->setObjectName("membership_card.offer");
      col->addWidget(paragraph);
    }
  }
  QWidget* shown = content;
  if (skeleton_) shown = new SkeletonEffect(content);
  // Holds the outermost widget, the skeleton wrapper if there is one, so the next build() removes
  // what really sits in the layout.
  body_ = shown;
  static_cast<QVBoxLayout*>(layout())->addWidget(shown);
}

}  // namespace zorva
