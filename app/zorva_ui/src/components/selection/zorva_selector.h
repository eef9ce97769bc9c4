#pragma once
// The drop-down: a label row, then a field showing the selected option's label
// (or a placeholder) with a chevron; activating it opens a menu panel under it.
// The selector holds no value: the owner passes the current one back in.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_selector_theme_data.h"

namespace zorva::ui {

struct ZorvaSelectorOption {
  QString value;
  QString label;
  bool enabled = true;
};

struct ZorvaSelectorParams {
  QString label;
  QString placeholder;
  QList<ZorvaSelectorOption> options;
  std::optional<QString> value;
  std::function<void(const QString&)> onChanged;
  bool enabled = true;
  bool isRequired = false;
  std::optional<double> width;  // none or infinity fills the parent
  std::optional<QString> semanticLabel;
};

class ZorvaSelectorField;
class ZorvaSelectorMenu;

class ZorvaSelector : public QWidget {
 public:
  explicit ZorvaSelector(ZorvaSelectorParams params, QWidget* parent = nullptr);
  ~ZorvaSelector() override;
  void setParams(ZorvaSelectorParams params);
  const ZorvaSelectorParams& params() const { return p_; }
  bool interactive() const;
  const ZorvaSelectorOption* selectedOption() const;
  QString fieldText() const;
  QColor valueColor() const;
  bool isOpen() const { return open_; }
  void toggleMenu();
  void closeMenu();
  ZorvaSelectorField* field() const { return field_; }
  // The open menu panel, or null.
  QWidget* menu() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class ZorvaSelectorField;
  friend class ZorvaSelectorMenu;
  double labelRowHeight() const;
  void choose(const QString& value);
  ZorvaSelectorParams p_;
  ZorvaSelectorField* field_;
  ZorvaSelectorMenu* menu_ = nullptr;
  bool open_ = false;
};

class ZorvaSelectorField : public QWidget {
 public:
  explicit ZorvaSelectorField(ZorvaSelector* selector);
  void sync();
  ZorvaStates states() const { return interaction_->states(); }
  QColor fillFor(ZorvaStates s) const;
  double chevronTurns() const { return chevron_.value(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ZorvaSelector* selector_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  ZorvaTransition<QColor> fill_;
  ZorvaTransition<QColor> border_;
  ZorvaTransition<double> chevron_;
};

}  // namespace zorva::ui
