#pragma once
// The profile tab: in a window below 960 wide the header cards and the menu;
// from 960 on the desktop profile view on its account destination. The layout
// is chosen again on every resize.
#include <QPointer>

#include "platform/state/consumer_widget.h"

namespace zorva {

class Router;

class ProfilePage : public ConsumerWidget {
 public:
  ProfilePage(ProviderContainer& container, Router& router, bool desktopAtStart, QWidget* parent = nullptr);
  bool isDesktopForm() const { return desktop_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool windowIsDesktopWidth() const;
  QWidget* buildNarrow();
  // Lottery banner, user card and membership card, inset at both sides.
  QWidget* buildHeader(QWidget* parent);
  Router* router_;
  bool desktop_;
  QPointer<QWidget> content_;
};

// The seven rows of the profile menu.
class SettingsList : public ConsumerWidget {
 public:
  SettingsList(ProviderContainer& container, Router& router, QWidget* parent = nullptr);
  QStringList rowTitles() const;

 protected:
  void build() override;

 private:
  Router* router_;
  QPointer<QWidget> content_;
};

// The rating dialog: "Rate us", "Submit request" and "Later"; its texts are
// fixed when it opens.
void showReviewDialog(QWidget* context, ProviderContainer& container, Router& router);

}  // namespace zorva
