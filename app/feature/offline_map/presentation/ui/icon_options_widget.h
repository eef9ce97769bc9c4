#pragma once
// An application icon card of the appearance page. Choosing Aurora Purple or
// Midnight Black needs the matching membership; without it the upgrade sheet
// opens instead.
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class Translations;
namespace ui {
class ZorvaCard;
}

struct AppearanceIconModel {
  LineType lineType = LineType::standard;
  QString image;
  QString label;
  bool operator==(const AppearanceIconModel&) const = default;
};

// Standard, pro, premium; the asset names differ in case as written.
std::vector<AppearanceIconModel> getAppearanceIconData(const Translations& t);

class IconOptionsWidget : public ConsumerWidget {
 public:
  IconOptionsWidget(ProviderContainer& container, AppearanceIconModel model, QWidget* parent = nullptr);
  ui::ZorvaCard* card() const { return card_; }
  bool isSelected() const { return selected_; }
  int preferredHeight(int width) const;

  static QString successText(const Translations& t, LineType type);
  static QString failureText(const Translations& t, LineType type);

 protected:
  void build() override;

 private:
  void tap();
  static QCoro::Task<> changeAppIcon(QPointer<IconOptionsWidget> self, ProviderContainer* c, LineType type);

  AppearanceIconModel model_;
  ui::ZorvaCard* card_ = nullptr;
  QWidget* picture_ = nullptr;
  bool selected_ = false;
};

}  // namespace zorva
