#pragma once
// The pieces the application's small dialogs are made of: a rounded card,
// a hairline, a centred text and a full-width text button of the button row.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "components/button/zorva_text_button.h"
#include "core/theme/app_text_style.h"

class QLabel;

namespace zorva {

// A rounded card of one colour.
class DialogCard : public QWidget {
 public:
  DialogCard(QColor fill, double radius) : fill_(fill), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;
  double radius_;
};

class DialogHairline : public QWidget {
 public:
  DialogHairline(Qt::Orientation o, QColor c);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor color_;
};

// Plain, wrapped and centred.
QLabel* dialogText(const QString& text, const AppTextStyle& style, QColor color, QWidget* parent = nullptr);

// 44 high, sharing its row equally with the others whatever the labels.
ui::ZorvaTextButton* dialogButton(const QString& label, QColor color, const AppTextStyle& style,
                                  std::function<void()> onPressed, std::function<void()> onHaptic = {});

}  // namespace zorva
