/*
 * Draws a membership card and hosts its buttons, all laid out in one fixed design size that is
 * scaled down to the widget's width. A build turns the parameters and translations into stored
 * texts and fresh child buttons, then places them and asks for a repaint. Painting and child
 * placement both start from the same design box and scale, so the painted parts and the real
 * widgets stay aligned. The status decides the badge, the veil over the picture and, together with
 * the subscription flag, the manage button. Taps start detached tasks that open the website or the
 * purchase sheet, unless the owner supplied its own action for the latter.
 */
#include "feature/membership/presentation/membership_card_view.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainterPath>
#include <cmath>

#include "component/button/haptic_tap.h"
#include "component/button/qelt_text_button.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/util/external_links.h"
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Both values are in design units, not pixels; placement and painting apply the scale.
constexpr double kCardPictureHeight = 224;
constexpr double kCardInset = 20;

// Built from the enum's name, so it is not translated: premium becomes "Premium".
QString lineName(LineType line) {
  const QString n = enumName(line);
  return n.left(1).toUpper() + n.mid(1);
}

// The purple pill at the card's foot.
class MembershipCardButton : public QWidget {
 public:
  MembershipCardButton(QString text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), text_(std::move(text)), onTap_(std::move(onTap)) {
    setObjectName("membership_card.get");
    setAccessibleName(text_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    new HapticTap(this, HapticFeedbackType::lightImpact);
  }
  void tap() {
    if (onTap_) onTap_();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height keeps the ends fully round at any scale.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, hasFocus() ? QColor(0xFF4224C4) : QColor(0xFF5131E8));
    p.setPen(Qt::white);
    QFont f = textOf(this).subtitle.font();
    // The text follows the button's height: 14 pixels at 44 high, and at 33 high 10.5, rounded to
    // 11. The lower bound of 1 is there because Qt rejects a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(14 * height() / 44.0))));
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }
  // Acts on release and only inside the button, so dragging off before letting go cancels the tap.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint())) tap();
  }
  // Left empty so that the press stays accepted; QWidget's own handler would ignore it and pass it
  // on to the card.
  void mousePressEvent(QMouseEvent*) override {}
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return tap();
    QWidget::keyPressEvent(e);
  }

 private:
  QString text_;
  std::function<void()> onTap_;
};

}  // namespace

// Everything is placed in proportion to the box, so the picture can be drawn at any size. The
// painter's state is saved and restored because clip, brush, pen and font all change here.
void paintMembershipCardPicture(QPainter& p, const QRectF& box, LineType line) {
  QColor from, to;
  switch (line) {
    case LineType::premium: from = QColor(0xFF2B2118); to = QColor(0xFF8A6A3C); break;
    case LineType::standard: from = QColor(0xFF3A4157); to = QColor(0xFF8C93A8); break;
    default: from = QColor(0xFF1F2A5C); to = QColor(0xFF6C7FE0); break;
  }
  p.save();
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(box, g);
  // The circles reach beyond the box and are cut at its edges. The first has its centre 10% of the
  // height below the top and a radius of 56%, so it would stick out 46% above.
  p.setClipRect(box);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 28));
  p.drawEllipse(QPointF(box.left() + box.width() * 0.85, box.top() + box.height() * 0.1), box.height() * 0.56,
                box.height() * 0.56);
  p.drawEllipse(QPointF(box.left() + box.width() * 0.1, box.top() + box.height() * 1.05), box.height() * 0.36,
                box.height() * 0.36);
  QFont f;
  // At a box height of 224 this is 29.12, cut to 29 pixels.
  f.setPixelSize(std::max(1, static_cast<int>(box.height() * 0.13)));
  f.setWeight(QFont::DemiBold);
  p.setFont(f);
  p.setPen(QColor(255, 255, 255, 235));
  p.drawText(box.adjusted(box.width() * 0.07, 0, -box.width() * 0.07, -box.height() * 0.1),
             Qt::AlignLeft | Qt::AlignBottom, lineName(line));
  p.restore();
}

