/*
 * Draws a toast as a rounded coloured surface with an optional icon and a wrapping message. The
 * constructor reads colours, spacing, radius and text style from the theme of the context widget
 * and stores what painting and measuring need later. The layout and heightForWidth() use the same
 * paddings and gap, so a change to one has to be made in the other.
 */
#include "core/toast/toast_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

#include "core/theme/theme_accessor.h"

namespace zorva {
namespace {

constexpr int kMinHeight = 44;
constexpr int kIconBox = 20;

class ToastIcon : public QWidget {
 public:
  ToastIcon(const QString& asset, QWidget* parent) : QWidget(parent), asset_(asset) {
    setFixedSize(kIconBox, kIconBox);
    setObjectName("icon");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // One renderer per asset is shared by all icons and kept for the life of the program, so an
    // SVG is parsed once and not at each paint.
    static QHash<QString, QSvgRenderer*> renderers;
    auto*& r = renderers[asset_];
    if (!r) r = new QSvgRenderer(":/" + asset_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    r->setAspectRatioMode(Qt::KeepAspectRatio);
    r->render(&p, QRectF(rect()));
  }

 private:
  QString asset_;
};

}  // namespace

// Info leaves the switch and takes the neutral grey after it, as would a value outside the enum.
QColor ToastCard::colorOf(ToastKind kind, const QeltColorSystem& colors) {
  switch (kind) {
    case ToastKind::error:
      return colors.red500;
    case ToastKind::warning:
      return colors.yellow500;
    case ToastKind::success:
      return colors.green500;
    case ToastKind::info:
      break;
  }
  return colors.grey700;
}

// Paths carry no ":/" prefix; ToastIcon adds it. Info has no picture and gives an empty path.
QString ToastCard::iconOf(ToastKind kind) {
  switch (kind) {
    case ToastKind::error:
      return "assets/svg/toast_failed.svg";
    case ToastKind::warning:
      return "assets/svg/toast_warn.svg";
    case ToastKind::success:
      return "assets/svg/toast_success.svg";
    case ToastKind::info:
      break;
  }
  return {};
}

ToastCard::ToastCard(ToastKind kind, const QString& message, const QWidget* context, QWidget* parent)
    : QWidget(parent), kind_(kind) {
  // The context must lie inside the application's theme, otherwise the accessor throws
  // std::logic_error. The card itself may still have no parent here, which is why it is not asked.
  const QeltColorSystem& colors = colorsOf(context);
  const QeltSpacing& spacing = spacingOf(context);
  const AppTextStyle style = textOf(context).body.withWeight(500).withColor(colors.white);
  color_ = colorOf(kind, colors);
  padH_ = static_cast<int>(spacing.lg);
  padV_ = static_cast<int>(spacing.md);
  gap_ = static_cast<int>(spacing.sm);
  radius_ = radiusOf(context).sm;
  setObjectName("qelt-toast-surface");
  setAccessibleName(message);
  setMinimumHeight(kMinHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(padH_, padV_, padH_, padV_);
  row->setSpacing(gap_);
  if (hasIcon()) row->addWidget(new ToastIcon(iconOf(kind), this), 0, Qt::AlignVCenter);
  text_ = new QLabel(message, this);
  text_->setObjectName("message");
  text_->setWordWrap(true);
  // The message is shown literally, so markup characters in it are not interpreted.
  text_->setTextFormat(Qt::PlainText);
  text_->setFont(style.font());
  QPalette pal = text_->palette();
  pal.setColor(QPalette::WindowText, colors.white);
  text_->setPalette(pal);
  row->addWidget(text_, 1);
}

QString ToastCard::message() const { return text_->text(); }

// Changes the text in place and keeps the accessible name equal to it; kind, colour and icon stay
// as built.
void ToastCard::setMessage(const QString& message) {
  text_->setText(message);
  setAccessibleName(message);
}

int ToastCard::heightForWidth(int w) const {
  // With paddings of 16 and a gap of 8, a card 400 wide with an icon leaves 400 - 32 - 28 = 340
  // for the text.
  const int textWidth = w - 2 * padH_ - (hasIcon() ? kIconBox + gap_ : 0);
  // At least 1 is passed, since a very narrow card would give a zero or negative text width.
  const int textHeight = text_->heightForWidth(std::max(textWidth, 1));
  // A 20 high line plus 2 x 12 of padding is exactly the minimum of 44; text 40 high gives 64.
  return std::max(kMinHeight, std::max(textHeight, hasIcon() ? kIconBox : 0) + 2 * padV_);
}

QSize ToastCard::sizeHint() const { return {400, heightForWidth(400)}; }

void ToastCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

}  // namespace zorva
