#include "core/toast/toast_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

#include "foundation/theme/zorva_text_style.h"

namespace zorva {
namespace {

constexpr int kMinHeight = 44;
constexpr int kPadH = 16;
constexpr int kPadV = 12;
constexpr int kIconBox = 20;
constexpr int kIconGap = 8;
constexpr int kRadius = 8;

class ToastIcon : public QWidget {
 public:
  ToastIcon(const QString& asset, QWidget* parent) : QWidget(parent), asset_(asset) {
    setFixedSize(kIconBox, kIconBox);
    setObjectName("icon");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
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

QColor ToastCard::colorOf(ToastKind kind) {
  switch (kind) {
    case ToastKind::error:
      return QColor(0xFF, 0x1D, 0x14);
    case ToastKind::warning:
      return QColor(0xFF, 0x9F, 0x08);
    case ToastKind::success:
      return QColor(0x36, 0xB8, 0x36);
    case ToastKind::info:
      break;
  }
  return QColor(0x44, 0x41, 0x4C);
}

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

ToastCard::ToastCard(ToastKind kind, const QString& message, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName("qelt-toast-surface");
  setAccessibleName(message);
  setMinimumHeight(kMinHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
  row->setSpacing(kIconGap);
  if (hasIcon()) row->addWidget(new ToastIcon(iconOf(kind), this), 0, Qt::AlignVCenter);
  text_ = new QLabel(message, this);
  text_->setObjectName("message");
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  text_->setFont(ui::ZorvaTextStyle::of(14, 500, 20).font());
  QPalette pal = text_->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  text_->setPalette(pal);
  row->addWidget(text_, 1);
}

QString ToastCard::message() const { return text_->text(); }

int ToastCard::heightForWidth(int w) const {
  const int textWidth = w - 2 * kPadH - (hasIcon() ? kIconBox + kIconGap : 0);
  const int textHeight = text_->heightForWidth(std::max(textWidth, 1));
  return std::max(kMinHeight, std::max(textHeight, hasIcon() ? kIconBox : 0) + 2 * kPadV);
}

QSize ToastCard::sizeHint() const { return {400, heightForWidth(400)}; }

void ToastCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colorOf(kind_));
  p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

}  // namespace zorva
