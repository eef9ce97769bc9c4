#pragma once
// The frame of a bottom sheet: top corners rounded (24), a 60 high bar whose
// leading control is the close button (inert while closeDisabled), and the
// content on white with `insets` (20 left and right).
#include <QWidget>
#include <optional>

#include "foundation/theme/zorva_values.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltAppBar;
class QeltIconButton;

class QeltBottomSheetScaffold : public QWidget {
 public:
  QeltBottomSheetScaffold(QWidget* child, bool closeDisabled,
                          std::optional<ui::ZorvaInsets> insets = std::nullopt, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  QeltIconButton* closeButton() const { return close_; }
  // An inert close button takes taps without closing anything.
  void setCloseDisabled(bool disabled);
  QeltAppBar* appBar() const { return bar_; }
  QWidget* child() const { return child_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* child_;
  QeltAppBar* bar_;
  QeltIconButton* close_;
};

// The fixed-length sheet shown while something loads: the loading animation
// and a title.
class LoadingBottomSheet : public QWidget {
 public:
  explicit LoadingBottomSheet(QString title, QWidget* parent = nullptr);
  const QString& title() const { return title_; }

 private:
  QString title_;
};

// The drag handle at the top of a sheet: 30 × 5, rounded, 8 from the top.
class Indicator : public QWidget {
 public:
  explicit Indicator(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(30, 13); }

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zorva
