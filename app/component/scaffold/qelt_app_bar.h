#pragma once
// The application's top bar: a leading control at its natural size (the back
// button by default), a centred title, trailing actions; flat, white.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/time/clock.h"

namespace zorva {

class QeltIconButton;

struct QeltAppBarParams {
  QWidget* title = nullptr;    // owned once set
  QWidget* leading = nullptr;  // owned; none: the back button
  QList<QWidget*> actions;     // owned
  std::optional<double> height;
  std::optional<QColor> backgroundColor;
  bool noLeading = false;  // an empty leading slot instead of the back button
};

class QeltAppBar : public QWidget {
 public:
  static constexpr double kDefaultHeight = 44;
  explicit QeltAppBar(QeltAppBarParams params = {}, QWidget* parent = nullptr,
                      Clock& clock = Clock::system());
  double preferredHeight() const { return p_.height.value_or(kDefaultHeight); }
  QWidget* leading() const { return leading_; }
  QWidget* title() const { return p_.title; }
  // Replaces the title; the old one goes. A title of another kind (class or
  // object name) cross-fades in over 200 ms.
  void setTitle(QWidget* title);
  // The title on its way out while a cross-fade runs.
  QWidget* fadingTitle() const { return fading_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(0, static_cast<int>(preferredHeight())); }

  // The default back button: back arrow 18 × 18 in the primary text colour.
  static QeltIconButton* backButton(QWidget* context, Clock& clock = Clock::system());

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QeltAppBarParams p_;
  QWidget* leading_ = nullptr;
  QPointer<QWidget> fading_;
};

}  // namespace zorva
