/*
 * Builds the bottom sheets around a ticket's diagnostic data and turns the user's choice into an
 * awaited answer. The sheet widgets know nothing of routes: they take their texts in a copy struct
 * and report a press through callbacks. Each show function puts such a widget into a scaffold and
 * opens it as a sheet route. Where there is a choice, the callback pops the route with the chosen
 * enumerator as an int, which is cast back after the wait; closing the sheet otherwise yields no
 * answer.
 */
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/diagnostic/ink_response.h"
#include "gen/translations.h"
#include "platform/ui/sheet_route.h"

namespace zorva {

namespace {

// Text wraps, so long translations grow downwards instead of being cut. It is shown as plain text,
// so markup characters in a metadata value appear as they are.
QLabel* sheetText(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true, .plainText = true});
}

// The line icons of the action tiles, 20 units, in the secondary text colour.
class ActionIcon : public QWidget {
 public:
  enum class Kind { document, uploadFile };
  ActionIcon(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setFixedSize(20, 20);
    // Presses on the icon must reach the tile beneath it, which owns the action.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  Kind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour is looked up at every paint, so a repaint after a theme change uses the new one.
    p.setPen(QPen(colorsOf(this).textSecondary, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // A sheet with a folded top-right corner.
    QPainterPath sheet;
    sheet.moveTo(4.5, 2.5);
    sheet.lineTo(11.5, 2.5);
    sheet.lineTo(15.5, 6.5);
    sheet.lineTo(15.5, 17.5);
    sheet.lineTo(4.5, 17.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    // The outline already has the slanted edge from (11.5, 2.5) to (15.5, 6.5); these two strokes
    // add the other sides of the fold, 4 units down and 4 across.
    p.drawPolyline(QPolygonF({QPointF(11.5, 2.5), QPointF(11.5, 6.5), QPointF(15.5, 6.5)}));
    if (kind_ == Kind::document) {
      // Two text lines from 7 to 13, which leaves 2.5 units to the sheet's sides at 4.5 and 15.5.
      p.drawLine(QPointF(7, 10), QPointF(13, 10));
      p.drawLine(QPointF(7, 13.5), QPointF(13, 13.5));
    } else {
      // An arrow up out of the sheet.
      p.drawLine(QPointF(10, 15), QPointF(10, 9));
      // The head meets the shaft at its top end (10, 9), and each wing runs 2.5 units out and 2.5
      // down, so it slants at 45 degrees.
      p.drawPolyline(QPolygonF({QPointF(7.5, 11.5), QPointF(10, 9), QPointF(12.5, 11.5)}));
    }
  }

 private:
  Kind kind_;
};

}  // namespace

DiagnosticUploadInProgressCopy DiagnosticUploadInProgressCopy::from(const Translations& t) {
  const auto& u = t.pages().ticket().diagnostic().uploadInProgress();
  // The values are matched to the struct's fields by position. All of them are strings, so a
  // swapped pair would still compile and show the wrong text; the order must follow the
  // declaration. The same holds for the two functions below.
  return {u.title(), u.description(), u.submitWithoutDiagnostic(), u.keepWaiting()};
}

DiagnosticMetadataCopy DiagnosticMetadataCopy::from(const Translations& t) {
  const auto& m = t.pages().ticket().diagnostic().metadata();
  return {m.title(), m.appVersion(), m.deviceAndSystem(), m.generatedAt(), m.privacyDescription()};
}

TicketDiagnosticActionCopy TicketDiagnosticActionCopy::from(const Translations& t) {
  const auto& a = t.pages().ticket().diagnostic().ticketActions();
  return {a.viewTicketDetails(), a.uploadDiagnosticInfo()};
}

// Builds one pressable tile per action from a local table. The selection callback is copied into
// each tile, and the sheet does not close itself: that is left to whoever supplies the callback.
TicketDiagnosticActionBottomSheet::TicketDiagnosticActionBottomSheet(
    TicketDiagnosticActionCopy copy, std::function<void(TicketDiagnosticAction)> onSelected, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ticket_action_sheet"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 42);
  column->setSpacing(0);
  // The order of the entries is the order on screen; a further entry gets its tile and divider
  // from the loop.
  const struct {
    QString text;
    TicketDiagnosticAction action;
    ActionIcon::Kind icon;
    const char* name;
  } tiles[] = {
      {copy.viewTicketDetails, TicketDiagnosticAction::viewTicketDetails, ActionIcon::Kind::document,
       "ticket_action_details"},
      {copy.uploadDiagnosticInfo, TicketDiagnosticAction::uploadDiagnosticInfo, ActionIcon::Kind::uploadFile,
       "ticket_action_upload"}};
  bool first = true;
  for (const auto& t : tiles) {
    // Dividers go between tiles only, so two tiles have one line and none above the first.
    if (!first) {
      auto* divider = new QFrame(this);
      divider->setFixedHeight(1);
      // A plain QFrame leaves its background unpainted; with this flag it fills itself with the
      // palette's Window colour, which is set to the border colour here.
      divider->setAutoFillBackground(true);
      QPalette dp = divider->palette();
      dp.setColor(QPalette::Window, colorsOf(this).border);
      divider->setPalette(dp);
      column->addWidget(divider);
    }
    first = false;
    // Copied out of the table, because `tiles` is gone once the constructor returns while the
    // press handler runs much later.
    const auto chosen = t.action;
    auto* tile = new InkResponse([onSelected, chosen] {
      if (onSelected) onSelected(chosen);
    }, this);
    tile->setObjectName(QString::fromLatin1(t.name));
    tile->setAccessibleName(t.text);
    // A minimum, not a fixed height, so a label that wraps onto more lines can make its tile
    // taller.
    tile->setMinimumHeight(56);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(12);
    auto* icon = new ActionIcon(t.icon, tile);
    icon->setObjectName(QStringLiteral("ticket_action_icon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* label = sheetText(t.text, textOf(this).body, colorsOf(this).textPrimary, tile);
    // Without this the label could keep presses from the tile, as it covers most of the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1, Qt::AlignVCenter);
    column->addWidget(tile);
  }
  // Takes up the spare height of the fixed-height sheet, so the tiles stay together at the top.
  column->addStretch(1);
}

// Stacks the question and its two answers. The buttons only call back; closing the sheet is the
// callbacks' job, as showDiagnosticUploadInProgressBottomSheet() does.
DiagnosticUploadInProgressBottomSheet::DiagnosticUploadInProgressBottomSheet(
    DiagnosticUploadInProgressCopy copy, std::function<void()> onSubmitWithout, std::function<void()> onKeepWaiting,
    std::function<void()>, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("diagnostic_in_progress_sheet"));
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(12);
  column->addWidget(sheetText(copy.title, textOf(this).heading3, c.textPrimary, this));
  column->addWidget(sheetText(copy.description, textOf(this).body, c.textSecondary, this));
  column->addSpacing(12);
  QeltButtonParams skip;
  skip.text = copy.submitWithoutDiagnostic;
  skip.size = ButtonSize::large;
  skip.textStyle = textOf(this).title.withColor(c.textInverse);
  skip.onPressed = std::move(onSubmitWithout);
  // The parameters are passed without a move, since their text is needed again for the accessible
  // name.
  auto* skipButton = new QeltButton(skip, this);
  skipButton->setObjectName(QStringLiteral("diagnostic_in_progress_skip"));
  skipButton->setAccessibleName(skip.text);
  column->addWidget(skipButton);
  QeltButtonParams wait;
  wait.text = copy.keepWaiting;
  wait.size = ButtonSize::large;
  // Type and text colour belong together: this outline button uses the primary text colour, the
  // one above the inverse colour. Change them as a pair.
  wait.type = ButtonType::outline;
  wait.textStyle = textOf(this).title.withColor(c.textPrimary);
  wait.onPressed = std::move(onKeepWaiting);
  auto* waitButton = new QeltButton(wait, this);
  waitButton->setObjectName(QStringLiteral("diagnostic_in_progress_wait"));
  waitButton->setAccessibleName(wait.text);
  column->addWidget(waitButton);
}

// Shows the values as given when the sheet is built; there is no path by which later changes to
// the metadata reach it.
DiagnosticMetadataBottomSheet::DiagnosticMetadataBottomSheet(DiagnosticMetadata metadata, DiagnosticMetadataCopy copy,
                                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("diagnostic_metadata_sheet"));
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 24);
  column->setSpacing(16);
  column->addWidget(sheetText(copy.title, textOf(this).heading3, c.textPrimary, this));
  const std::pair<QString, QString> items[] = {{copy.appVersion, metadata.appVersion},
                                               {copy.deviceAndSystem, metadata.deviceAndSystem},
                                               {copy.generatedAt, metadata.generatedAt}};
  int i = 0;
  for (const auto& [label, value] : items) {
    auto* item = new QWidget(this);
    auto* itemColumn = new QVBoxLayout(item);
    itemColumn->setContentsMargins(0, 0, 0, 0);
    itemColumn->setSpacing(4);
    itemColumn->addWidget(sheetText(label, textOf(this).caption, c.textTertiary, item));
    auto* v = sheetText(value, textOf(this).body, c.textPrimary, item);
    // The number follows the order of `items`: 0 is the app version, 1 device and system, 2 the
    // time of generation. Reordering the items changes which value a name finds.
    v->setObjectName(QStringLiteral("diagnostic_metadata_value_%1").arg(i++));
    itemColumn->addWidget(v);
    column->addWidget(item);
  }
  column->addWidget(sheetText(copy.privacyDescription, textOf(this).caption, c.textTertiary, this));
  column->addStretch(1);
}

QCoro::Task<std::optional<DiagnosticUploadSubmitAction>> showDiagnosticUploadInProgressBottomSheet(
    QWidget* context, DiagnosticUploadInProgressCopy copy) {
  const auto answer = co_await showSheetRoute<int>(context, [copy](ui::ZorvaDialogRoute* route) -> QWidget* {
    // The route may be destroyed while a callback still exists; the guarded pointer then turns
    // null and the press does nothing.
    QPointer<ui::ZorvaDialogRoute> sheet(route);
    auto* content = new DiagnosticUploadInProgressBottomSheet(
        copy, [sheet] { if (sheet) sheet->pop(int(DiagnosticUploadSubmitAction::submitWithoutDiagnostic)); },
        [sheet] { if (sheet) sheet->pop(int(DiagnosticUploadSubmitAction::keepWaiting)); }, {});
    return new QeltBottomSheetScaffold(content, false);
  });
  // Tests whether there is an answer, not its value, so an enumerator with the number 0 still
  // counts. Dismissal stays distinct from keepWaiting, and the caller decides what it means.
  if (!answer) co_return std::nullopt;
  co_return DiagnosticUploadSubmitAction(*answer);
}

QCoro::Task<std::optional<TicketDiagnosticAction>> showTicketDiagnosticActionBottomSheet(
    QWidget* context, TicketDiagnosticActionCopy copy) {
  const auto answer = co_await showSheetRoute<int>(context, [copy](ui::ZorvaDialogRoute* route) -> QWidget* {
    QPointer<ui::ZorvaDialogRoute> sheet(route);
    // One callback serves both tiles, as the action itself is what the route is popped with.
    auto* content = new TicketDiagnosticActionBottomSheet(copy, [sheet](TicketDiagnosticAction a) {
      if (sheet) sheet->pop(int(a));
    });
    auto* scaffold = new QeltBottomSheetScaffold(content, false);
    // The content needs at least 56 + 1 + 56 for tiles and divider plus the 42 bottom margin, 155
    // in all; the rest is for the scaffold's own parts and the stretch.
    scaffold->setFixedHeight(260);
    return scaffold;
  });
  if (!answer) co_return std::nullopt;
  co_return TicketDiagnosticAction(*answer);
}

QCoro::Task<> showDiagnosticMetadataBottomSheet(QWidget* context, DiagnosticMetadataCopy copy,
                                                DiagnosticMetadata metadata) {
  // Nothing in the content pops this route, so the wait simply lasts until the sheet is closed,
  // and there is no answer to pass on.
  co_await showSheetRoute(context, [copy, metadata](ui::ZorvaDialogRoute*) -> QWidget* {
    auto* scaffold = new QeltBottomSheetScaffold(new DiagnosticMetadataBottomSheet(metadata, copy), false);
    scaffold->setFixedHeight(426);
    return scaffold;
  });
}

}  // namespace zorva
