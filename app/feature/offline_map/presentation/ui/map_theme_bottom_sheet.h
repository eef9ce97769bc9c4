#pragma once
// The map theme sheet: large previews to swipe through and the button that
// applies the middle one, downloading it first when needed.
#include <QPointer>
#include <optional>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;
class QeltIconButton;
class ThemePager;

class MapThemeBottomSheet : public ConsumerWidget {
 public:
  MapThemeBottomSheet(ProviderContainer& container, int initialIndex, QWidget* parent = nullptr);

  int currentPageIndex() const { return currentPageIndex_; }
  ThemePager* pager() const { return pager_; }
  QeltButton* applyButton() const { return apply_; }
  QeltIconButton* closeButton() const { return close_; }

 protected:
  void build() override;
  void showEvent(QShowEvent*) override;

 private:
  void setCurrentPage(int index, bool animate);
  void rebuildPages();
  void registerCompletionToast();

  int currentPageIndex_;
  bool completionRegistered_ = false;
  QWidget* body_ = nullptr;
  QWidget* message_ = nullptr;
  QWidget* loading_ = nullptr;
  ThemePager* pager_ = nullptr;
  QeltButton* apply_ = nullptr;
  QeltIconButton* close_ = nullptr;
  QStringList shownNames_;
  bool shownTablet_ = false;
};

// Opens the sheet at the given catalogue position.
void openMapThemeBottomSheet(QWidget* context, ProviderContainer& container, int initialIndex);

}  // namespace zorva
