/*
 * Declares a row widget and the struct that configures it. The settings go in once, at
 * construction, and stay in the private p_, which ListItemRow can read as a friend; the class
 * declares no setter for them. Height depends on width, so heightForWidth() is the one measure,
 * and sizeHint() takes it at a width of 335.
 */
#pragma once
// A row with a title, an optional subtitle, a trailing chevron and a bottom
// divider; tappable through a card.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/theme/zorva_display_theme_data.h"

namespace zorva::ui {

class ZorvaCard;

enum class ZorvaListItemLabelVariant { primary, secondary };

// Copying the struct copies the trailing pointer, not the widget, so a struct with a trailing view
// can serve one item only.
struct ZorvaListItemParams {
  QString title;
  std::optional<QString> subtitle;
  QWidget* trailing = nullptr;  // replaces the chevron; owned once set
  ZorvaListItemLabelVariant labelVariant = ZorvaListItemLabelVariant::primary;
  std::function<void()> onTap;
  std::function<void()> onHapticFeedback;
  std::optional<QString> semanticLabel;
  std::optional<ZorvaListItemColors> colors;
  std::optional<ZorvaTextStyle> titleStyle, subtitleStyle;
  std::optional<int> titleMaxLines, subtitleMaxLines;
  std::optional<ZorvaInsets> padding;
  std::optional<double> trailingSpacing;
  std::optional<Qt::Alignment> crossAxisAlignment;  // Qt::AlignTop or Qt::AlignVCenter
  std::optional<double> subtitleSpacing;
  std::optional<double> dividerWidth;
};

class ZorvaListItem : public QWidget {
 public:
  explicit ZorvaListItem(ZorvaListItemParams params, QWidget* parent = nullptr);
  ZorvaCard* card() const { return card_; }
  QWidget* surface() const { return surface_; }
  Qt::Alignment rowAlignment() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override { return QSize(335, heightForWidth(335)); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  friend class ListItemRow;
  ZorvaListItemParams p_;
  ZorvaCard* card_ = nullptr;
  QWidget* surface_;
  QWidget* row_;
};

}  // namespace zorva::ui
