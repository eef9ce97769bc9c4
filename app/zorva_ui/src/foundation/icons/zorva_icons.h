#pragma once
// The package's public icon set and the icon view.
#include <QWidget>
#include <optional>

#include "foundation/icons/zorva_svg.h"

namespace zorva::ui {

struct ZorvaIconData {
  SvgGenImage image;
  bool operator==(const ZorvaIconData&) const = default;
};

struct ZorvaIcons {
  static const ZorvaIconData& spinner();
  static const ZorvaIconData& plus();
  static const ZorvaIconData& edit();
  static const ZorvaIconData& star();
  static const ZorvaIconData& flash();
  static const ZorvaIconData& magic();
  static const ZorvaIconData& sparkling();
  static const ZorvaIconData& image();
};

// Icon colour inherited by icons inside a control (the ambient icon theme).
// Components set it on themselves; icons read it from their ancestors.
void setAmbientIconColor(QWidget* widget, const QColor& color);
std::optional<QColor> ambientIconColor(const QWidget* widget);

class ZorvaIcon : public QWidget {
 public:
  ZorvaIcon(const ZorvaIconData& icon, double size, std::optional<QColor> color = std::nullopt,
            QWidget* parent = nullptr);
  void setColor(std::optional<QColor> color);
  // Replaces the picture; an untinted one keeps its own colours.
  void setIcon(const ZorvaIconData& icon, bool tinted = true);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ZorvaIconData icon_;
  double size_;
  std::optional<QColor> color_;
  bool tinted_ = true;
};

}  // namespace zorva::ui
