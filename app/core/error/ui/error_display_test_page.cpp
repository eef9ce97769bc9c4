/*
 * Builds a scrolling list of buttons under an app bar, each button raising one toast so that its
 * look and wording can be checked by eye. The constructor does the work: small lambdas add headers
 * and buttons to one column in call order, and others make the sample failures. The three sections
 * cover toasts without a context widget, toasts worded from a Failure, and toasts given this page
 * as context. Failures and translations are fetched at the click, not while the page is built.
 */
#include "core/error/ui/error_display_test_page.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include <QPainter>

#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "core/asset/asset_refs.h"
#include "core/error/app_failures.h"
#include "core/error/http_failure.h"
#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "foundation/icons/zorva_svg.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

// The plain colours of the labels' sections.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kOrange(0xFF, 0x98, 0x00);

// The exception stays null, so toString() of these samples has no request part; the trace id is a
// fixed sample value.
HttpFailure httpFailure(HttpErrorType type, const QString& message, std::optional<int> status) {
  HttpFailure f;
  f.type = type;
  f.message = message;
  f.statusCode = status;
  f.stackTrace = makeStackTrace(QString());
  f.traceId = QStringLiteral("123");
  return f;
}

class BackIcon : public QWidget {
 public:
  explicit BackIcon(QColor color) : color_(color) {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    ui::paintSvg(p, QRectF(rect()), ui::SvgGenImage{assets::svg::back.resource()}, color_);
  }

 private:
  QColor color_;
};

constexpr int kBackButtonSide = 40;
constexpr int kBarHeight = 56;

// The title centred over the whole bar, the back button over its start.
class AppBar : public QWidget {
 public:
  AppBar(const QString& title, std::function<void()> onBack, const QWidget* context) {
    setObjectName("error_display_test_page.app_bar");
    setFixedHeight(kBarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("error_display_test_page.title");
    label->setAlignment(Qt::AlignCenter);
    // Styles come from context because the bar has no parent until the page's layout adopts it.
    label->setFont(textOf(context).heading3.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colorsOf(context).textPrimary);
    label->setPalette(pal);
    // The title is the one item in the layout, so the button placed by hand below takes no room
    // from it and cannot push it off centre.
    layout->addWidget(label);
    ui::ZorvaIconButtonParams back;
    back.icon = new BackIcon(colorsOf(context).textPrimary);
    back.label = QStringLiteral("Back");
    back.onPressed = std::move(onBack);
    back.size = kBackButtonSide;
    back.borderRadius = kBackButtonSide / 2.0;
    auto* button = new ui::ZorvaIconButton(back, this);
    button->setObjectName("error_display_test_page.back");
    // (56 - 40) / 2 leaves 8 above and below, matching the 8 at the left.
    button->setGeometry(8, (kBarHeight - kBackButtonSide) / 2, kBackButtonSide, kBackButtonSide);
    // The label covers the whole bar, so the button has to lie above it to be seen and clicked.
    button->raise();
  }
};

}  // namespace

