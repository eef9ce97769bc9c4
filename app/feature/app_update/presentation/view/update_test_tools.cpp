/*
 * Builds three developer screens: a sheet that picks a simulated channel and version code, a
 * package download page, and a page that fires sample notifications. They share small builders for
 * text lines, buttons, inputs and the scrolling page frame. The sheet hands its outcome to a close
 * callback, and showUpdateChannelTestSheet turns that into an awaitable result by parking the
 * choice in shared storage until the route ends. The notification buttons start coroutines that
 * outlast the click, so they reach the service through a weak reference instead of owning it.
 */
#include "feature/app_update/presentation/view/update_test_tools.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/lottie/lottie_icon_animation.h"
#include "component/scaffold/qelt_app_bar.h"
#include "components/display/zorva_list_item.h"
#include "core/localization/locale_settings.h"
#include "core/notification/local_notification_service_impl.h"
#include "core/sheet/modal_sheets.h"
#include "core/toast/toasts.h"
#include "feature/app_update/presentation/update_reminder_state.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/sheet_route.h"

namespace zorva {
namespace {

QLabel* textLine(const QString& text, QWidget* parent, int pixelSize = 14, bool bold = false,
                 QColor color = QColor(0x1E, 0x1C, 0x23)) {
  auto* l = new QLabel(text, parent);
  // QLabel guesses the format by default; plain text keeps a string that looks like markup from
  // being rendered as HTML.
  l->setTextFormat(Qt::PlainText);
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  l->setFont(f);
  QPalette p = l->palette();
  // WindowText is the palette role a QLabel draws its text with, so this sets the text colour
  // without a style sheet.
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  l->setWordWrap(true);
  l->setAccessibleName(text);
  return l;
}

QeltButton* button(const QString& text, std::function<void()> onPressed, QWidget* parent,
                   ButtonType type = ButtonType::fulfill, std::optional<QColor> background = std::nullopt) {
  QeltButtonParams p;
  p.text = text;
  p.onPressed = std::move(onPressed);
  p.type = type;
  p.size = ButtonSize::large;
  p.width = std::numeric_limits<double>::infinity();
  p.backgroundColor = background;
  auto* b = new QeltButton(p, parent);
  b->setAccessibleName(text);
  return b;
}

// Adds a caption and its field to the given layout and returns the field. The caption is a
// separate label with no link to the field, so the same text is also set as the field's accessible
// name.
QLineEdit* input(const QString& label, const QString& text, QWidget* parent, QVBoxLayout* into) {
  into->addWidget(textLine(label, parent, 12, false, QColor(0x44, 0x41, 0x4C)));
  auto* e = new QLineEdit(text, parent);
  // Has to run before the lookup below, because Qt creates the clear action here. The lookup uses
  // Qt's internal object name, so a Qt that names it otherwise yields null and the field merely
  // keeps an unnamed clear button.
  e->setClearButtonEnabled(true);
  // Qt's clear action comes without a name: give it one to show and read.
  if (auto* clear = e->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
    clear->setText(QStringLiteral("Clear input"));
    clear->setToolTip(QStringLiteral("Clear input"));
  }
  e->setAccessibleName(label);
  e->setMinimumHeight(40);
  into->addWidget(e);
  return e;
}

enum class Leading { none, back };

// Turns self into a white page with a title above a scroll area. It returns the scrolled content
// widget, which callers use as parent for their rows, and stores that widget's layout in *body, so
// body must not be null. It installs a layout on self, so it can run just once per widget.
QWidget* page(QWidget* self, const QString& title, QVBoxLayout** body, Leading leading = Leading::none) {
  // A child widget doesn't paint its palette's Window colour by itself; without this the white set
  // below would not show.
  self->setAutoFillBackground(true);
  QPalette pal = self->palette();
  pal.setColor(QPalette::Window, Qt::white);
  self->setPalette(pal);
  auto* outer = new QVBoxLayout(self);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* titleLine = textLine(title, self, 17, true);
  titleLine->setAlignment(Qt::AlignCenter);
  titleLine->setMinimumHeight(48);
  titleLine->setObjectName("app_bar.title");
  if (leading == Leading::back) {
    // The back arrow leaves the page.
    QeltAppBarParams bar;
    bar.title = titleLine;
    bar.height = 48;
    outer->addWidget(new QeltAppBar(bar, self));
  } else {
    outer->addWidget(titleLine);
  }
  auto* scroll = new QScrollArea(self);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content follow the viewport's width, so the word-wrapped lines reflow instead of
  // keeping their first size.
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  *body = new QVBoxLayout(content);
  (*body)->setContentsMargins(24, 12, 24, 24);
  (*body)->setSpacing(12);
  // The content already has its layout at this point, as QScrollArea requires; a layout added
  // after setWidget would leave the content without a proper size. The scroll area now owns the
  // content.
  scroll->setWidget(content);
  outer->addWidget(scroll);
  return content;
}

}  // namespace

const std::vector<UpdateChannelRow>& updateChannelTestRows() {
  using D = DistributionChannel;
  // Built on the first call and kept until the program ends, so the returned reference and
  // references to its rows stay valid.
  static const std::vector<UpdateChannelRow> rows{
      {D::androidGooglePlay, "Android / Google Play"}, {D::androidGooglePlayTest, "Android / Google Play Test"},
      {D::androidOther, "Android / Other APK"},        {D::iosAppStore, "iOS / App Store"},
      {D::iosTestflight, "iOS / TestFlight"},          {D::macAppStore, "macOS / App Store"},
      {D::macTestflight, "macOS / TestFlight"},        {D::macOther, "macOS / Other"},
      {D::desktopOther, "Desktop / Other"},
  };
  return rows;
}

UpdateChannelTestSheet::UpdateChannelTestSheet(std::int64_t initialVersionCode,
                                               std::function<void(std::optional<UpdateChannelTestSelection>)> close,
                                               QWidget* parent)
    : QWidget(parent), close_(std::move(close)) {
  setObjectName("update_channel_test_sheet");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 24);
  layout->setSpacing(10);
  auto* closeButton = new QeltButton({}, this);
  QeltButtonParams cp;
  cp.text = QStringLiteral("✕");
  cp.type = ButtonType::outline;
  cp.size = ButtonSize::mini;
  // Reports an empty selection, which the receiver reads as closed without a choice. The sheet
  // does not close itself: the callback's owner does that.
  cp.onPressed = [this] {
    if (close_) close_(std::nullopt);
  };
  closeButton->setParams(cp);
  closeButton->setAccessibleName("Close");
  layout->addWidget(closeButton, 0, Qt::AlignRight);
  layout->addWidget(textLine(QStringLiteral("选择要模拟的分发渠道"), this, 18, true));
  layout->addWidget(textLine(
      QStringLiteral("选择后，本次运行期间的版本检查都会使用该渠道和 versionCode；重启 App 后恢复真实值。"), this, 13,
      false, QColor(0x6D, 0x6B, 0x75)));
  input_ = input(QStringLiteral("versionCode"), QString::number(initialVersionCode), this, layout);
  // The pattern also matches an empty text, so the field can be cleared while typing. It sets no
  // upper bound either, which leaves the range check to selectChannel.
  input_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), input_));
  input_->setInputMethodHints(Qt::ImhDigitsOnly);
  for (const auto& row : updateChannelTestRows()) {
    // The subtitle shows the channel after requestChannelFor has mapped it, while a tap passes on
    // the row's own channel. The two need not be the same.
    const QString channelLine =
        "App Info channel: " + appVersionChannelWire(UpdateReminderUtils::requestChannelFor(row.channel));
    ui::ZorvaListItemParams lp;
    lp.title = row.label;
    lp.subtitle = channelLine;
    lp.semanticLabel = row.label;
    lp.onTap = [this, c = row.channel] { selectChannel(c); };
    auto* item = new ui::ZorvaListItem(std::move(lp), this);
    item->setObjectName("update_channel_test_row");
    item->setAccessibleName(row.label);
    item->setAccessibleDescription(channelLine);
    layout->addWidget(item);
  }
}

