/*
 * Shows the desktop invitation page as a refreshable list, with a navigation rail beside it on
 * request. Each build watches the translations, the user and the referral totals, then creates the
 * hero, summary and steps anew and hands them to the list, while the list and the rail themselves
 * persist. The section builders get the user or totals as plain pointers that may be null, and
 * show a loading text or zeros then. Presses leave through the actions struct, the link share or
 * the clipboard.
 */
#include "feature/referral/presentation/ui/desktop/desktop_invite_friends_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/referral/presentation/controller/referral_stats_controller.h"
#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"
#include "feature/referral/presentation/ui/invite_link_share.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr int kHeroHeight = 248;
constexpr int kHeroPictureWidth = 320;
constexpr int kStepCardHeight = 200;

// QCoro tasks run eagerly, so each refresh is under way once it is called and the awaits only
// collect the results. If one takes 1 s and the other 3 s, the pull lasts about 3 s, not 4.
QCoro::Task<> refreshInvitationPage(ProviderContainer* c) {
  auto records = c->read(referralControllerProvider.notifier());
  auto stats = c->read(referralStatsControllerProvider.notifier());
  // Both start at once; the pull ends when both have.
  auto recordsDone = records->refresh();
  auto statsDone = stats->refresh();
  co_await std::move(recordsDone);
  co_await std::move(statsDone);
}

// A panel with rounded corners in one colour, optionally outlined.
class InvitationPanel : public QWidget {
 public:
  InvitationPanel(QColor fill, std::optional<QColor> outline, double radius, QWidget* parent)
      : QWidget(parent), fill_(fill), outline_(outline), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps a 1 px outline, centred on the path, within the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.fillPath(box, fill_);
    if (outline_) {
      p.setPen(QPen(*outline_, 1));
      p.drawPath(box);
    }
  }

 private:
  QColor fill_;
  std::optional<QColor> outline_;
  double radius_;
};

// The picture at the right of the panel, cropped to cover, its outer
// corners rounded like the panel's.
class HeroPicture : public QWidget {
 public:
  // Cropped to cover, so it gives up width before the invite code does.
  explicit HeroPicture(QWidget* parent) : QWidget(parent) {
    // Together with the Maximum policy this lets the layout shrink the picture from the hinted 320
    // px down to 160, but not stretch it.
    setMinimumWidth(kHeroPictureWidth / 2);
    setMaximumWidth(kHeroPictureWidth);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override { return {kHeroPictureWidth, 0}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip starts 20 px left of the widget, so the left corners with their 16 px radius fall
    // outside it. The left edge stays straight and only the right corners are rounded.
    clip.addRoundedRect(QRectF(rect()).adjusted(-20, 0, 0, 0), 16, 16);
    p.setClipPath(clip);
    paintAssetImage(p, QRectF(rect()), assets::images::desktopReferralBanner, Qt::KeepAspectRatioByExpanding);
  }
};

// One line, cut with an ellipsis; the accessible name keeps the whole text.
class ElidedCode : public QWidget {
 public:
  // Also used for the step titles, which then replace the object name set here.
  ElidedCode(QString text, QFont font, QColor color, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color) {
    setObjectName("desktop_invitation.code");
    setFont(font);
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(font).height() + 4);
    // A code of usual length shows whole; only a very long one is cut.
    const QFontMetrics m(font);
    // The smaller of the text's own width and ten letters M. If ten M take 140 px, a 90 px text
    // asks for 90 and is not cut, while a 300 px text may be squeezed to 140.
    setMinimumWidth(std::min(m.horizontalAdvance(text_), m.horizontalAdvance(QString(10, 'M'))));
  }
  // The hint equals the minimum, so a long text does not widen the page; extra width comes from
  // the layout's stretch.
  QSize sizeHint() const override { return {minimumWidth(), height()}; }
  const QString& text() const { return text_; }
  // Whole when its advance fits: the elider measures fractional widths and
  // would cut a text exactly as wide as its box.
  QString shownText() const {
    const QFontMetrics m(font());
    return m.horizontalAdvance(text_) <= width() ? text_ : m.elidedText(text_, Qt::ElideRight, width());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
  }

 private:
  QString text_;
  QColor color_;
};

