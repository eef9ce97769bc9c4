#pragma once
// A one-line trail of page names led by a back action, with "/" separators and
// a "..." in place of the middle names when the trail is long.
#include <QScrollArea>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/theme/zorva_navigation_theme_data.h"

namespace zorva::ui {

struct ZorvaBreadcrumbParams {
  QStringList items;
  std::function<void(int)> onItemTap;
  std::function<void()> onBack;
  std::optional<QString> semanticLabel;
  std::optional<QString> backLabel;  // the localized back-button text when absent
  std::optional<ZorvaTextStyle> textStyle;
};

class ZorvaBreadcrumb : public QScrollArea {
 public:
  explicit ZorvaBreadcrumb(ZorvaBreadcrumbParams params, QWidget* parent = nullptr);
  // Indices shown, -1 standing for the "...".
  static QList<int> visibleIndices(int count);
  QSize sizeHint() const override;

 private:
  ZorvaBreadcrumbParams p_;
  QWidget* row_;
};

}  // namespace zorva::ui
