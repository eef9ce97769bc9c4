#pragma once
// A review page that shows the design system's components in their variants
// and states. Its demo state lives in the page and is lost when it closes.
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zorva::ui {

class ZorvaUiGalleryPage : public QWidget {
 public:
  explicit ZorvaUiGalleryPage(QWidget* parent = nullptr);
  QScrollArea* scrollArea() const { return scroll_; }
  // The whole scrolled body, for rendering the page as one picture.
  QWidget* body() const { return body_; }

  struct State {
    int cardTapCount = 0;
    int buttonTapCount = 0;
    bool brandRadioSelected = false;
    int segmentIndex = 0;
    int tabIndex = 0;
    bool cardSelected = true;
    bool brandSwitchValue = true;
    bool interactiveSwitchValue = true;
  };
  const State& state() const { return state_; }

 private:
  void build();
  void rebuildCards();
  void rebuildInteractiveButton();
  void rebuildTabs();
  void rebuildSegments();
  void rebuildBrandRadio();
  void rebuildSwitches();

  State state_;
  QScrollArea* scroll_;
  QWidget* body_;
  QVBoxLayout* cardSlot_ = nullptr;
  QVBoxLayout* buttonSlot_ = nullptr;
  QVBoxLayout* tabSlot_ = nullptr;
  QVBoxLayout* segmentSlot_ = nullptr;
  QVBoxLayout* radioSlot_ = nullptr;
  QVBoxLayout* switchSlot_ = nullptr;
};

}  // namespace zorva::ui
