/*
 * The control takes its labels, selected index and callbacks in one struct and creates one item
 * per label inside a scroll area. Items do not change their label or selection afterwards; a call
 * to setParams replaces them all. Choices come back as an index through onChanged, and the caller
 * answers with new params.
 */
#pragma once
// A pill-shaped container of text segments; the selected one is filled dark.
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_segment_tab_theme_data.h"

namespace zorva::ui {

class ZorvaSegmentControlItem : public QWidget {
 public:
  ZorvaSegmentControlItem(QString label, bool selected, std::function<void()> onTap,
                          std::function<void()> onFeedback, ZorvaSegmentControlThemeData theme,
                          QWidget* parent = nullptr);
  ~ZorvaSegmentControlItem() override;
  ZorvaStates states() const { return interaction_->states(); }
  QColor backgroundFor(ZorvaStates s) const;
  // The animated colour at this moment, whereas backgroundFor gives the end colour for a set of
  // states.
  QColor drawnBackground() const { return background_.value(); }
  bool selected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void handleTap();
  QString label_;
  bool selected_;
  std::function<void()> onTap_, onFeedback_;
  ZorvaSegmentControlThemeData theme_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> background_;
};

struct ZorvaSegmentControlParams {
  QStringList labels;
  // The default selects no segment.
  int selectedIndex = -1;
  std::function<void(int)> onChanged;
  // Runs before onChanged on every tap, including a tap on the segment that is already selected.
  std::function<void()> onFeedback;
  std::optional<QString> semanticLabel;
  std::optional<ZorvaSegmentControlThemeData> theme;
};

class ZorvaSegmentControl : public QScrollArea {
 public:
  explicit ZorvaSegmentControl(ZorvaSegmentControlParams params, QWidget* parent = nullptr);
  void setParams(ZorvaSegmentControlParams params);
  // The pointers are good until the next setParams, which schedules the old items for deletion.
  // Fetch the list again after each call.
  QList<ZorvaSegmentControlItem*> items() const { return items_; }
  QWidget* container() const { return container_; }
  QSize sizeHint() const override;

 private:
  ZorvaSegmentControlParams p_;
  // Null until the first setParams; the scroll area owns the widget it points to.
  QWidget* container_ = nullptr;
  QList<ZorvaSegmentControlItem*> items_;
};

}  // namespace zorva::ui
