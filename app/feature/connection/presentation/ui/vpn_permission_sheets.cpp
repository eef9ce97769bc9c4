/*
 * Builds the two VPN permission sheets and registers the routes that open them. Both sheets are
 * assembled top to bottom in their constructors from shared helpers: a close row, texts, then two
 * buttons, with steps in between on the denied sheet. The sheets know nothing of navigation; they
 * only call the callbacks they are given. The route builders supply those callbacks, which pop the
 * sheet first and then run the follow-up action, if there is one.
 */
#include "feature/connection/presentation/ui/vpn_permission_sheets.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/router/router.h"

namespace zorva {

const Provider<std::shared_ptr<SystemSettingsOpener>> systemSettingsOpenerProvider(
    "systemSettingsOpenerProvider", [](Ref) { return platformSystemSettingsOpener(); });

namespace {

// A wrapped paragraph whose height follows its width.
QLabel* paragraph(const QString& text, const AppTextStyle& style) {
  auto* label = new QLabel(text);
  // Keeps characters such as < in a translated text literal instead of letting the label detect
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(style.font());
  QPalette pal = label->palette();
  // Black is used when the style carries no colour.
  pal.setColor(QPalette::WindowText, style.color.value_or(Qt::black));
  label->setPalette(pal);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  return label;
}

// A numbered step: the number in a 32 × 32 disc, an 8 gap, the text.
class StepRow : public QWidget {
 public:
  StepRow(int step, const QString& text, QWidget* parent) : QWidget(parent), step_(step) {
    setObjectName(QStringLiteral("vpn_permission_step.%1").arg(step));
    auto* layout = new QHBoxLayout(this);
    // Reserves 40 pixels on the left, where paintEvent draws the disc; a layout margin keeps the
    // label out of that area.
    layout->setContentsMargins(32 + 8, 0, 0, 0);
    text_ = paragraph(text, textOf(parent).body.withColor(colorsOf(parent).textPrimary));
    layout->addWidget(text_, 1, Qt::AlignVCenter);
    // A step with a single short line would otherwise be lower than the disc and cut it off.
    setMinimumHeight(32);
    // The number is painted rather than held in a label, so it has to be put into the accessible
    // name, as in "2. " followed by the text.
    setAccessibleName(QStringLiteral("%1. %2").arg(step).arg(text));
  }
  QLabel* text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    // Centres the disc on the row's height: a row 60 high puts its top at 14, and a row 32 high at
    // 0.
    const QRectF disc(0, (height() - 32) / 2.0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(c.grey100);
    p.drawEllipse(disc);
    p.setFont(textOf(this).body.font());
    p.setPen(c.textPrimary);
    p.drawText(disc, Qt::AlignCenter, QString::number(step_));
  }

 private:
  int step_;
  QLabel* text_;
};

// Adds a fixed row 60 high and positions the button in it by hand, without a layout. Ownership
// follows the widget tree: the row owns the button, and the sheet's layout gives the row to the
// sheet.
QeltIconButton* closeRow(QVBoxLayout* column, std::function<void()> onClose) {
  QeltIconButtonParams p;
  p.child = {assets::svg::close, {20, 20}, {}};
  p.backgroundColor = Qt::white;
  p.pressedColor = ui::argb(0xFFE7E6EA);
  // With the 20 pixel icon this gives the button its side of 34, that is 20 + 2 × 7. The geometry
  // below repeats that number, so the two must change together.
  p.padding = ui::ZorvaInsets::all(7);
  p.onTap = std::move(onClose);
  auto* row = new QWidget();
  row->setFixedHeight(60);
  auto* button = new QeltIconButton(p, row);
  button->setObjectName(QStringLiteral("vpn_permission_sheet.close"));
  button->setAccessibleName(QStringLiteral("Close"));
  // Shifted 4 to the left so the icon lines up with the texts.
  button->setGeometry(-4 - 8, (60 - 34) / 2, 34, 34);
  column->addWidget(row);
  return button;
}

// Installs the column on the sheet itself, so widgets added to it become the sheet's children and
// are deleted with it.
QVBoxLayout* sheetColumn(QWidget* sheet) {
  auto* column = new QVBoxLayout(sheet);
  column->setContentsMargins(20, 0, 20, int(getPaddingBottom(sheet)));
  // With no automatic spacing, the addSpacing calls in the constructors are the exact gaps between
  // the parts.
  column->setSpacing(0);
  return column;
}

// Creates the label without a parent; adding it to the sheet's column gives it its owner. The
// object name lets it be looked up from outside.
QLabel* addText(QVBoxLayout* column, const QString& text, const AppTextStyle& style, const char* name) {
  auto* label = paragraph(text, style);
  label->setObjectName(QString::fromLatin1(name));
  column->addWidget(label);
  return label;
}

// Takes the callback by value and moves it into the button. A caller that needs the same callback
// again must pass a copy.
QeltButton* addButton(QVBoxLayout* column, const QString& text, ButtonType type,
                      std::function<void()> onPressed, const char* name) {
  QeltButtonParams p;
  p.text = text;
  p.type = type;
  p.size = ButtonSize::large;
  p.onPressed = std::move(onPressed);
  auto* button = new QeltButton(std::move(p));
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(text);
  column->addWidget(button);
  return button;
}

AppTextStyle titleStyle(const QWidget* w) { return textOf(w).heading3.withColor(colorsOf(w).textPrimary); }
AppTextStyle descriptionStyle(const QWidget* w) {
  return textOf(w).body.withColor(colorsOf(w).textSecondary);
}

}  // namespace

VpnPermissionRequestSheet::VpnPermissionRequestSheet(ProviderContainer& container,
                                                     std::function<void()> onContinue,
                                                     std::function<void()> onNotNow, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("vpn_permission_request_sheet"));
  const auto t = container.read(translationsProvider);
  auto* column = sheetColumn(this);
  // Passes a copy, because the Not now button below takes the same callback by move. Moving it
  // here would leave that button without its action.
  close_ = closeRow(column, onNotNow);
  column->addSpacing(12);
  addText(column, t->text(QStringLiteral("errors.vpnPermissionRequest.title")), titleStyle(this),
          "vpn_permission_request_sheet.title");
  column->addSpacing(28);
  addText(column, t->text(QStringLiteral("errors.vpnPermissionRequest.description")), descriptionStyle(this),
          "vpn_permission_request_sheet.description");
  column->addSpacing(20);
  continue_ = addButton(column, t->text(QStringLiteral("errors.vpnPermissionRequest.continueButton")),
                        ButtonType::fulfill, std::move(onContinue), "vpn_permission_request_sheet.continue");
  column->addSpacing(8);
  notNow_ = addButton(column, t->text(QStringLiteral("errors.vpnPermissionRequest.notNow")),
                      ButtonType::outline, std::move(onNotNow), "vpn_permission_request_sheet.not_now");
  requestBuild();
}