QString membershipCardStatusText(const Translations& t, MembershipStatus status,
                                 const std::optional<QDateTime>& expiresAt) {
  const auto& m = t.pages().membership();
  switch (status) {
    case MembershipStatus::none: return m.statusNone();
    case MembershipStatus::pending: return m.statusPending();
    // An active membership without an expiry date still gets this sentence, with an empty string
    // in place of the date.
    case MembershipStatus::active: return m.statusExpired(expiresAt ? DateTimeFormatter::format(*expiresAt) : QString());
  }
  return QString();
}

MembershipCardView::MembershipCardView(ProviderContainer& container, MembershipCardViewParams params, QWidget* parent)
    : ConsumerWidget(container, parent), p_(std::move(params)) {
  setObjectName(QStringLiteral("membership_card.") + enumName(p_.lineType));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  requestBuild();
}

bool MembershipCardView::showsBadge() const { return p_.status == MembershipStatus::active; }
// An active membership that is not a subscription gets the badge but no manage button.
bool MembershipCardView::showsManage() const { return p_.status == MembershipStatus::active && p_.isSubscription; }

// Beyond the design width the height stops growing, in step with scale().
int MembershipCardView::heightForWidth(int w) const {
  const double width = std::min<double>(w, kDesignWidth);
  return static_cast<int>(std::lround(width * kDesignHeight / kDesignWidth));
}

QSize MembershipCardView::sizeHint() const { return QSize(335, 372); }

// Never above 1: a narrow card shrinks, a wide one keeps its design size.
double MembershipCardView::scale() const {
  const double w = std::min<double>(width(), kDesignWidth);
  return w / kDesignWidth;
}

// The box is centred sideways and starts at the top. In a widget twice the design width the scale
// is 1 and each side keeps a margin of half a design width.
QRectF MembershipCardView::designBox() const {
  const double s = scale();
  return QRectF((width() - kDesignWidth * s) / 2, 0, kDesignWidth * s, kDesignHeight * s);
}

void MembershipCardView::openMembershipWebsite() {
  const auto t = container().read(translationsProvider);
  const AppLocale locale = t->meta().locale;
  startTask("membership_card_view: open",
            TransferCodeWebsiteLauncher::open(ExternalLinks().membership(locale, p_.userId), locale,
                                              &container(), TransferCodeWebsiteTarget::membership));
}

// Runs again when the translations change, so the buttons are deleted and made anew with the
// current texts.
void MembershipCardView::build() {
  const auto t = watch(translationsProvider);
  const auto& m = t->pages().membership();
  statusText_ = membershipCardStatusText(*t, p_.status, p_.expiresAt);
  badgeText_ = m.statusActive();
  delete manage_;
  // Cleared at once, because placeChildren() tests these pointers and not every build creates both
  // buttons.
  manage_ = nullptr;
  delete get_;
  get_ = nullptr;
  if (showsManage()) {
    QeltTextButtonParams mp;
    mp.text = m.viewSettings();
    auto style = textOf(this).body.withColor(QColor(0xFF1E1C23));
    style.underline = true;
    mp.textStyle = style;
    mp.padding = ui::ZorvaInsets{};
    mp.onTap = [this] { openMembershipWebsite(); };
    manage_ = new QeltTextButton(mp, this);
    manage_->setObjectName("membership_card.manage");
    manage_->setAccessibleName(m.viewSettings());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    manage_->show();
  }
  if (p_.showGetButton) {
    ProviderContainer* c = &container();
    // Copied rather than moved out of the parameters, since a later build needs it again.
    std::function<void()> onGet = p_.onGet;
    if (!onGet)
      onGet = [c] {
        startTask("membership_card_view: PurchaseBottomSheetRoute{}.pus",
                  PurchaseBottomSheetRoute{}.push(*c->read(routerProvider)));
      };
    get_ = new MembershipCardButton(m.getNow(), std::move(onGet), this);
    get_->show();
  }
  setAccessibleName(lineName(p_.lineType) + " " + statusText_);
  // New children have no geometry yet, and a rebuild brings no resize event that would place them.
  placeChildren();
  update();
}