// Parses the field at the moment of the tap, so an edit made just before counts. An empty text and
// a number beyond 64 bits, such as 9223372036854775808, fail the conversion; "0" converts but is
// refused by the positive check. In these cases close_ is not called and the sheet stays open for
// another try.
void UpdateChannelTestSheet::selectChannel(DistributionChannel channel) {
  bool ok = false;
  const qint64 code = input_->text().trimmed().toLongLong(&ok);
  if (!ok || code <= 0) {
    showErrorToastNoContext(QStringLiteral("请输入有效的 versionCode"));
    return;
  }
  if (close_) close_(UpdateChannelTestSelection{channel, code});
}

QCoro::Task<std::optional<UpdateChannelTestSelection>> showUpdateChannelTestSheet(QWidget* context,
                                                                                   std::int64_t versionCode) {
  // Shared between this coroutine and the sheet's callback, so whichever of the two lives longer
  // still has valid storage. It starts empty, so a route that ends without the callback gives the
  // same result as the close button.
  auto chosen = std::make_shared<std::optional<UpdateChannelTestSelection>>();
  SheetRouteOptions o;
  o.isScrollControlled = true;
  o.useSafeArea = true;
  o.useRootNavigator = true;
  o.maxHeight = getDesktopModalMaxHeightConstraints(context).maxHeight;
  auto* route = openSheetRoute(
      routeHostFor(context, true),
      [versionCode, chosen](ui::ZorvaDialogRoute* r) -> QWidget* {
        // The callback can fire after the route is gone; the guarded pointer then reads null and
        // the pop is skipped.
        QPointer<ui::ZorvaDialogRoute> route(r);
        auto* scroll = new QScrollArea(r);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new UpdateChannelTestSheet(
            versionCode,
            [route, chosen](std::optional<UpdateChannelTestSelection> s) {
              *chosen = s;
              // The choice is stored before the pop, because popping ends the wait on the route's
              // result and the waiter then reads *chosen. The route itself carries just a yes or
              // no.
              if (route) route->pop(QVariant(s.has_value()));
            },
            r));
        return scroll;
      },
      o);
  co_await route->result();
  co_return *chosen;
}

