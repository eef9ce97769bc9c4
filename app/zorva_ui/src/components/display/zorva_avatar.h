#pragma once
// A round user picture, or a drawn empty-person icon without one.
#include <QImage>
#include <QWidget>
#include <optional>

#include "foundation/theme/zorva_display_theme_data.h"

namespace zorva::ui {

enum class ZorvaAvatarSize { small, medium, large };

struct ZorvaAvatarParams {
  std::optional<QString> image;    // a picture file or resource
  // The picture of `image`, decoded by its owner off the UI thread; a null
  // one shows the empty figure meanwhile. Without it the avatar decodes
  // `image` itself, which is for the bundled pictures.
  std::optional<QImage> pixels;
  std::optional<QString> picture;  // an SVG shown as is
  ZorvaAvatarSize size = ZorvaAvatarSize::medium;
  std::optional<double> diameter;
  std::optional<QColor> backgroundColor;
};

class ZorvaAvatar : public QWidget {
 public:
  explicit ZorvaAvatar(ZorvaAvatarParams params = {}, QWidget* parent = nullptr);
  void setParams(ZorvaAvatarParams params);
  const ZorvaAvatarParams& params() const { return p_; }
  double diameter() const;
  double iconSize() const;
  // What the circle shows: "picture", "image" or "empty_icon".
  QString content() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const ZorvaAvatarSizeStyle& style() const;
  ZorvaAvatarParams p_;
  QImage loaded_;
};

}  // namespace zorva::ui
