/*
 * The bar keeps the parameters and builds one item per label from them; an item knows only its own
 * label, selection and callbacks, not its index or its neighbours. Taps travel from an item
 * through the bar to the owner, and the answer comes back as a new set of parameters. The items
 * are rebuilt on each such call, so pointers to them should not be kept across it.
 */
#pragma once
// A row of text tabs; the selected one has the accent colour and an indicator
// bar along its bottom edge.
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

class ZorvaTabItem : public QWidget {
 public:
  ZorvaTabItem(QString label, bool selected, std::function<void()> onTap, std::function<void()> onFeedback,
               QWidget* parent = nullptr);
  ZorvaStates states() const { return interaction_->states(); }
  QColor labelColorFor(ZorvaStates s) const;
  QColor indicatorColorFor(ZorvaStates s) const;
  // The colour at this moment of the transition; it differs from labelColorFor(states()) while a
  // fade is running.
  QColor drawnLabelColor() const { return label_c_.value(); }
  bool selected() const { return selected_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  void handleTap();
  QString label_;
  bool selected_;
  std::function<void()> onTap_, onFeedback_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> surface_, label_c_, indicator_;
  QWidget* indicatorMarker_;
};

struct ZorvaTabBarParams {
  QStringList labels;
  // -1 matches no label, so no tab is selected.
  int selectedIndex = -1;
  std::function<void(int)> onChanged;
  std::function<void()> onFeedback;
  std::optional<QString> semanticLabel;
};

class ZorvaTabBar : public QScrollArea {
 public:
  explicit ZorvaTabBar(ZorvaTabBarParams params, QWidget* parent = nullptr);
  void setParams(ZorvaTabBarParams params);
  QList<ZorvaTabItem*> items() const { return items_; }
  QSize sizeHint() const override;

 private:
  ZorvaTabBarParams p_;
  // Null until the first row is built; sizeHint() then returns an invalid size.
  QWidget* row_ = nullptr;
  // Plain pointers without ownership: the items are children of row_ and go with it.
  QList<ZorvaTabItem*> items_;
};

}  // namespace zorva::ui
