/*
 * Declares the page that shows map theme cards above application icon cards. build() fills the
 * card lists, and a resize only sizes what they hold. The two shown keys remember the content on
 * display, so that a build with nothing new keeps the widgets.
 */
#pragma once
// "Appearance": the map theme cards and the application icon cards.
#include <functional>
#include <vector>

#include "platform/state/consumer_widget.h"

class QLabel;
class QVBoxLayout;

namespace zorva {

class IconOptionsWidget;
class QeltSnapScrollView;
class ThemeOptionWidget;

class AppearancePage : public ConsumerWidget {
 public:
  AppearancePage(ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);

  // The pointers hold only until a build replaces the cards, so callers should fetch them again,
  // not store them.
  const std::vector<ThemeOptionWidget*>& themeCards() const { return themeCards_; }
  const std::vector<IconOptionsWidget*>& iconCards() const { return iconCards_; }
  QeltSnapScrollView* scrollView() const { return scroll_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void buildThemeOptions();
  void buildIconOptions();
  void applyWidths();
  double windowWidth() const;

  QeltSnapScrollView* scroll_ = nullptr;
  QLabel* mapTitle_ = nullptr;
  QLabel* iconTitle_ = nullptr;
  QWidget* themes_ = nullptr;
  QWidget* icons_ = nullptr;
  std::vector<ThemeOptionWidget*> themeCards_;
  // Holds whole rows of three, so it can be longer than themeCards_; entries at the same index
  // belong together.
  std::vector<QWidget*> themeCells_;
  std::vector<IconOptionsWidget*> iconCards_;
  QStringList shownThemes_;
  QString shownIcons_;
};

}  // namespace zorva