UpdateDownloadTestPage::UpdateDownloadTestPage(ProviderContainer&, QWidget* parent) : QWidget(parent) {
  setObjectName("update_download_test_page");
  QVBoxLayout* body = nullptr;
  QWidget* content =
      page(this, LocaleSettings::instance().currentRoot().pages().featureTest().actions().apkDownload(),
           &body, Leading::back);
  body->addWidget(textLine("Channel: " + channelText(readDistributionChannel()), content));
  input(QStringLiteral("Version name"), QStringLiteral("0.3.17"), content, body);
  auto* url = input(QStringLiteral("APK download URL"), QString(), content, body);
  url->setInputMethodHints(Qt::ImhUrlCharactersOnly);
  const QString only = QStringLiteral("APK update test is Android only");
  body->addWidget(button(QStringLiteral("Download APK"), [only] { showErrorToastNoContext(only); }, content));
  body->addWidget(
      button(QStringLiteral("Clear APK cache"), [only] { showErrorToastNoContext(only); }, content, ButtonType::outline));
  auto* heading = new QWidget(content);
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(0, 8, 0, 0);
  row->addWidget(textLine(QStringLiteral("APK cache"), heading, 16, true));
  QeltButtonParams refresh;
  refresh.text = QStringLiteral("⟳");
  refresh.type = ButtonType::outline;
  refresh.size = ButtonSize::mini;
  refresh.onPressed = [this] { reloadSnapshot(); };
  auto* refreshButton = new QeltButton(refresh, heading);
  refreshButton->setToolTip(QStringLiteral("Refresh"));
  refreshButton->setAccessibleName(QStringLiteral("Refresh"));
  row->addWidget(refreshButton);
  body->addWidget(heading);
  // The container and its layout must exist before the reloadSnapshot call below, which fetches
  // that layout without a null check.
  snapshot_ = new QWidget(content);
  new QVBoxLayout(snapshot_);
  body->addWidget(snapshot_);
  // Takes up the spare height, so the rows stay together at the top of a tall window.
  body->addStretch();
  reloadSnapshot();
}