void VpnPermissionRequestSheet::build() { (void)watch(translationsProvider); }

VpnPermissionDeniedSheet::VpnPermissionDeniedSheet(ProviderContainer& container,
                                                   std::function<void()> onOpenSettings,
                                                   std::function<void()> onNotNow, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("vpn_permission_denied_sheet"));
  const auto t = container.read(translationsProvider);
  auto* column = sheetColumn(this);
  // Copied for the close button, since the last button of this sheet moves the same callback.
  close_ = closeRow(column, onNotNow);
  column->addSpacing(16);
  addText(column, t->text(QStringLiteral("errors.vpnPermissionDeniedGuide.title")), titleStyle(this),
          "vpn_permission_denied_sheet.title");
  column->addSpacing(28);
  addText(column, t->text(QStringLiteral("errors.vpnPermissionDeniedGuide.description")),
          descriptionStyle(this), "vpn_permission_denied_sheet.description");
  column->addSpacing(16);
  // The number both selects the translation key, step1 to step3, and appears in the disc, so a
  // further step needs its own key as well as a higher limit.
  for (int step = 1; step <= 3; ++step) {
    column->addWidget(
        new StepRow(step, t->text(QStringLiteral("errors.vpnPermissionDeniedGuide.step%1").arg(step)), this));
    // Steps are 16 apart. After the last one, 20 here and the 8 below make a gap of 28 before the
    // button.
    column->addSpacing(step < 3 ? 16 : 20);
  }
  column->addSpacing(8);
  open_ =
      addButton(column, t->text(QStringLiteral("errors.vpnPermissionDeniedGuide.openSettings")),
                ButtonType::fulfill, std::move(onOpenSettings), "vpn_permission_denied_sheet.open_settings");
  column->addSpacing(8);
  notNow_ = addButton(column, t->text(QStringLiteral("errors.vpnPermissionDeniedGuide.notNow")),
                      ButtonType::outline, std::move(onNotNow), "vpn_permission_denied_sheet.not_now");
  requestBuild();
}

void VpnPermissionDeniedSheet::build() { (void)watch(translationsProvider); }

// Registers a builder for each route, which creates the sheet when its page is needed. The
// callbacks keep plain pointers to the router and the container, so both must outlive the sheets.
void registerVpnPermissionSheets(RoutePageRegistry& registry) {
  registerPage<VpnPermissionRequestSheetRoute>(
      registry, [](const VpnPermissionRequestSheetRoute& route, const PageContext& c) -> QWidget* {
        Router* r = &c.router;
        // Does nothing when the router has no page to pop.
        auto close = [r] {
          if (r->canPop()) r->pop();
        };
        // The action is copied out of the route, so the callback doesn't depend on the route
        // reference. Closing comes first: if the action opened a page before the pop, the pop
        // would remove that page instead of the sheet.
        auto onContinue = [close, action = route.extra] {
          close();
          if (action) action();
        };
        // One close callback serves both the close button and Not now.
        return new VpnPermissionRequestSheet(c.container, onContinue, close);
      });
  registerPage<VpnPermissionDeniedSheetRoute>(
      registry, [](const VpnPermissionDeniedSheetRoute&, const PageContext& c) -> QWidget* {
        Router* r = &c.router;
        ProviderContainer* container = &c.container;
        auto close = [r] {
          if (r->canPop()) r->pop();
        };
        // The opener is read from the container at the click, not when the sheet is built.
        auto onOpen = [close, container] {
          close();
          container->read(systemSettingsOpenerProvider)->open(kVpnSettingsPage);
        };
        return new VpnPermissionDeniedSheet(c.container, onOpen, close);
      });
}

}  // namespace zorva
