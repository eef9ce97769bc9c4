/*
 * Puts an icon at the left and a column of label, title and description at the right, all set once
 * from the params; a changed step needs a new widget.
 */
#include "feature/referral/presentation/ui/component/step_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/ui/referral_text.h"

namespace zorva {

StepWidget::StepWidget(StepWidgetParams params, QWidget* parent) : QWidget(parent), p_(std::move(params)) {
  setObjectName("step_widget");
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(12);
  // Top alignment keeps the icon beside the label when the description wraps onto more lines.
  row->addWidget(new SvgImage(p_.icon, QSizeF(32, 32), std::nullopt, this), 0, Qt::AlignTop);
  // Created without a parent; addLayout below hands it to the row.
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  column->addWidget(referralText(p_.stepLabel, text.caption, c.textTertiary, this, "step_label"));
  column->addWidget(referralText(p_.title, text.subtitle, c.textPrimary, this, "step_title"));
  auto* description = referralText(p_.description, text.body, c.textSecondary, this, "step_description");
  description->setWordWrap(true);
  column->addWidget(description);
  row->addLayout(column, 1);
}

}  // namespace zorva
