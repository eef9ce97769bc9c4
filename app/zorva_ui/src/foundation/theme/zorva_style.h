#pragma once
// The application's widget style: one thin scroll bar without arrow buttons
// that lies over the content (so a pane never changes width when it comes and
// goes), scroll areas that show the colour of the page they sit on, and the
// design system's surface as the window colour.
#include <QProxyStyle>

namespace zorva::ui {

class ZorvaStyle : public QProxyStyle {
  Q_OBJECT
 public:
  ZorvaStyle();

  // Makes this style the application's style (once; later calls do nothing).
  static void install();

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void polish(QWidget* widget) override;
  void polish(QPalette& palette) override;
  using QProxyStyle::polish;

  // Thickness of the scroll bar and its inset from the edge it sits on.
  static constexpr int kBarExtent = 8;
  static constexpr int kThumbInset = 2;
};

}  // namespace zorva::ui
