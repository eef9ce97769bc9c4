#pragma once
// The welcome page of a new account: the planet, the success and twinkle
// animations, the title, and two ways on: the plans sheet or home.
#include <QRectF>
#include <QSizeF>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class AppText;
class LottieAnimation;
class QeltButton;
class QeltIconButton;
class Router;

// Where the planet picture goes on a page of `page` size: its design frame
// (375 x 812, or 768 x 1024 on a large screen) fitted to the page height and
// centred horizontally; the picture may reach past the page edges.
QRectF planetPictureRect(QSizeF page, bool isLargeScreen);

// The second button's label: "Get started" only for a new account that has
// not had its sign-up gift; everything else (no user yet too) "Start free trial".
bool showsGetStarted(bool isNewUser, const std::optional<bool>& hasReceivedSignupGift);

class SignUpSuccess : public ConsumerWidget {
 public:
  static constexpr double kAnimationWidth = 220;
  static constexpr double kAnimationHeight = 320;

  SignUpSuccess(ProviderContainer& container, Router& router, bool isNewUser, QWidget* parent = nullptr,
                Clock& clock = Clock::system());
  bool isLargeScreen() const { return large_; }
  int titleGap() const { return large_ ? 90 : 44; }
  QeltButton* proButton() const { return pro_; }
  QeltButton* homeButton() const { return home_; }
  QeltIconButton* closeButton() const { return close_; }
  LottieAnimation* twinkle() const { return twinkle_; }

 protected:
  void build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeLayers();
  void placeSuccess();

  Router* router_;
  bool isNewUser_;
  Clock* clock_;
  bool large_ = false;
  std::optional<bool> builtLarge_;
  QWidget* content_ = nullptr;
  QWidget* gap_ = nullptr;
  QWidget* animationSlot_ = nullptr;
  LottieAnimation* success_ = nullptr;
  LottieAnimation* twinkle_ = nullptr;
  QeltIconButton* close_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QeltButton* pro_ = nullptr;
  QeltButton* home_ = nullptr;
};

}  // namespace zorva
