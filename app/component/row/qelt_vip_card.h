#pragma once
// The picture of a membership card of one of three levels, 300 wide, with
// rounded corners.
#include <QWidget>

#include "core/asset/asset_refs.h"

namespace zorva {

enum class QeltVipCardType { std, pro, premium };

class QeltVipCard : public QWidget {
 public:
  explicit QeltVipCard(QeltVipCardType type, QWidget* parent = nullptr);
  static AssetGenImage imageFor(QeltVipCardType type);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QeltVipCardType type_;
};

}  // namespace zorva
