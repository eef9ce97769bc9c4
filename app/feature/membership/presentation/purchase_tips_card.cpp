/*
 * Draws the rounded notes card and fills it with a title and one running paragraph that carries a
 * tappable terms link. The constructor sets the margins and asks for a build. Each build replaces
 * the whole body from the current translations, and the background is painted separately in
 * paintEvent, so it does not depend on the body.
 */
#include "feature/membership/presentation/purchase_tips_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/sheet/auto_renew_policy_bottom_sheet.h"
#include "component/text/app_text.h"
#include "component/text/inline_text_view.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr QRgb kTipsMuted = 0xFFA8A7B0;
constexpr int kTipsMargin = 20;

// The texts end their lines with "\n"; the paragraph breaks on the line
// separator, and the last break would only add an empty line.
QString ptcLines(QString s) {
  // Inside one text layout a line separator starts a new line without starting a new paragraph, so
  // "a\nb\n" becomes two lines followed by an empty one.
  s.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  return s;
}

}  // namespace

PurchaseTipsCard::PurchaseTipsCard(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("purchase.tips_card");
  auto* l = new QVBoxLayout(this);
  // The 12 is added to the painted margin, so the text starts 32 from the widget's edge and 12
  // inside the grey box.
  l->setContentsMargins(kTipsMargin + 12, 12, kTipsMargin + 12, 12);
  requestBuild();
}

void PurchaseTipsCard::build() {
  const auto t = watch(translationsProvider);
  const auto& tips = t->pages().purchase().tips();
  const auto& text = textOf(this);
  const QColor muted = QColor::fromRgba(kTipsMuted);
  // The title and the paragraph are children of the body and go with it, so a pointer taken from
  // paragraph() does not outlast the next build.
  delete body_;
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new AppText(tips.title(), text.subtitle.withColor(muted), body_));
  const AppTextStyle plain = text.caption.withColor(muted);
  AppTextStyle link = plain.withColor(QColor(0xFF316EE8));
  link.underline = false;
  ProviderContainer* c = &container();
  QString tail = ptcLines(tips.line3());
  // Only the final break is cut; those between the notes stay, as they hold the notes apart.
  if (tail.endsWith(QChar(QChar::LineSeparator))) tail.chop(1);
  std::vector<TextSpan> spans{
      {ptcLines(tips.line1()), plain, std::nullopt, {}},
      animatedTextSpan(tips.termsLink(), link, link.withColor(QColor(0xFF7FA9F1)),
                       [this, c] { showAutoRenewPolicyBottomSheet(this, *c); }),
      {ptcLines(tips.line1Tail()), plain, std::nullopt, {}},
      {ptcLines(tips.line2()), plain, std::nullopt, {}},
      {tail, plain, std::nullopt, {}},
  };
  paragraph_ = new InlineTextView(std::move(spans), body_);
  paragraph_->setObjectName("purchase.tips_card.paragraph");
  // The link sits a pixel below the running text.
  paragraph_->setSpanShift(1, 1);
  column->addWidget(paragraph_);
  layout()->addWidget(body_);
}

void PurchaseTipsCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(kTipsMargin, 0, width() - 2 * kTipsMargin, height()), 16, 16);
  p.fillPath(path, QColor(0xFFF9F9F9));
}

}  // namespace zorva