// Wrapped text of at most `maxLines` lines, the last one cut with an ellipsis.
class ClampedText : public QWidget {
 public:
  ClampedText(QString text, QFont font, QColor color, int maxLines, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), color_(color), maxLines_(maxLines) {
    setFont(font);
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Room for maxLines_ lines is reserved even when the text needs fewer: at a line spacing of 20
    // and 3 lines the height is 60. The height therefore does not depend on the width.
    setFixedHeight(QFontMetrics(font).lineSpacing() * maxLines_);
  }
  // The lines as drawn at the current width.
  QStringList shownLines() const {
    QStringList out;
    QTextLayout layout(text_, font());
    layout.beginLayout();
    for (int i = 0; i < maxLines_; ++i) {
      QTextLine line = layout.createLine();
      // An invalid line means that the text is used up before the limit.
      if (!line.isValid()) break;
      // The layout gets at least 1 px even while the widget has no width yet.
      line.setLineWidth(std::max(1, width()));
      // True only on the last permitted line with text left over. With 3 lines and 150 characters,
      // a third line that starts at 80 and holds 40 ends at 120, so it must be elided.
      const bool last = i == maxLines_ - 1 && line.textStart() + line.textLength() < text_.size();
      // A length of -1 takes the whole remainder, because elidedText adds the ellipsis only to a
      // text too wide for the box. Passing just the fitted part would hide that something was cut.
      const QString part = text_.mid(line.textStart(), last ? -1 : line.textLength());
      // simplified() turns line breaks in the remainder into single spaces, since it is drawn as
      // one line.
      out << (last ? QFontMetrics(font()).elidedText(part.simplified(), Qt::ElideRight, width()) : part);
    }
    layout.endLayout();
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(color_);
    const int step = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : shownLines()) {
      // Trimming drops the space that a wrapped line keeps at its end.
      p.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line.trimmed());
      y += step;
    }
  }

 private:
  QString text_;
  QColor color_;
  int maxLines_;
};

}  // namespace

// Creates the parts that outlive a rebuild: the optional rail, the scroll list and the share
// helper. requestBuild comes last because build fills list_.
DesktopInviteFriendsView::DesktopInviteFriendsView(ProviderContainer& container, bool showNavigationRail,
                                                   DesktopInvitationActions actions, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent),
      showNavigationRail_(showNavigationRail),
      actions_(std::move(actions)),
      clock_(&clock),
      share_(std::make_unique<InviteLinkShare>(container)) {
  setObjectName("desktop_invitation");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ZorvaSemanticThemeData::of(this).surface);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (showNavigationRail_) {
    InvitationNavigationRailParams rp;
    // Rail callbacks are optional: an action that was not supplied makes the press do nothing.
    rp.onDestinationSelected = [this](int index) {
      if (actions_.onRailDestination) actions_.onRailDestination(index);
    };
    rp.onProfileSelected = [this] {
      if (actions_.onProfile) actions_.onProfile();
    };
    rp.extended = QeltWindowSizeClass::fromContext(this).size.width() >= InvitationNavigationRail::kExtendedMinWidth;
    rail_ = makeInvitationNavigationRail(container, std::move(rp), this);
    row->addWidget(rail_);
    row->addSpacing(24);
  }
  // The refresh callback captures the container and not the view, so the container has to outlive
  // the list.
  ProviderContainer* c = &container;
  list_ = new RefreshScrollView([c] { return refreshInvitationPage(c); }, this, clock);
  list_->setObjectName("desktop_invitation.list");
  list_->spinner()->setObjectName("referral_refresh_indicator");
  row->addWidget(list_, 1);
  requestBuild();
}

DesktopInviteFriendsView::~DesktopInviteFriendsView() = default;

// Repeats the constructor's width test, so the rail folds or unfolds as the window crosses
// kExtendedMinWidth. The test uses the window's width, not that of this view.
void DesktopInviteFriendsView::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  if (rail_)
    rail_->setExtended(QeltWindowSizeClass::fromContext(this).size.width() >= InvitationNavigationRail::kExtendedMinWidth);
}

void DesktopInviteFriendsView::build() { list_->setContent(buildContent()); }

// The providers are watched here, and the section builders merely read the translations: a change
// already rebuilds the whole page through this method. A section that needs another provider's
// changes must have it watched too.
QWidget* DesktopInviteFriendsView::buildContent() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto stats = watch(referralStatsControllerProvider);
  const auto& d = t->pages().desktopInvitation();
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  // Beside the shell's rail the desktop pages share one inset: nothing at
  // the left, 24 at the top and right.
  column->setContentsMargins(0, 24, 24, 32);
  column->setSpacing(24);
  auto* title = referralText(d.title(), textOf(this).heading1, colorsOf(this).textPrimary, content,
                             "desktop_invitation.title");
  column->addWidget(title);
  column->addWidget(buildHero(user.valueOrNull()));
  // Two layers can be empty: the pointer is null while there is no value, and the value itself may
  // be an optional without totals. Both cases reach buildSummary as null.
  const std::optional<ReferralStatModel>* known = stats.valueOrNull();
  column->addWidget(buildSummary(known && known->has_value() ? &**known : nullptr));
  column->addWidget(buildSteps());
  column->addStretch(1);
  return content;
}

