/*
 * Builds a title and three step rows from the current translations and swaps them in as one widget
 * on each build. The constructor only prepares an empty outer column and requests the first build.
 * The new content is put together apart from the old one held in content_, which it then replaces,
 * so no label has to be updated in place.
 */
#include "feature/referral/presentation/ui/component/how_to_get_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/ui/component/step_widget.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

HowToGetWidget::HowToGetWidget(ProviderContainer& container, QWidget* parent) : ConsumerWidget(container, parent) {
  setObjectName("how_to_get_widget");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void HowToGetWidget::build() {
  const auto t = watch(translationsProvider);
  const auto& r = t->pages().referral();
  auto* next = new QWidget(this);
  auto* column = new QVBoxLayout(next);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(referralText(r.howToGet(), textOf(this).title, colorsOf(this).textPrimary, next, "how_to_get_title"));
  column->addSpacing(4);
  column->addWidget(new StepWidget(
      {r.step1().label(), assets::svg::inviteFriend, r.step1().title(), r.step1().description()}, next));
  column->addWidget(new StepWidget(
      {r.step2().label(), assets::svg::subscribeCar, r.step2().title(), r.step2().description()}, next));
  column->addWidget(new StepWidget(
      {r.step3().label(), assets::svg::reward, r.step3().title(), r.step3().description()}, next));
  // Deleting the old content also takes it out of the layout; on the first build content_ is null
  // and the delete does nothing.
  delete content_;
  content_ = next;
  layout()->addWidget(next);
}

}  // namespace zorva
