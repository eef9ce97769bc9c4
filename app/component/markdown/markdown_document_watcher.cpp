/*
 * Shows one provider's state as a single replaceable child widget. Construction stores the
 * provider and the builder and requests a build. Each build reads the state through watch, has the
 * builder make the next body, retires the old one and reports the state last. Size questions go to
 * the current body, and the two free functions make error and loading views a builder can return.
 */
#include "component/markdown/markdown_document_watcher.h"

#include <QPainter>
#include <QVBoxLayout>

#include "component/spinner/rotating_spinner.h"
#include "component/text/app_text.h"
#include "core/theme/theme_accessor.h"

namespace zorva {
namespace {

constexpr QRgb kErrorRed = 0xFFF44336;

// The outlined error mark: a ring with an exclamation mark.
class MarkdownErrorIcon : public QWidget {
 public:
  explicit MarkdownErrorIcon(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

 protected:
  // The 4-wide pen is centred on the outline from 6 to 42, so the ring covers 4 to 44 of the 48
  // pixels. The pen goes off before the bars, which would otherwise grow by its width.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red = QColor::fromRgba(kErrorRed);
    p.setPen(QPen(red, 4));
    p.drawEllipse(QRectF(6, 6, 36, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(22, 14, 4, 13));
    p.drawRect(QRectF(22, 30, 4, 4));
  }
};

}  // namespace

// Only the provider's address is kept, so the provider must outlive this widget.
MarkdownDocumentWatcher::MarkdownDocumentWatcher(ProviderContainer& container,
                                                 const FutureProvider<QString>& provider, BodyBuilder body,
                                                 QWidget* parent)
    : ConsumerWidget(container, parent), provider_(&provider), builder_(std::move(body)) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  requestBuild();
}

QString MarkdownDocumentWatcher::errorText(const AsyncError& error) {
  return QStringLiteral("Exception: ") + QString::fromStdString(error.message);
}

void MarkdownDocumentWatcher::build() {
  const AsyncValue<QString> state = watch(*provider_);
  // The builder runs while the old body is still in place. With no builder, or a null result, the
  // area stays empty.
  QWidget* next = builder_ ? builder_(state, this) : nullptr;
  if (body_) {
    layout()->removeWidget(body_);
    // Deletion waits for the event loop, so a call still running inside the old body can finish;
    // hiding takes it off the screen meanwhile.
    body_->deleteLater();
    body_->hide();
  }
  body_ = next;
  if (body_) {
    layout()->addWidget(body_);
    body_->show();
  }
  updateGeometry();
  // Comes last so that the callback already finds the new widget in body().
  if (onState) onState(state);
}

bool MarkdownDocumentWatcher::hasHeightForWidth() const { return body_ && body_->hasHeightForWidth(); }
int MarkdownDocumentWatcher::heightForWidth(int w) const { return body_ ? body_->heightForWidth(w) : 0; }
QSize MarkdownDocumentWatcher::sizeHint() const { return body_ ? body_->sizeHint() : QSize(0, 0); }

QWidget* buildMarkdownErrorView(const QString& message, QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName("markdown_error");
  auto* l = new QVBoxLayout(view);
  l->setContentsMargins(20, 20, 20, 20);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(new MarkdownErrorIcon(view), 0, Qt::AlignHCenter);
  l->addSpacing(12);
  auto* text = new AppText(message, textOf(parent).body.withColor(colorsOf(parent).textSecondary), view);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  text->setObjectName("markdown_error.message");
  l->addWidget(text);
  // This gap counts in the centring between the two stretches, so icon and message sit 8 above the
  // true middle.
  l->addSpacing(16);
  l->addStretch(1);
  return view;
}

QWidget* buildMarkdownLoadingView(QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName("markdown_loading");
  auto* l = new QVBoxLayout(view);
  l->addWidget(new RotatingSpinner(32, 32, colorsOf(parent).purple500, 3, true, view), 0, Qt::AlignCenter);
  return view;
}

}  // namespace zorva