QWidget* DesktopInviteFriendsView::buildHero(const UserModel* user) {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopInvitation();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  // Made without a parent; the caller's addWidget gives it one. The same holds for the code field.
  auto* panel = new InvitationPanel(c.purple50, std::nullopt, 16, nullptr);
  panel->setObjectName("desktop_invitation.hero");
  panel->setFixedHeight(kHeroHeight);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* left = new QVBoxLayout();
  left->setContentsMargins(32, 24, 32, 24);
  left->setSpacing(12);
  // With its counterpart below the actions, this stretch centres the texts vertically in the fixed
  // height.
  left->addStretch(1);
  left->addWidget(referralText(d.heroTitle(), text.heading2, c.textPrimary, panel, "desktop_invitation.hero_title"));
  auto* explanation =
      referralText(d.heroDescription(), text.body, c.textSecondary, panel, "desktop_invitation.hero_description");
  explanation->setWordWrap(true);
  left->addWidget(explanation);
  left->addSpacing(4);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(12);
  // An unknown user and a user without a code both arrive as an empty string, so the field treats
  // them alike.
  actions->addWidget(buildCodeField(user ? user->selfReferCode : QString()), 1);
  ui::ZorvaButtonParams sp;
  sp.label = d.shareLink();
  sp.size = ui::ZorvaButtonSize::medium;
  sp.variant = ui::ZorvaButtonVariant::filled;
  // Sharing depends on a known user, not on a link: the link may be absent and is passed on as an
  // optional.
  sp.enabled = user != nullptr;
  if (user) {
    // Copied because the handler runs after this build, when the user pointer may no longer be
    // valid.
    const std::optional<QString> link = user->dubLink;
    sp.onPressed = [this, link] { share_->start(this, link); };
  }
  auto* share = new ui::ZorvaButton(sp, panel);
  share->setObjectName("desktop_invitation.share_button");
  actions->addWidget(share, 0, Qt::AlignVCenter);
  left->addLayout(actions);
  left->addStretch(1);
  row->addLayout(left, 1);
  row->addWidget(new HeroPicture(panel));
  return panel;
}

QWidget* DesktopInviteFriendsView::buildCodeField(const QString& code) {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopInvitation();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* field = new InvitationPanel(ui::ZorvaSemanticThemeData::of(this).surface, c.border, 12, nullptr);
  field->setObjectName("desktop_invitation.code_field");
  field->setFixedHeight(48);
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(16, 0, 12, 0);
  row->setSpacing(12);
  row->addWidget(referralText(d.inviteCode(), text.body, c.textSecondary, field));
  // This one flag selects the text, its colour and whether copying is possible, so the loading
  // text cannot be copied as a code.
  const bool known = !code.isEmpty();
  row->addWidget(new ElidedCode(known ? code : t->pages().common().loading(), text.title.font(),
                                known ? c.textPrimary : c.textTertiary, field),
                 1);
  ui::ZorvaTextButtonParams cp;
  cp.label = d.copy();
  cp.textStyle = text.link.withColor(c.purple500);
  cp.enabled = known;
  // The capture copies the string although code is a reference, so the handler does not depend on
  // the caller's temporary.
  if (known) cp.onPressed = [this, code] { copyCode(code); };
  auto* copy = new ui::ZorvaTextButton(cp, field);
  copy->setObjectName("desktop_invitation.copy_button");
  row->addWidget(copy, 0, Qt::AlignVCenter);
  return field;
}

void DesktopInviteFriendsView::copyCode(const QString& code) {
  QGuiApplication::clipboard()->setText(code);
  showInfoToast(container().read(translationsProvider)->pages().referral().copySuccess(), this);
}

