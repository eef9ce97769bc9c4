#pragma once
// The drop-down: a label row, then a field showing the selected option's label
// (or a placeholder) with a chevron; activating it opens a menu panel under it.
// The selector holds no value: the owner passes the current one back in.
// ZorvaSelector<T> is generic over the value type; the widget work lives in the
// untyped ZorvaSelectorBase, which sees the options as rows.
#include <QLocale>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <type_traits>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_selector_theme_data.h"

namespace zorva::ui {

// A value as text, for the option's key ("zorva_selector.option.<text>").
template <class T>
QString zorvaSelectorValueText(const T& value) {
  if constexpr (std::is_constructible_v<QString, T>) {
    return QString(value);
  } else if constexpr (std::is_same_v<T, QLocale>) {
    return value.name();
  } else if constexpr (std::is_enum_v<T>) {
    return QString::number(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    return QString::number(value);
  } else {
    return QVariant::fromValue(value).toString();
  }
}

template <class T>
struct ZorvaSelectorOption {
  T value;
  QString label;
  bool enabled = true;
};

template <class T>
struct ZorvaSelectorParams {
  QString label;
  QString placeholder;
  QList<ZorvaSelectorOption<T>> options;
  std::optional<T> value;
  std::function<void(const T&)> onChanged;
  bool enabled = true;
  bool isRequired = false;
  std::optional<double> width;  // none or infinity fills the parent
  std::optional<QString> semanticLabel;
};

class ZorvaSelectorField;
class ZorvaSelectorMenu;

class ZorvaSelectorBase : public QWidget {
 public:
  ~ZorvaSelectorBase() override;
  bool interactive() const;
  // Index of the first option holding the value, or -1.
  int selectedIndex() const { return look_.selected; }
  QString fieldText() const;
  QColor valueColor() const;
  bool isOpen() const { return open_; }
  void toggleMenu();
  void closeMenu();
  ZorvaSelectorField* field() const { return field_; }
  // The open menu panel ("zorva_selector.menu_surface"), or null.
  QWidget* menu() const;
  QSize sizeHint() const override;

 protected:
  // What the widget needs of the typed parameters.
  struct Row {
    QString label;
    QString key;
    bool enabled = true;
  };
  struct Look {
    QString label;
    QString placeholder;
    QList<Row> rows;
    int selected = -1;
    bool enabled = true;
    bool isRequired = false;
    std::optional<double> width;
    std::optional<QString> semanticLabel;
  };
  explicit ZorvaSelectorBase(QWidget* parent);
  void apply(Look look);
  // Reports the option at `index` to the owner.
  virtual void report(int index) = 0;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class ZorvaSelectorField;
  friend class ZorvaSelectorMenu;
  double labelRowHeight() const;
  void choose(int index);
  Look look_;
  ZorvaSelectorField* field_;
  ZorvaSelectorMenu* menu_ = nullptr;
  bool open_ = false;
};

template <class T>
class ZorvaSelector : public ZorvaSelectorBase {
 public:
  explicit ZorvaSelector(ZorvaSelectorParams<T> params, QWidget* parent = nullptr)
      : ZorvaSelectorBase(parent) {
    setParams(std::move(params));
  }
  void setParams(ZorvaSelectorParams<T> params) {
    p_ = std::move(params);
    Look look{p_.label, p_.placeholder, {}, -1, p_.enabled, p_.isRequired, p_.width, p_.semanticLabel};
    for (int i = 0; i < p_.options.size(); ++i) {
      const auto& o = p_.options[i];
      look.rows.append({o.label, zorvaSelectorValueText(o.value), o.enabled});
      if (look.selected < 0 && p_.value && o.value == *p_.value) look.selected = i;
    }
    apply(std::move(look));
  }
  const ZorvaSelectorParams<T>& params() const { return p_; }
  const ZorvaSelectorOption<T>* selectedOption() const {
    return selectedIndex() < 0 ? nullptr : &p_.options[selectedIndex()];
  }

 protected:
  void report(int index) override {
    // The owner may hand in new parameters from inside the callback.
    auto onChanged = p_.onChanged;
    T value = p_.options[index].value;
    if (onChanged) onChanged(value);
  }

 private:
  ZorvaSelectorParams<T> p_;
};

class ZorvaSelectorField : public QWidget {
 public:
  explicit ZorvaSelectorField(ZorvaSelectorBase* selector);
  void sync();
  ZorvaStates states() const { return interaction_->states(); }
  QColor fillFor(ZorvaStates s) const;
  double chevronTurns() const { return chevron_.value(); }
  QWidget* chevron() const { return chevronIcon_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  ZorvaSelectorBase* selector_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  QWidget* chevronIcon_;
  ZorvaTransition<QColor> fill_;
  ZorvaTransition<QColor> border_;
  ZorvaTransition<double> chevron_;
};

}  // namespace zorva::ui
