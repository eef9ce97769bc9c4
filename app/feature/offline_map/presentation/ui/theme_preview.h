#pragma once
// One page of the theme sheet: the large preview above the theme's name and
// description, in a card that runs its action on a tap, Enter or Space.
#include <QWidget>
#include <functional>

namespace zorva {

namespace ui {
class ZorvaCard;
}

class ThemePreview : public QWidget {
 public:
  ThemePreview(QString image, QString title, QString description, std::function<void()> onTap,
               QWidget* parent = nullptr);
  ui::ZorvaCard* card() const { return card_; }
  const QString& title() const { return title_; }

 private:
  QString title_;
  ui::ZorvaCard* card_ = nullptr;
};

}  // namespace zorva