// Null totals are drawn as 0 and 0, so the card has the same shape before and after they are
// known.
QWidget* DesktopInviteFriendsView::buildSummary(const ReferralStatModel* stats) {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopInvitation();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* summary = new QWidget();
  auto* column = new QVBoxLayout(summary);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* header = new QHBoxLayout();
  header->addWidget(referralText(d.yourInvites(), text.heading3, c.textPrimary, summary), 1);
  ui::ZorvaTextButtonParams vp;
  vp.label = d.viewAll();
  vp.textStyle = text.subtitle.withColor(c.purple500);
  vp.foregroundColor = c.purple500;
  vp.onPressed = [this] {
    if (actions_.onViewAll) actions_.onViewAll();
  };
  auto* viewAll = new ui::ZorvaTextButton(vp, summary);
  viewAll->setObjectName("desktop_invitation.view_all_button");
  header->addWidget(viewAll);
  column->addLayout(header);

  auto* card = new InvitationPanel(ui::ZorvaSemanticThemeData::of(this).surface, c.border, 12, summary);
  card->setObjectName("desktop_invitation.summary_card");
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(24, 20, 24, 20);
  row->setSpacing(24);
  // Appends one column to the row, so the order of the calls below sets the order on screen:
  // months, divider, friends. It captures by reference and is used only within this method.
  auto metric = [&](const QString& label, qint64 value, const char* name) {
    auto* m = new QVBoxLayout();
    m->setSpacing(4);
    m->addWidget(referralText(label, text.body, ui::ZorvaSemanticThemeData::of(this).textSecondary, card));
    m->addWidget(referralText(QString::number(value), text.heading1, c.textPrimary, card, name));
    row->addLayout(m, 1);
  };
  metric(d.monthsEarned(), stats ? stats->totalMonths : 0, "desktop_invitation.months_earned");
  auto* divider = new QWidget(card);
  divider->setFixedWidth(1);
  // A plain QWidget child does not paint its Window colour unless auto-fill is on; without this
  // the divider would be invisible.
  divider->setAutoFillBackground(true);
  QPalette p = divider->palette();
  p.setColor(QPalette::Window, c.border);
  divider->setPalette(p);
  row->addWidget(divider);
  metric(d.friendsInvited(), stats ? stats->totalCount : 0, "desktop_invitation.friends_invited");
  column->addWidget(card);
  return summary;
}

QWidget* DesktopInviteFriendsView::buildSteps() {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().desktopInvitation();
  const auto& r = t->pages().referral();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const auto& semantic = ui::ZorvaSemanticThemeData::of(this);
  auto* steps = new QWidget();
  auto* column = new QVBoxLayout(steps);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(referralText(d.howItWorks(), text.heading3, c.textPrimary, steps));
  auto* row = new QHBoxLayout();
  row->setSpacing(16);
  struct Step {
    QString label;
    SvgGenImage icon;
    QString title;
    QString description;
  };
  // The step labels come from the general referral texts, while titles and descriptions are the
  // desktop page's own.
  const Step all[] = {
      {r.step1().label(), assets::svg::desktopInviteAdd, d.step1Title(), d.step1Description()},
      {r.step2().label(), assets::svg::desktopInviteUpgrade, d.step2Title(), d.step2Description()},
      {r.step3().label(), assets::svg::desktopInviteReward, d.step3Title(), d.step3Description()},
  };
  int i = 0;
  for (const Step& s : all) {
    auto* card = new InvitationPanel(semantic.surface, c.border, 12, steps);
    // Incremented before use, so the names run from step_1 to step_3.
    card->setObjectName(QStringLiteral("desktop_invitation.step_%1").arg(++i));
    // One fixed height keeps the cards level whatever the length of their texts.
    card->setFixedHeight(kStepCardHeight);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(20, 20, 20, 16);
    inner->setSpacing(6);
    // A radius of 20 on a 40 px square gives a circle. The 8 px margins leave 40 - 16 = 24 px,
    // just the size of the icon.
    auto* badge = new InvitationPanel(semantic.surfaceSubtle, std::nullopt, 20, card);
    badge->setFixedSize(40, 40);
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 8, 8, 8);
    badgeRow->addWidget(new SvgImage(s.icon, QSizeF(24, 24), std::nullopt, badge));
    inner->addWidget(badge);
    inner->addSpacing(6);
    inner->addWidget(referralText(s.label, text.caption, semantic.textTertiary, card));
    auto* title = new ElidedCode(s.title, text.title.font(), c.textPrimary, card);
    title->setObjectName("desktop_invitation.step_title");
    inner->addWidget(title);
    // Limited to three lines because the card cannot grow; the accessible name still holds the
    // whole description.
    auto* description = new ClampedText(s.description, text.body.font(), semantic.textSecondary, 3, card);
    description->setObjectName("desktop_invitation.step_description");
    inner->addWidget(description);
    inner->addStretch(1);
    row->addWidget(card, 1, Qt::AlignTop);
  }
  column->addLayout(row);
  return steps;
}

}  // namespace zorva
