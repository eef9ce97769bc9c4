/*
 * Declares a picture tile and a container for a list of widgets, each built from a parameter
 * struct that it keeps as p_. The container takes plain QWidget pointers, so its items need not be
 * tiles of the class declared here. Its height depends on the width it is given, and the add tile
 * is kept apart from the items, so it does not count toward the limit.
 */
#pragma once
// The pictures a form is about to send, as square tiles that wrap into rows,
// followed by an add tile while there is room for more.
#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/interaction/zorva_activation_region.h"
#include "foundation/interaction/zorva_interaction_region.h"
#include "foundation/interaction/zorva_transition.h"
#include "foundation/theme/zorva_upload_picture_theme_data.h"

class QVariantAnimation;

namespace zorva::ui {

// Dashes along a rounded rectangle inset by half the stroke.
QPainterPath zorvaDashedRoundedBorder(const QRectF& tile, double strokeWidth, double radius,
                                      double dashLength, double dashGap);

enum class ZorvaUploadPictureTileStatus { normal, uploading, error };

struct ZorvaUploadPictureTileParams {
  ZorvaUploadPictureTileStatus status = ZorvaUploadPictureTileStatus::normal;
  QWidget* image = nullptr;  // owned once set
  std::optional<QString> caption;
  std::optional<QString> uploadingLabel;
  // No value and 0.0 are different states, so test has_value() and not the number.
  std::optional<double> progress;
  // Either callback may be empty. Calling an empty std::function throws std::bad_function_call, so
  // test it first.
  std::function<void()> onTap;
  std::function<void()> onDelete;
  std::optional<QString> semanticLabel;
};

class ZorvaUploadPictureTile : public QWidget {
 public:
  explicit ZorvaUploadPictureTile(ZorvaUploadPictureTileParams params, QWidget* parent = nullptr);
  ~ZorvaUploadPictureTile() override;
  const ZorvaUploadPictureTileParams& params() const { return p_; }
  bool hoverMode() const;
  bool overlayShown() const;
  bool touchRevealed() const { return touchRevealed_; }
  // The announced progress, for example "46%".
  QString progressValueText() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void refresh();
  void onFocusChanged();
  ZorvaUploadPictureTileParams p_;
  bool hovered_ = false;
  bool focused_ = false;
  bool touchRevealed_ = false;
  bool pressInside_ = false;
  QWidget* overlay_ = nullptr;
  QWidget* deleteAction_ = nullptr;
  QWidget* progressTrack_ = nullptr;
  QVariantAnimation* indeterminate_ = nullptr;
  // Has no initializer, unlike the pointers above, so the constructor must set it before anything
  // reads it.
  ZorvaActivationRegion* activation_;
};

struct ZorvaUploadPictureParams {
  QList<QWidget*> items;  // owned once set
  QString addLabel;
  std::function<void()> onAdd;
  std::function<void()> onAddFeedback;
  QString addSemanticLabel;
  int maxItems = 5;
};

class ZorvaUploadPicture : public QWidget {
 public:
  explicit ZorvaUploadPicture(ZorvaUploadPictureParams params, QWidget* parent = nullptr);
  // With maxItems at 5, four items give true and five give false; a limit of zero or less never
  // leaves room.
  bool canAdd() const { return p_.items.size() < p_.maxItems; }
  QWidget* addTile() const { return add_; }
  // Qt layouts consult heightForWidth only for widgets that report true here, which wrapping rows
  // need.
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<QRect> placements(int width, QRect* addRect) const;
  ZorvaUploadPictureParams p_;
  QWidget* add_ = nullptr;
};

}  // namespace zorva::ui
