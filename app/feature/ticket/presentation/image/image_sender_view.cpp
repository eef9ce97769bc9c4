/*
 * Shows the given images one per page on black and lets the user choose which to send. index_ and
 * selected_ hold the state; the mark and the send button read it through callbacks when they
 * paint, so a change shows after refresh has updated them. Page changes arrive from the gallery's
 * swipes or from showImage, and a send tap runs through tapSend, the debouncer and handleSend to
 * onSend.
 */
#include "feature/ticket/presentation/image/image_sender_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/image/image_gallery_view.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

const QColor kBrand(0x51, 0x31, 0xE8);
const QColor kSendIdle(0x44, 0x41, 0x4C);
const QColor kSendIdleText(0xA8, 0xA7, 0xB0);

// The round selection mark of the current image.
class SelectionMark : public QWidget {
 public:
  SelectionMark(std::function<bool()> selected, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), selected_(std::move(selected)), onTap_(std::move(onTap)) {
    setObjectName("image_sender_mark");
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The mark stores no state of its own and asks its owner at each paint, so the owner has to
    // call update after a change.
    if (selected_()) {
      p.setPen(Qt::NoPen);
      p.setBrush(kBrand);
      p.drawEllipse(QRectF(rect()));
      paintSvg(p, QRectF(4, 4, 16, 16), assets::svg::imageCheck);
    } else {
      p.setPen(QPen(Qt::white, 2));
      p.setBrush(Qt::NoBrush);
      // The 2 px pen is centred on the path; moving it in by 1 px keeps the ring whole inside the
      // 24 px box.
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release outside the widget cancels the tap.
    if (rect().contains(e->position().toPoint())) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return) onTap_();
    else QWidget::keyPressEvent(e);
  }

 private:
  std::function<bool()> selected_;
  std::function<void()> onTap_;
};

// The white back arrow of the black bar.
class BackArrow : public QWidget {
 public:
  BackArrow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 20 px arrow sits 8 px from each edge, so the 36 px tap area is larger than the drawing.
    paintSvg(p, QRectF(8, 8, 20, 20), assets::svg::back, QColor(Qt::white));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return) && onTap_) onTap_();
    else QWidget::keyPressEvent(e);
  }

 private:
  std::function<void()> onTap_;
};

// The send button. Label and enabled state are fetched at paint time. Taps are reported in the
// idle state too; the receiver decides whether anything happens.
class SendBox : public QWidget {
 public:
  SendBox(std::function<QString()> label, std::function<bool()> enabled, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), label_(std::move(label)), enabled_(std::move(enabled)), onTap_(std::move(onTap)) {
    setObjectName("image_sender_send");
    setFixedHeight(36);
    setMinimumWidth(88);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = enabled_();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kBrand : kSendIdle);
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(on ? QColor(Qt::white) : kSendIdleText);
    p.setFont(textOf(this).subtitle.font());
    p.drawText(rect(), Qt::AlignCenter, label_());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint())) onTap_();
  }

 private:
  std::function<QString()> label_;
  std::function<bool()> enabled_;
  std::function<void()> onTap_;
};

}  // namespace

