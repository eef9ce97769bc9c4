/*
 * Builds a page with a collapsing title, a description and three option cards, each of which
 * pushes its own route. The constructor prepares the layout and the refusal to pop, and each build
 * then replaces the scroll view with one made from the current translations and theme. A tap on a
 * card plays a haptic at once and hands its action to the one debouncer of the page. The
 * recommended card also gets a tag, which an event filter keeps in its corner.
 */
#include "feature/membership/presentation/quota_exceeded_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/text/app_text.h"
#include "components/display/zorva_card.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/pop_guard.h"

namespace zorva {

namespace {

constexpr SvgGenImage kUpgradeIcon{"assets/svg/quota_execeed_upgrade.svg"};
constexpr SvgGenImage kManageIcon{"assets/svg/quota_exceded_manage.svg"};
constexpr SvgGenImage kAccountIcon{"assets/svg/quota_exceded_account.svg"};
constexpr SvgGenImage kRightArrow{"assets/svg/right_arrow.svg"};

// The tag's outline: square top-left and bottom-right corners, the card's own
// corner at the top right, a wide curve at the bottom left.
QPainterPath recommendedTagPath(QSizeF size) {
  // r1 equals the radius of 16 in the card's decoration, so the tag's top-right corner follows the
  // card's edge. If one changes, the other has to change with it.
  const double w = size.width(), h = size.height(), r1 = 16, r2 = 24;
  QPainterPath p;
  p.moveTo(0, 0);
  p.lineTo(w - r1, 0);
  p.quadTo(w, 0, w, r1);
  p.lineTo(w, h);
  p.lineTo(r2, h);
  p.quadTo(0, h, 0, h - r2);
  p.lineTo(0, 0);
  p.closeSubpath();
  return p;
}

class QepRecommendedTag : public QWidget {
 public:
  QepRecommendedTag(QString text, AppTextStyle style, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), style_(std::move(style)) {
    setObjectName("quota_exceeded.recommended_tag");
    const QFontMetrics fm(style_.font());
    // The padding is 12 left, 8 right, 2 above and 4 below. A text 60 wide and 14 high gives a tag
    // of 80 by 20, and paintEvent takes the same 20 and 6 off again to get back the 60 by 14 for
    // the text. Both places must change together.
    setFixedSize(12 + fm.horizontalAdvance(text_) + 8, 2 + fm.height() + 4);
    // The tag lies on top of the card, and without this it would catch the taps meant for the card
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(recommendedTagPath(size()), QColor(0xFF5131E8));
    p.setFont(style_.font());
    p.setPen(Qt::white);
    p.drawText(QRectF(12, 2, width() - 20, height() - 6), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  AppTextStyle style_;
};

// Keeps the tag at the card's top-right corner.
class QepTagPlacer : public QObject {
 public:
  // The card is the parent, so the filter goes when the card goes. The tag is a child of that card
  // too, which keeps the bare pointer valid for as long as resizes arrive.
  QepTagPlacer(QWidget* tag, QWidget* card) : QObject(card), tag_(tag) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    // The tag stands outside the card's layout, so nothing else moves it when the width changes.
    // On a card 350 wide, a tag of 80 goes to x = 270.
    if (e->type() == QEvent::Resize) tag_->move(static_cast<QWidget*>(watched)->width() - tag_->width(), 0);
    // The event is only observed; returning true would keep the resize from the card itself.
    return false;
  }

 private:
  QWidget* tag_;
};

}  // namespace

QuotaExceededPage::QuotaExceededPage(ProviderContainer& container, Clock& clock, QWidget* parent)
    : ConsumerWidget(container, parent), debouncer_(Milliseconds(100), clock), clock_(&clock) {
  setObjectName("quota_exceeded_page");
  // The member leaves only through one of the options: the system back and
  // the mouse's back button are refused.
  setProperty(kRefusesPopProperty, true);
  // Makes Qt fill the page with the palette's Window colour, which build() sets from the theme.
  setAutoFillBackground(true);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void QuotaExceededPage::build() {
  const auto translations = watch(translationsProvider);
  const auto& q = translations->pages().quotaExceeded();
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& spacing = spacingOf(this);
  // Starts from the present palette, so that only the Window role changes and the others stay as
  // they are.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colors.white);
  setPalette(pal);

  ProviderContainer* c = &container();
  // Makes one option: a holder that carries the outer margins, the tappable card inside it, and in
  // the card a row of icon, texts and arrow. The lambda captures build()'s locals by reference and
  // must not be kept after build() returns; the tap handler made inside it captures by value for
  // that reason.
  auto card = [&](const QString& key, const QString& title, const QString& subtitle, const SvgGenImage& icon,
                  QColor background, std::function<void()> action, bool recommended) -> QWidget* {
    auto* holder = new QWidget();
    holder->setObjectName(key + ".holder");
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(static_cast<int>(spacing.xl), 0, static_cast<int>(spacing.xl), static_cast<int>(spacing.md));
    auto* row = new QWidget();
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(static_cast<int>(spacing.md));
    rl->addWidget(new SvgImage(icon, QSizeF(40, 40), std::nullopt, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(new AppText(title, text.subtitle.withColor(colors.textPrimary), row));
    texts->addWidget(new AppText(subtitle, text.caption.withColor(colors.textTertiary), row));
    // The texts take all the spare width, which pushes the arrow to the right edge.
    rl->addLayout(texts, 1);
    rl->addWidget(new SvgImage(kRightArrow, QSizeF(16, 16), std::nullopt, row), 0, Qt::AlignVCenter);

    ui::ZorvaCardParams p;
    p.child = row;
    p.padding = ui::ZorvaInsets::all(spacing.lg);
    ui::ZorvaBoxDecoration deco;
    deco.color = background;
    deco.radius = 16;
    p.decoration = deco;
    p.semanticLabel = title;
    p.onTap = [this, c, action = std::move(action)] {
      // The haptic plays at once; the action waits for the burst to end.
      startTask("quota_exceeded_page: read", c->read(hapticServiceProvider.notifier())->lightImpact());
      // The cards share this debouncer, so tapping two of them within 100 ms opens only the route
      // of the second instead of stacking both.
      debouncer_.call(action);
    };
    auto* cardWidget = new ui::ZorvaCard(p, holder);
    cardWidget->setObjectName(key);
    cardWidget->setAccessibleName(title);
    hl->addWidget(cardWidget);
    if (recommended) {
      auto* tag = new QepRecommendedTag(q.recommendedTag(), text.caption.withWeight(500), cardWidget);
      tag->raise();
      // Installed while the card is still being put together, so the filter also sees the resize
      // that gives the card its first real width and the tag lands in the corner from the start.
      cardWidget->installEventFilter(new QepTagPlacer(tag, cardWidget));
      tag->show();
    }
    return holder;
  };

  // Turns any route into a tap action. The container pointer and the route are captured by value,
  // as the action runs long after build() has returned.
  auto push = [c](auto route) {
    return [c, route] { startTask("quota_exceeded_page: push", route.push(*c->read(routerProvider))); };
  };
  QeltSnapScrollViewParams params;
  params.title = q.title();
  params.expandedHeight = 84;
  params.collapsibleTitle = true;
  auto* description = new AppText(q.description(), text.body.withColor(colors.textSecondary));
  auto* descHolder = new QWidget();
  auto* dl = new QVBoxLayout(descHolder);
  dl->setContentsMargins(static_cast<int>(spacing.xl), 0, static_cast<int>(spacing.xl), static_cast<int>(spacing.lg));
  dl->addWidget(description);
  params.children << descHolder;
  params.children << card("quota_exceeded.upgrade", q.options().upgrade().title(), q.options().upgrade().subtitle(),
                          kUpgradeIcon, QColor(0xFFEFEEFD), push(PurchaseBottomSheetRoute{}), true);
  params.children << card("quota_exceeded.manage", q.options().manage().title(), q.options().manage().subtitle(),
                          kManageIcon, QColor(0xFFF9F9F9), push(DeviceManagementPageRoute{}), false);
  params.children << card("quota_exceeded.switch_account", q.options().switchAccount().title(),
                          q.options().switchAccount().subtitle(), kAccountIcon, QColor(0xFFF9F9F9),
                          push(LogoutBottomSheetRoute{}), false);
  auto* gap = new QWidget();
  // Leaves empty space after the last card, so the list can scroll it clear of the bottom edge.
  gap->setFixedHeight(80);
  params.children << gap;

  // Qt takes a deleted widget out of its layout, so the old view leaves no entry behind and the
  // layout holds just the new one.
  delete content_;
  content_ = new QeltSnapScrollView(std::move(params), this, *clock_);
  content_->setObjectName("quota_exceeded.scroll_view");
  layout_->addWidget(content_);
}

}  // namespace zorva
