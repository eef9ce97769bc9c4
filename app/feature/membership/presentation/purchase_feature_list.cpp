/*
 * Lists the purchase benefits under a heading, each row pairing an icon with a translated title
 * and description. A build throws away the previous body and makes a new one from the current
 * translations, so no row has to be updated in place. The button beside the heading pushes the
 * route with the privilege details.
 */
#include "feature/membership/presentation/purchase_feature_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_text_button.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

// The order is significant, since build pairs icon and feature by index. The list is created on
// the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<SvgGenImage>& purchaseFeatureIcons() {
  static const std::vector<SvgGenImage> icons{assets::svg::safe, assets::svg::crossPlantform,
                                              assets::svg::globalSpecialLine};
  return icons;
}

namespace {

QLabel* pflText(const QString& text, const AppTextStyle& style, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  // Plain text makes the label show characters such as < as they are, where Qt might otherwise
  // take a translation for rich text.
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  l->setWordWrap(true);
  QPalette p = l->palette();
  // A style that carries no colour falls back to black.
  p.setColor(QPalette::WindowText, style.color.value_or(Qt::black));
  l->setPalette(p);
  return l;
}

}  // namespace

PurchaseFeatureItem::PurchaseFeatureItem(SvgGenImage icon, const QString& title, const QString& desc,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName("purchase.feature_item");
  setAccessibleName(title);
  const auto& text = textOf(parent ? parent : this);
  const auto& colors = colorsOf(parent ? parent : this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 0, 20, 0);
  row->setSpacing(8);
  // Aligned to the top so the icon stays level with the title when the description wraps over
  // several lines.
  row->addWidget(new SvgImage(icon, QSizeF(32, 32), std::nullopt, this), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  texts->addWidget(pflText(title, text.subtitle.withColor(colors.textPrimary), this));
  texts->addWidget(pflText(desc, text.caption.withColor(QColor(0xFFA8A7B0)), this));
  // The stretch gives the texts all the remaining width: in a row 375 wide, 375 - 40 - 32 - 8 =
  // 295.
  row->addLayout(texts, 1);
}

PurchaseFeatureList::PurchaseFeatureList(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("purchase.feature_list");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void PurchaseFeatureList::build() {
  const auto t = watch(translationsProvider);
  const auto& p = t->pages().purchase();
  const auto& text = textOf(this);
  const auto& colors = colorsOf(this);
  // Deleting the body also deletes its rows and button and takes it out of the layout, so a
  // rebuild leaves no older copy behind.
  delete body_;
  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout();
  heading->setContentsMargins(20, 0, 20, 0);
  heading->addWidget(new AppText(p.featureTitle(), text.subtitle.withColor(colors.textPrimary), body_), 1,
                     Qt::AlignVCenter);
  QeltTextButtonParams more;
  more.text = p.featureMore();
  more.textStyle = text.body.withColor(colors.textSecondary);
  ProviderContainer* c = &container();
  // Keeps the container's address and not the list, so the container must outlive the button.
  more.onTap = [c] {
    startTask("purchase_feature_list: PrivilegeDetailsBottomSheetRou",
              PrivilegeDetailsBottomSheetRoute{}.push(*c->read(routerProvider)));
  };
  auto* moreButton = new QeltTextButton(more, body_);
  moreButton->setObjectName("purchase.feature_list.more");
  moreButton->setAccessibleName(p.featureMore());
  heading->addWidget(moreButton, 0, Qt::AlignVCenter);
  column->addLayout(heading);
  column->addSpacing(8);
  const auto features = p.features();
  const auto& icons = purchaseFeatureIcons();
  // Stops at the shorter of the two lists, so a fourth translated feature without an icon is left
  // out and neither index runs past its end. The gap goes before each row but the first, giving
  // three rows two gaps.
  for (std::size_t i = 0; i < features.size() && i < icons.size(); ++i) {
    if (i > 0) column->addSpacing(16);
    column->addWidget(new PurchaseFeatureItem(icons[i], features[i]->title(), features[i]->desc(), body_));
  }
  layout()->addWidget(body_);
}

}  // namespace zorva
