/*
 * Draws one purchase plan as a tappable card whose look follows the plan selected in the shared
 * Stripe controller. Texts and widgets are built once per locale, while a change of selection only
 * swaps the radio images and the card's colours. A tap passes this card's plan to the controller,
 * and the watched value then brings each card back into build(), where it compares ids. The
 * helpers above the class format prices and style the labels.
 */
#include "feature/membership/presentation/plan_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <charconv>

#include "component/asset/svg_image.h"
#include "component/text/app_text.h"
#include "components/display/zorva_card.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr QRgb kPcInk = 0xFF1E1C23;
constexpr QRgb kPcSecondary = 0xFF44414C;
constexpr QRgb kPcStruck = 0xFFA8A7B0;

// Plain text format keeps characters such as < in a translation or feature from being read as
// markup. A style without a colour falls back to the dark ink.
QLabel* pcLabel(const QString& text, const AppTextStyle& style, QWidget* parent, const char* name = nullptr) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, style.color.value_or(QColor::fromRgba(kPcInk)));
  l->setPalette(p);
  if (name) l->setObjectName(name);
  return l;
}

// Works on a copy of the theme's style, so whatever is not overridden here, such as the font
// family, still comes from the theme.
AppTextStyle pcStyle(const AppTextStyle& base, double size, int weight, QRgb color) {
  AppTextStyle s = base;
  s.fontSize = size;
  s.fontWeight = weight;
  s.color = QColor::fromRgba(color);
  return s;
}

// The yellow pill with the saving.
class PcBadge : public QLabel {
 public:
  PcBadge(const QString& text, const AppTextStyle& style, QWidget* parent) : QLabel(text, parent) {
    setObjectName("plan_card.discount");
    setTextFormat(Qt::PlainText);
    setFont(style.font());
    setContentsMargins(6, 0, 6, 0);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(kPcInk));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height makes the ends full semicircles at any font size.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, QColor(0xFFFFDA33));
    // The painter has to end before QLabel opens its own on the same widget. The pill is painted
    // first so that the text lands on top of it.
    p.end();
    QLabel::paintEvent(e);
  }
};

}  // namespace

// A price of 120 for 12 months gives "$10.00". The month count must not be zero.
QString planCardMonthlyPrice(const PlanData& plan) {
  return QStringLiteral("$") + QString::number(plan.price / plan.monthNum(), 'f', 2);
}

QString shortestDecimalText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the length comes from the end pointer. The shortest
  // form of a double fits well within 64 characters.
  return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}

