/*
 * Declares a card that is configured as a whole through ZorvaCardParams. setParams replaces the
 * entire struct, so to change one field a caller starts from a copy of params(). Unset colours,
 * decorations and disabled opacity fall back to the card theme.
 */
#pragma once
// A tappable, selectable surface whose decoration follows hover and press.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_display_theme_data.h"

class QGraphicsOpacityEffect;

namespace zorva::ui {

enum class ZorvaCardDecorationLayer { background, foreground };

struct ZorvaCardParams {
  QWidget* child = nullptr;  // owned once set
  // Without a handler the card counts as disabled and takes the disabled opacity, whatever the
  // enabled flag says.
  std::function<void()> onTap;
  std::function<void()> onHapticFeedback;
  bool enabled = true;
  bool selected = false;
  std::optional<QString> semanticLabel;
  ZorvaInsets padding;
  std::optional<double> width, height;
  std::optional<ZorvaBoxDecoration> decoration;
  // Read only while selected is true.
  std::optional<ZorvaBoxDecoration> selectedDecoration;
  std::optional<QColor> hoverColor, pressedColor;
  std::optional<Duration> animationDuration;
  std::optional<double> disabledOpacity;
  ZorvaCardDecorationLayer decorationLayer = ZorvaCardDecorationLayer::background;
};

class ZorvaCard : public QWidget {
 public:
  explicit ZorvaCard(ZorvaCardParams params = {}, QWidget* parent = nullptr);
  ~ZorvaCard() override;
  void setParams(ZorvaCardParams params);
  const ZorvaCardParams& params() const { return p_; }
  bool isEnabledCard() const { return p_.enabled && static_cast<bool>(p_.onTap); }
  ZorvaStates states() const { return interaction_->states(); }
  ZorvaBoxDecoration decorationFor(ZorvaStates s) const;
  ZorvaBoxDecoration drawnDecoration() const;
  double targetOpacity() const;
  QWidget* child() const { return p_.child; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class CardForeground;
  void sync();
  void tap();
  ZorvaCardParams p_;
  ZorvaInteractionRegion* interaction_;
  ZorvaActivationRegion* activation_;
  // Held as a plain QWidget, because CardForeground is defined in the .cpp file.
  QWidget* foreground_;
  // Null while the card is at full opacity; the widget owns the effect once it is installed.
  QGraphicsOpacityEffect* opacityEffect_ = nullptr;
  // The two ends of the blend: progress_ at 0 shows from_, at 1 it shows to_. from_ is the look
  // that was on screen when to_ last changed.
  ZorvaBoxDecoration from_, to_;
  ZorvaTransition<double> progress_;
  ZorvaTransition<double> opacity_;
};

}  // namespace zorva::ui
