/*
 * Shows one theme as a picture with its title and description drawn beneath it. The outer widget
 * only builds a card with a transparent background and hands it the tap action; an inner widget,
 * the card's child, does the painting. Each paint works out the picture's rectangle first, and the
 * text positions follow from its left and bottom edges.
 */
#include "feature/offline_map/presentation/ui/theme_preview.h"

#include <QPainter>
#include <QVBoxLayout>

#include "components/display/zorva_card.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "feature/offline_map/presentation/ui/theme_picture.h"

namespace zorva {
namespace {

constexpr double kPreviewRadius = 16;
constexpr int kTextGap = 16;
constexpr int kTitleToDescription = 8;

// The preview at its natural aspect, then the two texts.
class PreviewContent : public QWidget {
 public:
  PreviewContent(QString image, QString title, QString description, QWidget* parent)
      : QWidget(parent),
        picture_(themeAssetPixmap(image)),
        title_(std::move(title)),
        description_(std::move(description)) {
    static const Logger log(QStringLiteral("ThemePreview"));
    log.debug(QStringLiteral("size: Size(%1, %2)").arg(picture_.width()).arg(picture_.height()));
    // Mouse events pass through to the card behind, which handles hover, press and tap. Without
    // this the content would cover the card and receive them itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto& c = colorsOf(this);
    const auto& text = textOf(this);
    const QRectF box = pictureBox();
    paintThemePicture(p, picture_, box, kPreviewRadius, false, c.grey100, c.border, 1);
    // The texts start under the picture's left edge.
    const double left = box.left();
    const double textWidth = std::max(box.width(), std::min<double>(width(), 240));
    double y = box.bottom() + kTextGap;
    p.setFont(text.heading3.font());
    p.setPen(c.textPrimary);
    const QFontMetricsF tm(p.font());
    p.drawText(QRectF(left, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter, title_);
    y += tm.height() + kTitleToDescription;
    p.setFont(text.body.font());
    p.setPen(c.textSecondary);
    p.drawText(QRectF(left, y, textWidth, height() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               description_);
  }

 private:
  // As wide as the page, as tall as the picture's aspect allows, leaving room
  // for the two texts below.
  QRectF pictureBox() const {
    // Reserves a title line, two description lines and the gaps, then fits the picture into what
    // remains. On a 300 x 500 page with 100 reserved, a 600 x 900 picture has aspect 1.5: the
    // height is min(450, 400) = 400, the width 400 / 1.5 = 267, and the box starts at x = 16.5. On
    // a very low page the height limit stays at 40.
    const auto& text = textOf(this);
    const double textHeight = QFontMetricsF(text.heading3.font()).height() + kTitleToDescription +
                              2 * QFontMetricsF(text.body.font()).height() + 2 * kTextGap;
    // A null pixmap has zero width, so the division needs this substitute.
    const double aspect = picture_.isNull() ? 1.3 : double(picture_.height()) / picture_.width();
    const double h = std::min(width() * aspect, std::max(40.0, height() - textHeight));
    const double w = std::min<double>(width(), h / aspect);
    return QRectF((width() - w) / 2, 0, w, h);
  }

  QPixmap picture_;
  QString title_;
  QString description_;
};

}  // namespace

ThemePreview::ThemePreview(QString image, QString title, QString description, std::function<void()> onTap,
                           QWidget* parent)
    : QWidget(parent), title_(title) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 0, 8, 0);
  const auto& c = colorsOf(parent ? parent : this);
  ui::ZorvaCardParams cp;
  cp.child = new PreviewContent(std::move(image), std::move(title), std::move(description), nullptr);
  cp.onTap = std::move(onTap);
  // Takes the member, because the title parameter was moved into the content above.
  cp.semanticLabel = title_;
  cp.decoration = ui::ZorvaBoxDecoration{QColor(Qt::transparent), {}, std::nullopt, 0, kPreviewRadius, {}};
  cp.hoverColor = c.grey50;
  cp.pressedColor = c.grey100;
  card_ = new ui::ZorvaCard(std::move(cp), this);
  column->addWidget(card_);
}

}  // namespace zorva
