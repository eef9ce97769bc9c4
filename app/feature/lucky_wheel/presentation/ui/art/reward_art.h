#pragma once
// The rewards pictures, drawn in code at any size: the coin piles, the gift,
// the streak bonuses, the guide's backdrop and illustration, the invite
// picture and the clouds around the wheel. Each keeps the asset path it
// stands for, so the views name them as the rest of the tree names pictures.
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include "core/asset/asset_refs.h"

class QPainter;

namespace zorva {

enum class RewardPicture {
  lotteryCoin,
  lotteryCoins2,
  lotteryCoins3,
  lotteryCoins5,
  lotteryCoins10,
  giftDaily,
  lotteryContinue7,
  lotteryContinue30,
  luckyWheelGuideStartsBg,
  luckyWheelGuideBg,
  inviteModalBg,
  wheelCloud,
};

QString rewardPicturePath(RewardPicture picture);
// The picture's own proportions (width / height).
double rewardPictureAspect(RewardPicture picture);
// Fitted inside `box` (contain), centred; the backdrop fills it.
void paintRewardPicture(QPainter& painter, const QRectF& box, RewardPicture picture);
QPixmap rewardPicturePixmap(RewardPicture picture, QSizeF size, qreal devicePixelRatio);
// An SVG asset rasterised once at a size (the copies of a flight).
QPixmap svgPixmap(const SvgGenImage& image, QSizeF size, qreal devicePixelRatio);
QPixmap assetPixmap(const AssetGenImage& image, QSizeF size, qreal devicePixelRatio);

class RewardPictureView : public QWidget {
 public:
  RewardPictureView(RewardPicture picture, QSizeF size, QWidget* parent = nullptr);
  RewardPicture picture() const { return picture_; }
  QSize sizeHint() const override { return size_.toSize(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  RewardPicture picture_;
  QSizeF size_;
};

}  // namespace zorva
