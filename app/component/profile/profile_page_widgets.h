#pragma once
// Small pieces the profile pages share: labels in the app's text styles,
// the panes' scrolling column, list rows and the app-icon tile.
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "core/theme/app_text_style.h"

namespace zorva {

class Clock;

namespace ui {
class ZorvaListItem;
}

// A label in `style` resized to `size`/`lineHeight` when given.
QLabel* profileLabel(const QString& text, AppTextStyle style, const QColor& color, QWidget* parent = nullptr);
AppTextStyle sizedStyle(AppTextStyle style, double size, double lineHeight, int weight = 600);

// A vertical scroll view without frame whose column the caller fills.
struct PaneColumn {
  QScrollArea* scroll = nullptr;
  QWidget* body = nullptr;
  QVBoxLayout* column = nullptr;
};
PaneColumn makePaneColumn(QWidget* parent, const char* key);

// A design-system list row with the primary label variant and the chevron.
ui::ZorvaListItem* profileListRow(const QString& title, std::optional<QString> subtitle, std::function<void()> onTap,
                                  const char* key, QWidget* parent, QWidget* trailing = nullptr);

// A settings-style row: the title and a trailing view 20 px in, a hairline
// under it. With `onTap` the whole row takes taps (with the list items' press
// feedback, `taps` timing it); without, it is the body alone, keyed `key`.
class ProfileTapRow : public QWidget {
 public:
  ProfileTapRow(const QString& title, QWidget* trailing, std::function<void()> onTap, const char* key, Clock& taps,
                QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The application's icon picture at `size` x `size`, centred; without a
// picture (the resource is missing) a drawn stand-in. As a strip it is as
// wide as its parent's column and takes taps across the whole width. Taps
// reach `onTap` with no feedback of their own.
class AppIconMark : public QWidget {
 public:
  AppIconMark(double size, std::function<void()> onTap, QWidget* parent = nullptr);
  void setPicture(const QPixmap& picture);
  bool hasPicture() const { return !picture_.isNull(); }
  void setStrip(bool strip);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::function<void()> onTap_;
  int side_;
  QPixmap picture_;
};

}  // namespace zorva
