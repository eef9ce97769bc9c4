#pragma once
// A theme card of the appearance page: the card picture above the theme's
// name, drawn selected for the stored choice; a tap (click, Enter, Space)
// opens the theme sheet at this card's position.
#include <functional>

#include "feature/offline_map/presentation/state/appearance_map_model.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

namespace ui {
class ZorvaCard;
}

class ThemeOptionWidget : public ConsumerWidget {
 public:
  ThemeOptionWidget(ProviderContainer& container, int index, AppearanceMapModel model,
                    QWidget* parent = nullptr);
  ui::ZorvaCard* card() const { return card_; }
  bool isSelected() const { return selected_; }
  // Padding, picture, gap and the label wrapped to the card's width.
  int preferredHeight(int width) const;

 protected:
  void build() override;

 private:
  void tap();
  int index_;
  AppearanceMapModel model_;
  ui::ZorvaCard* card_ = nullptr;
  QWidget* picture_ = nullptr;
  bool selected_ = false;
};

// The border of the appearance cards: 1.2 wide, radius 16.
struct AppearanceCardLook {
  static constexpr double kBorderWidth = 1.2;
  static constexpr double kRadius = 16;
  static constexpr double kPadding = 16;
  // Height of a card: padding, the picture, an 8 gap, the label wrapped.
  static int height(const QWidget* themed, const QString& label, int width, int pictureHeight);
  // The card's label font and colour, its white box outlined in the border
  // colour, or in the brand colour while selected, and its tap.
  static void apply(ui::ZorvaCard* card, const QWidget* themed, bool selected, const QString& label,
                    std::function<void()> onTap);
};

}  // namespace zorva
