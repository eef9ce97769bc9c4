#pragma once
// One step of "How to claim rewards": its icon beside the step label, the
// title and the description.
#include <QString>
#include <QWidget>

#include "core/asset/asset_refs.h"

namespace zorva {

struct StepWidgetParams {
  QString stepLabel;
  SvgGenImage icon;
  QString title;
  QString description;
};

class StepWidget : public QWidget {
 public:
  explicit StepWidget(StepWidgetParams params, QWidget* parent = nullptr);
  const StepWidgetParams& params() const { return p_; }

 private:
  StepWidgetParams p_;
};

}  // namespace zorva