ImageSenderView::ImageSenderView(ProviderContainer& container, QStringList imagePaths, ImageSenderActions actions,
                                 QWidget* parent)
    : ConsumerWidget(container, parent), paths_(imagePaths), selected_(imagePaths), actions_(std::move(actions)) {
  setObjectName("image_sender_view");
  setAutoFillBackground(true);
  QPalette pal = palette();
  // Auto-fill paints the background with the Window colour, so both settings are needed for the
  // black page.
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(8, 8, 16, 8);
  auto* backButton = new BackArrow([this] {
    if (actions_.onBack) actions_.onBack();
  }, this);
  backButton->setObjectName("image_sender_back");
  backButton->setAccessibleName("Back");
  bar->addWidget(backButton);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  title_->setObjectName("image_sender_title");
  title_->setAlignment(Qt::AlignCenter);
  QPalette tp = title_->palette();
  tp.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(tp);
  bar->addWidget(title_, 1);
  mark_ = new SelectionMark([this] { return selected_.contains(paths_.value(index_)); },
                            [this] { toggleSelection(); }, this);
  mark_->setObjectName("image_sender_mark");
  bar->addWidget(mark_);
  column->addLayout(bar);

  // One page per image: swiped or dragged sideways (300 ms slide, a short
  // drag springs back), zoomed 0.5 to 3 by wheel or pinch with give to 0.4
  // and 3.5 that springs back.
  ImageGalleryOptions options;
  options.minScale = kMinScale;
  options.maxScale = kMaxScale;
  options.elasticMin = kElasticMin;
  options.elasticMax = kElasticMax;
  // This view has its own bar with title and mark, so the gallery's is turned off.
  options.showBar = false;
  options.onIndexChanged = [this](int index) {
    // showImage sets index_ itself, so a later report of that same page needs no second refresh.
    if (index == index_) return;
    index_ = index;
    refresh();
  };
  gallery_ = new ImageGalleryView(container, paths_, 0, std::move(options), this);
  gallery_->setObjectName("image_sender_pages");
  column->addWidget(gallery_, 1);

  auto* bottom = new QHBoxLayout();
  bottom->setContentsMargins(16, 8, 16, 16);
  bottom->addStretch(1);
  send_ = new SendBox([this] { return sendLabel(); }, [this] { return sendEnabled(); }, [this] { tapSend(); }, this);
  bottom->addWidget(send_);
  column->addLayout(bottom);
  // The first build calls refresh, which uses the title, the mark and the send button, so they
  // must exist by now.
  requestBuild();
}

// The widgets are made once in the constructor and just their texts are renewed here, so a
// language change keeps the current page and the selection.
void ImageSenderView::build() {
  watch(translationsProvider);
  refresh();
}

QString ImageSenderView::sendLabel() const {
  // Uses read because this also runs while painting, outside build; the watch in build is what
  // reacts to a new language.
  const auto t = container().read(translationsProvider);
  // Three selected images give "(3)"; with none selected the count is left out.
  const QString count = selected_.isEmpty() ? QString() : QStringLiteral("(%1)").arg(selected_.size());
  return t->pages().ticket().sendImages(count);
}

// Has to follow each change of index_ or selected_. The title counts from one: index 0 of 3 images
// reads "1/3".
void ImageSenderView::refresh() {
  title_->setText(QStringLiteral("%1/%2").arg(index_ + 1).arg(paths_.size()));
  const QString label = sendLabel();
  send_->setAccessibleName(label);
  // The button grows with its label: a text 70 px wide gives a minimum of 110, replacing the 88
  // from construction.
  send_->setMinimumWidth(send_->fontMetrics().horizontalAdvance(label) + 40);
  const auto t = container().read(translationsProvider);
  const auto& texts = t->pages().ticket();
  mark_->setAccessibleName(selected_.contains(paths_.value(index_)) ? texts.imageSelected()
                                                                    : texts.imageNotSelected());
  mark_->update();
  send_->update();
}

void ImageSenderView::showImage(int index) {
  // The arrow keys pass index_ - 1 or index_ + 1 unchecked, so stepping past either end stops
  // here.
  if (index < 0 || index >= paths_.size() || index == index_) return;
  // A slide still under way lands first (and reports its page); then the
  // mark and title follow the new page at once while it slides over.
  gallery_->navigateToImage(index);
  index_ = index;
  refresh();
}

void ImageSenderView::toggleSelection() {
  const QString path = paths_.value(index_);
  if (selected_.contains(path))
    selected_.removeAll(path);
  else
    selected_.append(path);
  refresh();
}

void ImageSenderView::tapSend() {
  if (selected_.isEmpty()) return;
  // Quick repeated taps go through the debouncer. The selection may change before it fires, so
  // handleSend checks again and sends what is selected at that moment.
  debouncer_.call([this] { handleSend(); });
}

void ImageSenderView::handleSend() {
  if (selected_.isEmpty() || !actions_.onSend) return;
  actions_.onSend(selected_);
}

void ImageSenderView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left) showImage(index_ - 1);
  else if (e->key() == Qt::Key_Right) showImage(index_ + 1);
  else ConsumerWidget::keyPressEvent(e);
}

}  // namespace zorva
