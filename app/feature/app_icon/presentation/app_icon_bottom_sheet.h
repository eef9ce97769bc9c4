#pragma once
// The sheet that offers a membership icon the membership does not allow yet:
// the icon, its name and level, an upgrade hint, and a button that applies
// the icon when the membership allows it by then, else opens the purchase
// sheet with the yearly plan of that level chosen.
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"

namespace zorva {

class ProviderContainer;
class QeltButton;
class QeltIconButton;

class AppIconBottomSheet : public QWidget {
 public:
  // `opener` is the view that opened the sheet; the purchase sheet is pushed
  // only while it is still there.
  AppIconBottomSheet(ProviderContainer& container, LineType lineType, bool inUse, QWidget* opener,
                     QWidget* parent = nullptr);
  QeltButton* button() const { return button_; }
  QeltIconButton* closeButton() const { return close_; }

 private:
  static QCoro::Task<> change(QPointer<AppIconBottomSheet> self, ProviderContainer* c, LineType type,
                              QPointer<QWidget> opener);
  ProviderContainer* container_;
  LineType lineType_;
  QPointer<QWidget> opener_;
  QeltButton* button_ = nullptr;
  QeltIconButton* close_ = nullptr;
};

// Opens the sheet with the app icon preset; the texts of the locale of now.
void showAppIconUpgradeSheet(QWidget* context, ProviderContainer& container, LineType lineType, bool inUse);

}  // namespace zorva