ErrorDisplayTestPage::ErrorDisplayTestPage(ProviderContainer& container, std::function<void()> onBack,
                                           QWidget* parent)
    : QWidget(parent) {
  setObjectName("error_display_test_page");
  const QWidget* context = parent ? parent : this;
  const AppTextTheme& text = textOf(context);
  const QColor primary = ui::themeRecordOf<AppToolkitTheme>(context).primary;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new AppBar(QStringLiteral("Toast 弹出测试"), std::move(onBack), context));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("error_display_test_page.list");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Has no parent here; setWidget() at the end hands it to the scroll area, which then owns it.
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(0);

  // Captures locals by reference, as button() does, so both may be called only while the
  // constructor runs.
  auto header = [&](const QString& title, std::optional<QColor> colour) {
    auto* label = new QLabel(title, body);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName("error_display_test_page.header");
    label->setFont(text.subtitle.withWeight(700).font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour.value_or(primary));
    label->setPalette(pal);
    column->addWidget(label);
    column->addSpacing(8);
  };
  auto button = [&](const QString& label, std::function<void()> action, std::optional<QColor> colour) {
    ui::ZorvaButtonParams p;
    p.label = label;
    p.onPressed = std::move(action);
    p.variant = ui::ZorvaButtonVariant::filled;
    p.size = ui::ZorvaButtonSize::medium;
    // One colour serves all three states, so a coloured button keeps its background when hovered
    // or pressed; without one the filled variant's own colours remain.
    if (colour) {
      p.backgroundColor = colour;
      p.pressedBackgroundColor = colour;
      p.hoverBackgroundColor = colour;
    }
    auto* b = new ui::ZorvaButton(p, body);
    b->setObjectName("error_display_test_page.button");
    // The column stretches its children to the full width.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The Ignored policy drops the width hint, and a minimum of 0 lets a button with a long label
    // shrink with the page. Horizontal scrolling is off, so a button that forced the column wider
    // would be cut off.
    b->setMinimumWidth(0);
    b->setAccessibleName(label);
    column->addWidget(b);
    column->addSpacing(8);
  };
  // A pointer, because the click actions copy it and run after the constructor has returned; the
  // container must outlive the page.
  ProviderContainer* c = &container;
  auto failureButton = [&](const QString& label, std::function<std::shared_ptr<const Failure>()> failure,
                           std::optional<QString> custom = std::nullopt) {
    button(
        label,
        [c, failure, custom] {
          // Runs at the click: the translations are read then, and failure() builds a new object
          // each time.
          const auto t = c->read(translationsProvider);
          showFailureToast(*failure(), *t, custom);
        },
        kRed);
  };
  // Returns a factory rather than a failure; the copies it captures stay valid after the
  // constructor returns.
  auto http = [](HttpErrorType type, QString message, std::optional<int> status) {
    return [=]() -> std::shared_ptr<const Failure> {
      return std::make_shared<HttpFailure>(httpFailure(type, message, status));
    };
  };
  auto unexpected = []() -> std::shared_ptr<const Failure> {
    return std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected(
        ErrorValue(std::make_exception_ptr(std::runtime_error("Something went wrong"))),
        makeStackTrace(QStringLiteral("ErrorDisplayTestPage"))));
  };
  auto noConnection = []() -> std::shared_ptr<const Failure> {
    return std::make_shared<NoConnectionFailure>(ConnectivityFailure::noConnection());
  };

  header(QStringLiteral("NoContext Toast（无 Context）"), kGreen);
  button(QStringLiteral("showErrorToastNoContext — 短文本"),
         [] { showErrorToastNoContext(QStringLiteral("这是一条错误通知")); }, kRed);
  button(QStringLiteral("showSuccessToastNoContext — 短文本"),
         [] { showSuccessToastNoContext(QStringLiteral("操作成功")); }, kGreen);
  button(QStringLiteral("showWarningToastNoContext — 短文本"),
         [] { showWarningToastNoContext(QStringLiteral("请注意：配置即将到期")); }, kOrange);
  button(QStringLiteral("showErrorToastNoContext — 长文本（验证换行）"),
         [] {
           showErrorToastNoContext(QStringLiteral(
               "这是一条很长的错误提示消息，用于验证 toast 能否正确换行显示，而不是被截断。如果你能看到这整段文字，说明换行修复有效。"));
         },
         kRed);
  // Adds to the 8 that button() leaves, so sections are 32 apart.
  column->addSpacing(24);
  header(QStringLiteral("showFailureToast（Failure → 文案）"), kRed);
  failureButton(QStringLiteral("HttpFailure.connectionTimeout"),
                http(HttpErrorType::connectionTimeout, "Connection timeout", std::nullopt));
  failureButton(QStringLiteral("HttpFailure.connectionError"),
                http(HttpErrorType::connectionError, "Connection error", std::nullopt));
  // For badResponse the status decides the text in HttpFailure::present(): 500 picks
  // errors.network.serverError, 401 picks errors.network.unauthorized. The two connection samples
  // above need no status, as their type decides.
  failureButton(QStringLiteral("HttpFailure.badResponse 500"), http(HttpErrorType::badResponse, "Server error", 500));
  failureButton(QStringLiteral("HttpFailure.badResponse 401"), http(HttpErrorType::badResponse, "Unauthorized", 401));
  failureButton(QStringLiteral("InfraFailure.unexpected"), unexpected);
  failureButton(QStringLiteral("ConnectivityFailure.noConnection"), noConnection);
  failureButton(QStringLiteral("showFailureToast — 自定义消息"), unexpected,
                QStringLiteral("这是通过 showFailureToast 显示的自定义消息"));
  failureButton(
      QStringLiteral("showFailureToast — 长文本自定义消息（验证换行）"), unexpected,
      QStringLiteral("这是一条很长的错误提示消息，用于验证 toast 能否正确换行显示，如果你能看到这整段文字，说明换行修复有效，否则文字被截断。"));
  column->addSpacing(24);
  // No colour given: the header falls back to the theme's primary colour and the buttons to their
  // variant's.
  header(QStringLiteral("Toast（有 Context 版本）"), std::nullopt);
  // The buttons are descendants of the page, so this pointer is valid whenever one of them is
  // clicked.
  QWidget* self = this;
  button(QStringLiteral("showErrorToast（有 context）"),
         [self] { showErrorToast(QStringLiteral("有 context 版错误 toast"), self); }, std::nullopt);
  button(QStringLiteral("showSuccessToast（有 context）"),
         [self] { showSuccessToast(QStringLiteral("有 context 版成功 toast"), self); }, std::nullopt);
  button(QStringLiteral("showWarningToast（有 context）"),
         [self] { showWarningToast(QStringLiteral("有 context 版警告 toast"), self); }, std::nullopt);
  column->addSpacing(32);
  // Takes up spare height, so that the list stays at the top when the viewport is taller than the
  // content.
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll);
}

}  // namespace zorva