void MembershipCardView::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  placeChildren();
}

void MembershipCardView::placeChildren() {
  const QRectF box = designBox();
  const double s = scale();
  // Maps a rectangle in design units to whole widget pixels; at scale 0.5 the 44 high button
  // becomes 22 high.
  auto at = [&](double x, double y, double w, double h) {
    return QRect(static_cast<int>(std::lround(box.left() + x * s)), static_cast<int>(std::lround(box.top() + y * s)),
                 static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(h * s)));
  };
  if (manage_) {
    const QSize hint = manage_->sizeHint();
    const QRect row = at(kCardInset, kCardPictureHeight + kCardInset, kDesignWidth - 2 * kCardInset, 20);
    // The button keeps its own size hint, unscaled, and ends at the row's right edge.
    // QRect::right() is left + width - 1, hence the + 1: a row from 20 with width 100 has right()
    // 119, and a 30 wide button starts at 90 and covers up to 119.
    manage_->setGeometry(row.right() - hint.width() + 1, row.center().y() - hint.height() / 2, hint.width(),
                         hint.height());
  }
  if (get_) get_->setGeometry(at(kCardInset, kDesignHeight - kCardInset - 44, kDesignWidth - 2 * kCardInset, 44));
}

void MembershipCardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = designBox();
  // The offset is in widget pixels, so it must come before the scaling, which would shrink it too.
  // From here on all coordinates are design units.
  p.translate(box.topLeft());
  p.scale(scale(), scale());
  const QRectF card(0, 0, kDesignWidth, kDesignHeight);
  QPainterPath shape;
  shape.addRoundedRect(card, 16, 16);
  // The card fills its box, so its soft shadow is kept to a faint edge.
  p.setPen(QPen(QColor(0, 0, 0, 26), 1));
  // Drawn before the white fill, which then covers the inner half of the stroke.
  p.drawPath(shape);
  p.fillPath(shape, Qt::white);
  p.save();
  p.setClipPath(shape);
  const QRectF picture(0, 0, kDesignWidth, kCardPictureHeight);
  paintMembershipCardPicture(p, picture, p_.lineType);
  // Without a membership a 60% white veil (153 of 255) fades the picture, including the name
  // painted on it.
  if (p_.status == MembershipStatus::none) p.fillRect(picture, QColor(255, 255, 255, 153));
  p.restore();

  const auto& text = textOf(this);
  const double rowTop = kCardPictureHeight + kCardInset;
  QFont nameFont = text.title.font();
  p.setFont(nameFont);
  p.setPen(QColor(0xFF1E1C23));
  const QString name = lineName(p_.lineType);
  // The badge starts after the name, so the name is measured with the very font it is drawn in.
  const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
  p.drawText(QRectF(kCardInset, rowTop, nameWidth + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, name);
  if (showsBadge()) {
    QFont bf = text.caption.withWeight(500).font();
    // The extra 16 leaves 8 on each side of the centred text. A 60 wide name and a 40 wide badge
    // text give a badge 56 wide, starting at 20 + 60 + 8 = 88.
    const double bw = QFontMetricsF(bf).horizontalAdvance(badgeText_) + 16;
    // 28 high, overhanging the 20 high row by 4 each way.
    const QRectF badge(kCardInset + nameWidth + 8, rowTop - 4, bw, 28);
    QPainterPath bp;
    bp.addRoundedRect(badge, 4, 4);
    p.fillPath(bp, QColor(0xFFEFEEFD));
    p.setFont(bf);
    p.setPen(QColor(0xFF5131E8));
    p.drawText(badge, Qt::AlignCenter, badgeText_);
  }
  p.setFont(text.body.font());
  p.setPen(QColor(0xFFA8A7B0));
  // The status line starts at 224 + 48 = 272, below the name row, which ends at 264, and the
  // badge, which ends at 268.
  p.drawText(QRectF(kCardInset, kCardPictureHeight + 48, kDesignWidth - 2 * kCardInset, 20),
             Qt::AlignLeft | Qt::AlignVCenter, statusText_);
}

}  // namespace zorva