// On this platform the snapshot is always empty.
void UpdateDownloadTestPage::reloadSnapshot() {
  // The cast holds because the constructor installs a QVBoxLayout on snapshot_; changing the
  // layout type there means changing it here.
  auto* layout = static_cast<QVBoxLayout*>(snapshot_->layout());
  // Empties the old lines first, or each refresh would append three more. takeAt hands over the
  // layout item but not its widget, which still belongs to snapshot_, so both are deleted. The
  // refresh button sits in the heading outside snapshot_, so its own click never deletes it.
  while (auto* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(textLine(QStringLiteral("Complete APK files: 0"), snapshot_));
  layout->addWidget(textLine(QStringLiteral("APK directory is unavailable on this platform."), snapshot_, 13, false,
                             QColor(0x6D, 0x6B, 0x75)));
  layout->addWidget(textLine(QStringLiteral("No complete APK files found."), snapshot_, 13, false,
                             QColor(0x6D, 0x6B, 0x75)));
}

NotificationExamplePage::NotificationExamplePage(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName("notification_example_page");
  QVBoxLayout* body = nullptr;
  QWidget* content = page(this, QStringLiteral("通知服务示例"), &body);
  auto service = container.read(notificationServiceProvider);
  // The button callbacks capture this weak reference and not the page. Work already started can
  // therefore go on after the page closes, and a service that has gone away turns the action into
  // a no-op.
  std::weak_ptr<LocalNotificationService> weak = service;

  auto* card = new QFrame(content);
  card->setFrameShape(QFrame::StyledPanel);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->addWidget(textLine(QStringLiteral("通知服务"), card, 16, true));
  cardLayout->addWidget(textLine(QStringLiteral("通知服务已在应用启动时自动初始化"), card, 13, false, QColor(0x2E, 0x7D, 0x32)));
  cardLayout->addWidget(button(QStringLiteral("检查通知权限"), [] {
    // The desktop always allows them.
    showInfoToastNoContext(QStringLiteral("通知权限已授予"));
  }, card));
  body->addWidget(card);
  body->addWidget(textLine(QStringLiteral("Lottie Animation"), content, 16, true));
  // Each icon plays its animation when tapped.
  auto* icons = new QWidget(content);
  icons->setObjectName("notification_example_icons");
  auto* iconRow = new QHBoxLayout(icons);
  iconRow->setContentsMargins(0, 0, 0, 0);
  // Created without a parent; adding them to the row's layout makes them children of icons, which
  // then deletes them.
  iconRow->addWidget(new LottieIconAnimation(assets::svg::profilePageIcon, assets::animation::profileAnimation, 24));
  iconRow->addWidget(
      new LottieIconAnimation(assets::svg::connectionPageIcon, assets::animation::connectionAnimation, 24));
  iconRow->addWidget(new LottieIconAnimation(assets::svg::devicePageIcon, assets::animation::deviceAnimation, 24));
  iconRow->addStretch(1);
  body->addWidget(icons);
  body->addWidget(textLine(QStringLiteral("通知操作"), content, 16, true));

  // Runs a coroutine that nobody awaits. Button callbacks are plain functions, so they pass their
  // work here and return at once.
  auto detached = [](std::function<QCoro::Task<>()> work) {
    // A coroutine lambda reads its captures from the closure object, not from its own frame.
    // Taking w by value keeps that closure alive in this frame until the work ends. This lambda
    // captures nothing itself, so it doesn't matter that run is destroyed when detached returns.
    auto run = [](std::function<QCoro::Task<>()> w) -> QCoro::Task<> {
      // With no caller to receive an exception, a failure is logged here instead of leaving the
      // task.
      try {
        co_await w();
      } catch (...) {
        Logger(QStringLiteral("NotificationExample")).error("notification example failed", std::current_exception());
      }
    };
    startTask("update_test_tools: run", run(std::move(work)));
  };
  body->addWidget(button(QStringLiteral("显示简单通知"), [weak, detached] {
    detached([weak]() -> QCoro::Task<> {
      auto s = weak.lock();
      if (!s) co_return;
      NotificationPayload p;
      // Travels with the notification as the page to open, matching the body text that promises
      // the notification centre.
      p.destinationRoute = QStringLiteral("/NotificationCenter");
      co_await s->showNotification(1, QStringLiteral("简单通知"), QStringLiteral("这是一个简单的通知示例，点击跳转到通知中心"), p);
    });
  }, content));
  body->addWidget(button(QStringLiteral("安排5秒后通知"), [weak, detached] {
    detached([weak]() -> QCoro::Task<> {
      // Scheduling is called on the concrete class, hence the cast. It gives null both when the
      // service is gone and when another implementation is in use, and the tap then does nothing.
      auto s = std::dynamic_pointer_cast<LocalNotificationServiceImpl>(weak.lock());
      if (s) co_await s->scheduleNotification(QDateTime::currentDateTimeUtc().addSecs(5));
    });
  }, content));
  body->addWidget(button(QStringLiteral("显示进度通知"), [weak, detached] {
    detached([weak]() -> QCoro::Task<> {
      for (int percent = 0; percent <= 100; percent += 10) {
        auto s = weak.lock();
        if (!s) co_return;
        co_await s->initialize();
        co_await sleepFor(Clock::system(), Milliseconds(500));
      }
    });
  }, content));
  body->addWidget(button(QStringLiteral("取消所有通知"), [weak, detached] {
    detached([weak]() -> QCoro::Task<> {
      if (auto s = weak.lock()) co_await s->cancelAllNotifications();
    });
  }, content, ButtonType::fulfill, QColor(0xFF, 0x1D, 0x14)));
  // The list goes to the debug log, one entry per pending request; nothing changes on the page.
  body->addWidget(button(QStringLiteral("获取pendding通知"), [weak, detached] {
    detached([weak]() -> QCoro::Task<> {
      auto s = weak.lock();
      if (!s) co_return;
      const auto pending = co_await s->getPendingNotifications();
      for (const auto& request : pending) {
        // The three strings are filled in by a single arg call, so a title that happens to contain
        // "%3" is not taken for a placeholder. A missing payload is written as "null".
        const QString text =
            QStringLiteral("PendingNotificationRequest(id: %1, title: %2, body: %3, payload: %4)")
                .arg(request.id)
                .arg(request.title, request.body, request.payload.value_or(QStringLiteral("null")));
        Logger(QStringLiteral("NotificationExample"))
            .debug(QStringLiteral("pendding通知"), LogError(ErrorValue(QVariant(text))));
      }
    });
  }, content, ButtonType::fulfill, QColor(0x2E, 0x7D, 0x32)));
  body->addStretch();
}

}  // namespace zorva