// The layout stays empty until the first build creates the card. Before that card_ is null, which
// is why the size methods check it and answer 0 or an invalid size.
PlanCard::PlanCard(ProviderContainer& container, PlanData plan, QWidget* parent)
    : ConsumerWidget(container, parent), plan_(std::move(plan)) {
  setObjectName("plan_card." + plan_.id);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

int PlanCard::heightForWidth(int w) const { return card_ ? card_->heightForWidth(w) : 0; }

QSize PlanCard::sizeHint() const { return card_ ? card_->sizeHint() : QSize(); }

// contentLocale_ starts empty, so the first run always builds the content, and the radio and card
// pointers used below are set from then on. Later runs rebuild it only when the locale differs.
void PlanCard::build() {
  const auto t = watch(translationsProvider);
  const PlanData selected = watch(stripeControllerProvider);
  selected_ = selected.id == plan_.id;
  const int locale = static_cast<int>(t->meta().locale);
  if (contentLocale_ != locale) {
    contentLocale_ = locale;
    buildContent();
  }
  radio_->setVisible(!selected_);
  radioActive_->setVisible(selected_);
  // Starting from the card's current parameters keeps its child, padding and tap handler. The
  // decoration can be dereferenced because buildContent() always sets one.
  ui::ZorvaCardParams p = card_->params();
  p.selected = selected_;
  p.decoration->color = selected_ ? QColor(0xFFEFEEFD) : QColor(Qt::white);
  p.decoration->borderColor = selected_ ? QColor(0xFF5131E8) : QColor(0xFFC7C6CD);
  // Both decorations are kept equal, so the colours chosen here apply whichever of the two the
  // card uses.
  p.selectedDecoration = p.decoration;
  card_->setParams(std::move(p));
}

// Reads the translations without watching them, since build() already watches and calls this on a
// locale change. The colours set here are the unselected ones; build() corrects them right
// afterwards.
void PlanCard::buildContent() {
  const auto t = container().read(translationsProvider);
  const auto& pp = t->pages().purchase().plan();
  const AppTextStyle base = textOf(this).body;
  // Deleting the old card also takes it out of the layout, so the new one does not end up below
  // it. On the first run the pointer is null and nothing happens.
  delete card_;
  auto* content = new QWidget();
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  auto* column = new QVBoxLayout();
  column->setSpacing(0);
  column->addWidget(pcLabel(plan_.planType(), pcStyle(base, 16, 500, kPcInk), content, "plan_card.type"));

  auto* priceRow = new QHBoxLayout();
  priceRow->setSpacing(2);
  priceRow->addWidget(pcLabel("USD", pcStyle(base, 12, 400, kPcInk), content), 0, Qt::AlignBaseline);
  priceRow->addWidget(pcLabel(planCardMonthlyPrice(plan_), pcStyle(base, 20, 700, kPcInk), content,
                              "plan_card.monthly_price"),
                      0, Qt::AlignBaseline);
  priceRow->addWidget(pcLabel(pp.perMonth(), pcStyle(base, 12, 400, kPcSecondary), content), 0,
                      Qt::AlignBaseline);
  // The badge and the struck-through price further down depend on the same discount, so a plan
  // without one shows neither.
  if (plan_.discount) {
    priceRow->addSpacing(6);
    priceRow->addWidget(new PcBadge(pp.discount(*plan_.discount), pcStyle(base, 12, 600, kPcInk), content), 0,
                        Qt::AlignVCenter);
  }
  priceRow->addStretch(1);
  column->addLayout(priceRow);

  auto* totalRow = new QHBoxLayout();
  totalRow->setSpacing(4);
  totalRow->addWidget(pcLabel(pp.total(plan_.monthNum(), QString::number(plan_.price, 'f', 2)),
                              pcStyle(base, 12, 400, kPcSecondary), content, "plan_card.total"));
  if (plan_.discount) {
    auto* struck = pcLabel("$" + shortestDecimalText(plan_.originalPrice), pcStyle(base, 12, 400, kPcStruck),
                           content, "plan_card.original_price");
    QFont f = struck->font();
    f.setStrikeOut(true);
    struck->setFont(f);
    totalRow->addWidget(struck);
  }
  totalRow->addStretch(1);
  column->addLayout(totalRow);
  column->addSpacing(16);
  for (const QString& feature : plan_.features) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    line->addWidget(new SvgImage(assets::svg::planFeatureCheck, QSizeF(16, 16), std::nullopt, content), 0,
                    Qt::AlignTop);
    auto* featureText = pcLabel(feature, pcStyle(base, 12, 400, kPcInk), content);
    // Wrapping makes the card's height depend on its width, which is what heightForWidth() reports
    // to the parent layout.
    featureText->setWordWrap(true);
    line->addWidget(featureText, 1);
    column->addLayout(line);
  }
  row->addLayout(column, 1);
  // Both images are created and build() shows exactly one, so a change of selection needs no new
  // widgets.
  radio_ = new SvgImage(assets::svg::radio, QSizeF(20, 20), std::nullopt, content);
  radioActive_ = new SvgImage(assets::svg::radioActive, QSizeF(20, 20), std::nullopt, content);
  radio_->setObjectName("plan_card.radio");
  radioActive_->setObjectName("plan_card.radio_active");
  row->addWidget(radio_, 0, Qt::AlignVCenter);
  row->addWidget(radioActive_, 0, Qt::AlignVCenter);

  ui::ZorvaCardParams p;
  p.child = content;
  p.padding = ui::ZorvaInsets::all(16);
  ui::ZorvaBoxDecoration deco;
  deco.radius = 16;
  deco.borderWidth = 1;
  deco.color = Qt::white;
  deco.borderColor = QColor(0xFFC7C6CD);
  p.decoration = deco;
  p.selectedDecoration = deco;
  p.semanticLabel = plan_.planType() + " " + planCardMonthlyPrice(plan_) + pp.perMonth();
  ProviderContainer* c = &container();
  // The handler leaves selected_ alone. Only build() sets it, from the watched plan, so the flag
  // still holds the state before the tap when the haptic is decided.
  p.onTap = [this, c] {
    // Feedback only for a change; the same plan is selected again anyway.
    if (!selected_) startTask("plan_card: read", c->read(hapticServiceProvider.notifier())->lightImpact());
    c->read(stripeControllerProvider.notifier())->select(plan_);
  };
  card_ = new ui::ZorvaCard(p, this);
  card_->setObjectName("plan_card.card");
  layout()->addWidget(card_);
}

}  // namespace zorva
