/*
 * Builds a two-part column: a bar holding the close button, and below it an area that shows one
 * document. The document comes through a watcher on the given provider, whose builder callback
 * turns a state into a loading view, an error view or the rendered text. Nothing is loaded or
 * stored by the page itself. Control leaves through the close button, which pops the current
 * route.
 */
#include "component/markdown/qelt_markdown_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/button/qelt_icon_button.h"
#include "component/markdown/markdown_document_watcher.h"
#include "component/markdown/qelt_markdown.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/route_pop.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"

namespace zorva {
namespace {

constexpr int kPageTopRadius = 24;
constexpr int kPageBar = 60;
constexpr int kPageSide = 20;
constexpr int kPageCloseShift = 4;

}  // namespace

QeltMarkdownPage::QeltMarkdownPage(ProviderContainer& container, const FutureProvider<QString>& documentProvider,
                                   QWidget* parent)
    : QWidget(parent) {
  setObjectName("markdown_page");
  // Theme colours are looked up from the parent when there is one, otherwise from the page itself,
  // so a page built without a parent still has a source.
  const QWidget* themed = parent ? parent : this;
  const auto& colors = colorsOf(themed);
  auto* column = new QVBoxLayout(this);
  // No margins here, so the bar spans the full width; the 20 px side margins belong to the
  // document area alone.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* leading = new QWidget();
  auto* leadingRow = new QHBoxLayout(leading);
  leadingRow->setContentsMargins(kPageCloseShift, 0, 0, 0);
  QeltIconButtonParams closeParams;
  closeParams.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  closeParams.backgroundColor = colors.white;
  closeParams.pressedColor = colors.border;
  closeParams.onTap = [this] { popCurrentRoute(this); };
  close_ = new QeltIconButton(closeParams, leading);
  close_->setObjectName("markdown_page.close");
  leadingRow->addWidget(close_, 0, Qt::AlignCenter);
  QeltAppBarParams bar;
  bar.leading = leading;
  bar.height = kPageBar;
  bar.backgroundColor = colors.white;
  column->addWidget(new QeltAppBar(bar, this));

  auto* area = new QWidget(this);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setContentsMargins(kPageSide, 0, kPageSide, 0);
  watcher_ = new MarkdownDocumentWatcher(
      container, documentProvider,
      [](const AsyncValue<QString>& state, QWidget* parent) -> QWidget* {
        // Loading is tested first, so a state that is loading shows the loading view whatever else
        // it carries.
        if (state.isLoading()) return buildMarkdownLoadingView(parent);
        // errorOrNull() is dereferenced without a check because hasError() has just confirmed the
        // error; keep the two together.
        if (state.hasError()) return buildMarkdownErrorView(MarkdownDocumentWatcher::errorText(*state.errorOrNull()), parent);
        QeltMarkdownParams p;
        // A state with no value renders as an empty document rather than dereferencing null.
        p.data = state.valueOrNull() ? *state.valueOrNull() : QString();
        return new QeltMarkdown(p, parent);
      },
      area);
  areaLayout->addWidget(watcher_);
  // Stretch 1 gives the area the height the bar leaves over.
  column->addWidget(area, 1);
}

void QeltMarkdownPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  const QRectF r(rect());
  outline.addRoundedRect(r, kPageTopRadius, kPageTopRadius);
  outline.addRect(r.adjusted(0, kPageTopRadius, 0, 0));
  p.fillPath(outline.simplified(), Qt::white);
}

}  // namespace zorva
