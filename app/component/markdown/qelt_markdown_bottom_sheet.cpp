/*
 * Stacks a close button above a watched document and, when a button text is given, floats a bar
 * over the bottom edge. The watcher's builder chooses the spinner, error or scrolling text for
 * each state, while its onState callback decides whether the bar is visible. The bar is outside
 * the column layout, so placeBar positions it after every resize and state change, and the
 * document gets a bottom inset to scroll clear of it.
 */
#include "component/markdown/qelt_markdown_bottom_sheet.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <limits>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/markdown/markdown_document_watcher.h"
#include "component/markdown/qelt_markdown.h"
#include "component/scaffold/route_pop.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"
#include "platform/ui/scroll_view.h"

namespace zorva {
namespace {

constexpr int kSheetSide = 20;
constexpr int kSheetHeader = 60;
constexpr int kCloseShift = -4;

// White with a 1-pixel top line.
class MarkdownSheetBar : public QWidget {
 public:
  MarkdownSheetBar(QColor line, QWidget* parent) : QWidget(parent), line_(line) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), 1), line_);
  }

 private:
  QColor line_;
};

// Holds one child vertically centred, shifted along x.
class MarkdownShiftedSlot : public QWidget {
 public:
  // The child is assigned after construction and should have this slot as its parent, since its
  // geometry is set in the slot's coordinates.
  MarkdownShiftedSlot(int shift, int height, QWidget* parent) : QWidget(parent), shift_(shift) {
    setFixedHeight(height);
  }
  QWidget* child = nullptr;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (!child) return;
    const QSize s = child->sizeHint();
    // The child keeps its hinted size: in a slot of 60, one 40 tall starts at y = 10. The shift
    // may be negative, which moves it left past the slot's edge.
    child->setGeometry(shift_, (height() - s.height()) / 2, s.width(), s.height());
  }

 private:
  int shift_;
};

}  // namespace

QeltMarkdownBottomSheet::QeltMarkdownBottomSheet(ProviderContainer& container,
                                                 const FutureProvider<QString>& documentProvider,
                                                 std::optional<QString> buttonText, QWidget* parent)
    : QWidget(parent), buttonText_(std::move(buttonText)) {
  setObjectName("markdown_bottom_sheet");
  const QWidget* themed = parent ? parent : this;
  const auto& colors = colorsOf(themed);
  auto* column = new QVBoxLayout(this);
  // The sides are inset in both cases; the bottom only when there is a button.
  column->setContentsMargins(kSheetSide, 0, kSheetSide, buttonText_ ? kSheetSide : 0);
  column->setSpacing(0);

  auto* header = new MarkdownShiftedSlot(kCloseShift, kSheetHeader, this);
  QeltIconButtonParams closeParams;
  closeParams.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  closeParams.backgroundColor = colors.white;
  closeParams.pressedColor = colors.border;
  closeParams.onTap = [this] { popCurrentRoute(this); };
  close_ = new QeltIconButton(closeParams, header);
  close_->setObjectName("markdown_bottom_sheet.close");
  header->child = close_;
  column->addWidget(header);

  // A local copy for the builder below, which then needs nothing from the sheet itself.
  const bool withButton = buttonText_.has_value();
  watcher_ = new MarkdownDocumentWatcher(
      container, documentProvider,
      [withButton](const AsyncValue<QString>& state, QWidget* parent) -> QWidget* {
        // Loading is tested first, so a state that is loading shows the spinner even if it also
        // holds a text or an error. The error is dereferenced only after hasError has confirmed
        // it.
        if (state.isLoading()) return buildMarkdownLoadingView(parent);
        if (state.hasError()) return buildMarkdownErrorView(MarkdownDocumentWatcher::errorText(*state.errorOrNull()), parent);
        auto* scroll = new ScrollView(parent);
        scroll->setObjectName("markdown_bottom_sheet.scroll");
        auto* content = new QWidget();
        auto* l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addSpacing(4);
        QeltMarkdownParams p;
        // A state without a value is shown as an empty document.
        p.data = state.valueOrNull() ? *state.valueOrNull() : QString();
        p.shrinkWrap = true;
        // The zero is passed explicitly because QeltMarkdown would put 70 below the text if the
        // padding were absent.
        p.padding = ui::ZorvaInsets{0, 0, 0, withButton ? double(kBottomInsetWithButton) : 0.0};
        l->addWidget(new QeltMarkdown(p, parent));
        scroll->setContent(content);
        return scroll;
      },
      this);
  // The stretch gives the document all the height the header leaves.
  column->addWidget(watcher_, 1);

  if (withButton) {
    bar_ = new MarkdownSheetBar(colors.border, this);
    bar_->setObjectName("markdown_bottom_sheet.button_bar");
    auto* barLayout = new QVBoxLayout(bar_);
    // The content keeps 4 from the bottom edge (no safe-area inset on the desktop).
    barLayout->setContentsMargins(kSheetSide, 8, kSheetSide, 8 + 4);
    QeltButtonParams b;
    b.text = *buttonText_;
    b.size = ButtonSize::large;
    b.width = std::numeric_limits<double>::infinity();
    b.onPressed = [this] { popCurrentRoute(this); };
    button_ = new QeltButton(b, bar_);
    button_->setObjectName("markdown_bottom_sheet.button");
    button_->setAccessibleName(*buttonText_);
    barLayout->addWidget(button_);
    // Starts hidden; the handler below shows it once a text is held.
    bar_->hide();
    // With a held text, the bar shows while loading, even if an error is present too, and hides
    // when an error stands without loading. Without a text it stays hidden.
    watcher_->onState = [this](const AsyncValue<QString>& state) {
      // A held text keeps the bar, also while a new language's file loads.
      bar_->setVisible(state.hasValue() && !(state.hasError() && !state.isLoading()));
      placeBar();
    };
    // The watcher existed before the handler was attached, so the handler is run once by hand with
    // the provider's present state.
    watcher_->onState(container.read(documentProvider));
  }
}

void QeltMarkdownBottomSheet::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeBar();
}

// The bar spans the full width, ignoring the column's side margins; its own layout repeats them to
// line the button up with the document. For example, a sheet 600 tall with a bar of 76 puts it at
// y = 524. Raising keeps it above the document. Without a button text there is no bar and nothing
// to do.
void QeltMarkdownBottomSheet::placeBar() {
  if (!bar_) return;
  const int h = bar_->sizeHint().height();
  bar_->setGeometry(0, height() - h, width(), h);
  bar_->raise();
}

}  // namespace zorva
