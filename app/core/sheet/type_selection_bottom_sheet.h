#pragma once
// A sheet of options, one radio row each, in a list that bounces at its
// ends; tapping a row gives light haptic feedback and chooses it.
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/time/clock.h"

namespace zorva {

class ScrollView;

struct TypeSelectionBottomSheetParams {
  QString title;
  QStringList options;
  QString selectedOption;
  std::function<void(const QString&)> onSelected;
  bool operator==(const TypeSelectionBottomSheetParams& o) const {
    return title == o.title && options == o.options && selectedOption == o.selectedOption;
  }
};

class TypeSelectionBottomSheet : public QWidget {
 public:
  static constexpr int kMaxHeight = 680;

  // `context` is where the sheet reads the theme.
  TypeSelectionBottomSheet(TypeSelectionBottomSheetParams params, const QWidget* context,
                           QWidget* parent = nullptr, Clock& clock = Clock::system());
  const TypeSelectionBottomSheetParams& params() const { return p_; }
  // The option rows, in order.
  QList<QWidget*> rows() const { return rows_; }
  ScrollView* list() const { return scroll_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  int top_ = 0;
  ScrollView* scroll_ = nullptr;
  TypeSelectionBottomSheetParams p_;
  QWidget* list_;
  QList<QWidget*> rows_;
};

}  // namespace zorva
