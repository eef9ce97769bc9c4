#pragma once
// A review page that shows the design system's components in their variants
// and states. Its demo state lives in the page and is lost when it closes.
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace zorva::ui {

// A section that a user of the package adds to the gallery: the package
// knows nothing of it beyond its heading and the widget that build() makes.
struct ZorvaUiGallerySection {
  QString key;  // the section's object name
  QString title;
  QString description;
  std::function<QWidget*()> build;
};

class ZorvaUiGalleryPage : public QWidget {
 public:
  explicit ZorvaUiGalleryPage(QWidget* parent = nullptr);

  // Sections every later page shows after the package's own; the provider
  // is asked each time a page is built.
  using SectionProvider = std::function<std::vector<ZorvaUiGallerySection>()>;
  static void addSectionProvider(SectionProvider provider);
  static void clearSectionProviders();
  // A titled section as the gallery lays out its own.
  static QWidget* makeSection(const QString& key, const QString& title, const QString& description,
                              QList<QWidget*> content);
  // A rounded panel with a caption, for one example inside a section.
  static QWidget* makeExample(const QString& title, const QString& description, QWidget* content);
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
