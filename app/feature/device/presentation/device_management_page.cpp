/*
 * Draws the device page, its action and rename sheets, and the removal flow behind them. build()
 * watches the translations, user, devices and app info, picks one body (skeleton, error, empty
 * state or rows) and gives it to showBody(), which swaps the whole scroll view. A tap on a row
 * carries just the device id to showActions(), which finds the row in layout_ and leads on to the
 * unbind dialog or the rename form. Coroutines take their widget as a QPointer and check it before
 * touching it after a wait, since it can be destroyed meanwhile.
 */
#include "feature/device/presentation/device_management_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/image/account_glyph.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "components/display/zorva_card.h"
#include "components/input/zorva_input.h"
#include "components/modal/zorva_dialog.h"
#include "core/app_info/app_info.h"
#include "core/error/failure.h"
#include "core/haptic/haptic_service.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/device/presentation/device_name_limit.h"
#include "feature/device/presentation/device_names.h"
#include "feature/device/presentation/device_unbind_dialog.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/time/clock.h"
#include "platform/ui/sheet_route.h"

namespace zorva {

// The pause in runUnbind() sleeps on this clock, so a container that overrides the provider
// controls that wait.
const Provider<Clock*> deviceViewsClockProvider("deviceViewsClockProvider",
                                                [](Ref) { return &Clock::system(); });

namespace {

constexpr Milliseconds kUnbindPause{2000};
// Alpha comes first in a QRgb: 0x4D is 77 of 255, about 30 percent black. It has to go through
// QColor::fromRgba, because the plain QColor constructor ignores the alpha.
constexpr QRgb kSheetBarrier = 0x4D000000;

// Plain text is forced because some lines show device names, and a QLabel left on automatic would
// render markup found in one. The label has no parent until the caller adds it to a layout.
QLabel* line(const QString& text, const AppTextStyle& style, QColor color) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

// The failure as the user reads it, never its debugging text.
QString asyncFailureText(const AsyncError& error, const Translations& t) {
  // An exception_ptr reveals its type only when rethrown. A FailureException supplies its own
  // wording; a null pointer or any other exception falls through to the general message.
  try {
    if (error.exception) std::rethrow_exception(error.exception);
  } catch (const FailureException& f) {
    return f.failure()->present(t);
  } catch (...) {
  }
  return t.text(QStringLiteral("errors.unexpected"));
}

// Made-up devices drawn under the skeleton while the real ones load.
DeviceModel fakeDevice(std::int64_t id, DeviceType type, OsType os, const char* model) {
  DeviceModel d;
  d.id = id;
  d.deviceIdentifier = "XXXX-XXXX-XXXX";
  d.deviceType = type;
  d.osType = os;
  d.deviceModel = QString::fromLatin1(model);
  d.bindedAt = QDateTime::currentDateTime();
  d.lastAccessedAt = QDateTime::currentDateTime();
  return d;
}

DeviceListLayout skeletonLayout(bool premium) {
  UserModel u;
  if (premium) u.premiumStatus = MembershipStatus::active;
  std::vector<DeviceModel> devices;
  if (premium) {
    devices = {fakeDevice(0, DeviceType::mobile, OsType::ios, "iPhone 15 Pro"),
               fakeDevice(1, DeviceType::mobile, OsType::ios, "iPhone 15 Pro"),
               fakeDevice(2, DeviceType::desktop, OsType::osx, "MacBook Pro")};
  } else {
    devices = {fakeDevice(0, DeviceType::mobile, OsType::ios, "iPhone 15 Pro"),
               fakeDevice(1, DeviceType::mobile, OsType::ios, "iPhone 15 Pro"),
               fakeDevice(2, DeviceType::desktop, OsType::osx, "MacBook Pro"),
               fakeDevice(3, DeviceType::desktop, OsType::osx, "MacBook Pro")};
  }
  // No current identifier is passed, so no placeholder row counts as this device. The maximums
  // computed from the blank user are overwritten below; the premium title then ends in (3/8).
  auto layout = deviceListLayout(u, devices, std::nullopt);
  // The placeholder's own quotas: 8 in one list, else 2 and 0.
  if (premium) {
    layout.sections[0].maximum = 8;
  } else {
    for (auto& s : layout.sections) s.maximum = s.kind == DeviceSectionKind::mobile ? 2 : 0;
  }
  return layout;
}

class SheetTile : public ui::ZorvaCard {
 public:
  SheetTile(AccountGlyphKind glyph, const QString& label, QColor color, std::function<void()> onTap)
      : ui::ZorvaCard(params(glyph, label, color, std::move(onTap))) {
    setAccessibleName(label);
    setFixedHeight(48);
  }

 private:
  // Static because it runs while the base class is still being constructed, when no member of the
  // tile may be used. The row it creates is handed over as the card's child.
  static ui::ZorvaCardParams params(AccountGlyphKind glyph, const QString& label, QColor color,
                                    std::function<void()> onTap) {
    auto* row = new QWidget();
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 0, 16, 0);
    h->setSpacing(8);
    h->addWidget(new AccountGlyph(glyph, 20, color));
    auto* l = new QLabel(label);
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    h->addWidget(l, 1);
    ui::ZorvaCardParams cp;
    cp.child = row;
    cp.onTap = std::move(onTap);
    cp.semanticLabel = label;
    return cp;
  }
};

}  // namespace

DeviceManagementPage::DeviceManagementPage(ProviderContainer& container, bool standAlone,
                                           DeviceManagementActions actions, QWidget* parent)
    : ConsumerWidget(container, parent), standAlone_(standAlone), actions_(std::move(actions)) {
  setObjectName(standAlone ? "device_management_page" : "device_management");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).backgroundGrey);
  setPalette(pal);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Comes last, as a build ends in showBody(), which needs column_ to exist.
  requestBuild();
}

// Each call makes a new scroll view, so the old scroll offset is lost; build() therefore returns
// early when the list has not changed. The refresh callback holds the container and not the page,
// so the container has to outlive a running refresh.
void DeviceManagementPage::showBody(QWidget* body) {
  const auto t = container().read(translationsProvider);
  QeltSnapScrollViewParams sp;
  sp.title = t->pages().deviceManagement().title();
  sp.expandedHeight = 84;
  sp.children = {body};
  if (standAlone_) sp.onBack = actions_.onBack;
  ProviderContainer* c = &container();
  sp.onRefresh = [c]() -> QCoro::Task<> { return c->read(deviceControllerProvider.notifier())->refresh(); };
  auto* scroll = new QeltSnapScrollView(std::move(sp));
  // deleteLater() instead of delete, since the rebuild may have been set off from inside one of
  // the old view's own handlers. Hiding it first keeps the two views from showing together until
  // the event loop deletes it.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = scroll;
  column_->addWidget(scroll);
  // A layout shows a widget added to a visible parent only through a queued call; this shows it
  // right away.
  if (isVisible()) scroll->show();
}

void DeviceManagementPage::build() {
  // All four are watched before the first return, so a change in any of them rebuilds the page
  // whichever body is showing.
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto devices = watch(deviceControllerProvider);
  const auto appInfo = watch(appInfoProvider);
  ProviderContainer* c = &container();
  // The lambda captures by reference and is called only within this build. The button's handler
  // runs later, so it copies the container pointer and the flag, which tells it whether to reload
  // the user or the devices.
  const auto errorBody = [&](const AsyncError& e, bool userError) -> QWidget* {
    auto* box = new QWidget();
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 48, 16, 16);
    auto* l = line(QStringLiteral("Error: ") + asyncFailureText(e, *t), textOf(this).body,
                   colorsOf(this).textPrimary);
    l->setObjectName("device_management_error");
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    col->addWidget(l);
    QeltButtonParams rp;
    rp.text = toolkitLabel(ToolkitLabel::refresh, t->meta().locale);
    rp.onPressed = [c, userError] {
      if (userError)
        startTask("device_management_page: read", c->read(userControllerProvider.notifier())->refresh());
      else
        startTask("device_management_page: read", c->read(deviceControllerProvider.notifier())->refresh());
    };
    auto* refresh = new QeltButton(rp);
    refresh->setObjectName("device_management_error.refresh");
    refresh->setAccessibleName(rp.text);
    col->addWidget(refresh, 0, Qt::AlignHCenter);
    return box;
  };
  const UserModel* u = user.valueOrNull();
  if (!u) {
    // A failed user that is loading again shows the skeleton, so pressing refresh replaces the
    // error while the retry runs.
    if (user.hasError() && !user.isLoading()) {
      bodyCase_ = "userError";
      return showBody(errorBody(*user.errorOrNull(), true));
    }
    bodyCase_ = "loading";
    // Without a user the premium status is unknown, so the two-section skeleton stands in.
    return showBody(buildRows(skeletonLayout(false), true));
  }
  const bool premium = u->premiumStatus == MembershipStatus::active;
  // The stand-alone page shows the skeleton again while the list reloads.
  const bool reloading = standAlone_ && devices.isLoading() && !devices.hasError();
  const auto* list = devices.valueOrNull();
  // The error body needs both a missing list and no load in progress; a first load or a retry ends
  // up at the skeleton.
  if (!list || reloading) {
    if (devices.hasError() && !devices.isLoading()) {
      bodyCase_ = "deviceError";
      return showBody(errorBody(*devices.errorOrNull(), false));
    }
    bodyCase_ = "loading";
    return showBody(buildRows(skeletonLayout(premium), true));
  }
  std::optional<QString> current;
  // While the app info is missing no row carries the badge. Its arrival triggers another build, in
  // which isCurrent changes for the matching row, so the layouts differ and the rows are redrawn.
  if (const auto* info = appInfo.valueOrNull()) current = info->deviceIdentifier;
  auto layout = deviceListLayout(*u, *list, current);
  // Skips the redraw, and so keeps the scroll offset, when the same rows are already showing in
  // the same language. The body case has to be compared too: after a reload the layout can equal
  // the stored one while the skeleton is on screen. The locale is compared because the layout
  // holds no translated titles.
  const bool same = bodyCase_ == "list" && layout == layout_ && shownLocale_ == t->meta().locale;
  layout_ = std::move(layout);
  shownLocale_ = t->meta().locale;
  if (same) return;
  // listedCount leaves out web sessions, so an account with nothing but those gets this body as
  // well. The stand-alone page goes on to draw the sections with their own empty texts.
  if (layout_.listedCount == 0 && !standAlone_) {
    bodyCase_ = "empty";
    QeltEmptyStateParams ep;
    ep.lottiePath = assets::animation::noData.path;
    ep.title = t->pages().deviceManagement().empty().title();
    ep.description = t->pages().deviceManagement().empty().subtitle();
    ep.buttonText = t->pages().deviceManagement().empty().button();
    ep.onPressed = actions_.onUpgrade;
    auto* empty = new QeltEmptyState(ep);
    empty->setObjectName("device_management_empty");
    return showBody(empty);
  }
  bodyCase_ = "list";
  showBody(buildRows(layout_, false));
}

// Serves the real list and the skeleton alike, so both share the same spacing. With skeleton set,
// the rows get no badge, arrow or tap handler, and the finished content is wrapped in the effect.
QWidget* DeviceManagementPage::buildRows(const DeviceListLayout& layout, bool skeleton) {
  const auto t = container().read(translationsProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* content = new QWidget();
  content->setObjectName("device_management_rows");
  auto* col = new QVBoxLayout(content);
  // The sections start where the scroll view's large title does.
  col->setContentsMargins(20, 8, 20, 24);
  col->setSpacing(0);
  for (const auto& section : layout.sections) {
    auto* head = line(section.title(*t), text.title, c.textPrimary);
    head->setObjectName(QStringLiteral("device_section.%1").arg(enumName(section.kind)));
    head->setContentsMargins(0, 16, 0, 8);
    col->addWidget(head);
    if (section.rows.empty()) {
      auto* empty = new QWidget();
      empty->setObjectName("device_section_empty");
      auto* ec = new QVBoxLayout(empty);
      ec->setContentsMargins(16, 16, 16, 16);
      auto* icon = new AccountGlyph(
          section.kind == DeviceSectionKind::mobile ? AccountGlyphKind::mobile : AccountGlyphKind::desktop,
          60, c.grey300);
      ec->addWidget(icon, 0, Qt::AlignHCenter);
      auto* et = line(section.emptyTitle(*t), text.subtitle, c.textPrimary);
      et->setAlignment(Qt::AlignCenter);
      auto* es = line(section.emptySubtitle(*t), text.caption, c.textSecondary);
      es->setAlignment(Qt::AlignCenter);
      es->setWordWrap(true);
      ec->addWidget(et);
      ec->addWidget(es);
      col->addWidget(empty);
      // An empty section still has its title above this block, so its quota stays visible.
      continue;
    }
    for (const auto& row : section.rows) {
      auto* rw = new QWidget();
      auto* h = new QHBoxLayout(rw);
      h->setContentsMargins(12, 12, 12, 12);
      h->setSpacing(12);
      h->addWidget(new AccountGlyph(
          row.device.deviceType == DeviceType::mobile ? AccountGlyphKind::mobile : AccountGlyphKind::desktop,
          32, c.iconPrimary));
      auto* lines = new QVBoxLayout();
      lines->setSpacing(2);
      auto* first = new QHBoxLayout();
      auto* name = line(row.displayName, text.subtitle, c.textPrimary);
      name->setObjectName("device_row.name");
      first->addWidget(name);
      if (row.isCurrent && !skeleton) {
        auto* badge = line(t->pages().deviceManagement().thisDevice(), text.caption, c.purple600);
        badge->setObjectName("device_row.current");
        badge->setStyleSheet(
            QStringLiteral("QLabel{background:%1;border-radius:4px;padding:0 6px;}").arg(c.purple50.name()));
        first->addWidget(badge);
      }
      first->addStretch(1);
      lines->addLayout(first);
      lines->addWidget(line(row.marketingName, text.caption, c.textSecondary));
      // A device without a binding time keeps its line, with an empty time in the sentence, so the
      // rows have the same number of lines.
      const QString time = row.device.bindedAt
                               ? DateTimeFormatter::format(*row.device.bindedAt, t->meta().locale, true)
                               : QString();
      lines->addWidget(line(t->pages().deviceManagement().bindTime(time), text.caption, c.textSecondary));
      h->addLayout(lines, 1);
      if (!skeleton) h->addWidget(new SvgImage(assets::svg::rightArrow, QSizeF(16, 16)));
      ui::ZorvaCardParams cp;
      cp.child = rw;
      // The handler keeps the id and not the row, because the row is a reference into a layout
      // that a later build may replace.
      const std::int64_t id = row.device.id;
      if (!skeleton) {
        QPointer<DeviceManagementPage> self(this);
        cp.onTap = [self, id] {
          if (self) startTask("device_management_page: showActions", self->showActions(id));
        };
        auto haptics = container().read(hapticServiceProvider.notifier());
        cp.onHapticFeedback = [haptics] {
          startTask("device_management_page: lightImpact", haptics->lightImpact());
        };
      }
      cp.semanticLabel = row.displayName;
      auto* card = new ui::ZorvaCard(cp);
      card->setObjectName(QStringLiteral("device_row.%1").arg(id));
      col->addWidget(card);
      auto* divider = new QFrame();
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1;").arg(c.border.name()));
      col->addWidget(divider);
    }
  }
  col->addStretch(1);
  if (!skeleton) return content;
  auto* effect = new SkeletonEffect(content);
  effect->setObjectName("device_management_skeleton");
  return effect;
}

// Not a coroutine itself: the lookup finishes before any waiting starts, and the row found is
// copied into runActions(). If the device has left the list since the rows were drawn, the null
// page makes runActions() return at once.
QCoro::Task<> DeviceManagementPage::showActions(std::int64_t deviceId) {
  for (const auto& s : layout_.sections)
    for (const auto& r : s.rows)
      if (r.device.id == deviceId) return runActions(QPointer<DeviceManagementPage>(this), r);
  return runActions(nullptr, {});
}

// Takes the row by value, since layout_ can be replaced while the sheet is open. The current
// device is not offered removal, which leaves it with the rename action alone.
QCoro::Task<> DeviceManagementPage::runActions(QPointer<DeviceManagementPage> self, DeviceRowData row) {
  if (!self) co_return;
  const auto action = co_await showDeviceActionBottomSheet(self, self->container(), !row.isCurrent);
  // Closing the sheet without a choice gives no action and ends the flow here, as does a page
  // destroyed in the meantime.
  if (!self || !action) co_return;
  if (*action == DeviceAction::unbind) {
    const DeviceModel device = row.device;
    // The request waits for the dialog's confirm callback, so this coroutine ends while the dialog
    // may still be open. The callback checks the page again for that reason.
    showUnbindDialog(
        self, self->container(),
        [self, device] {
          if (self) startTask("device_management_page: unbind", self->unbind(device));
        },
        [] {}, row.displayName);
    co_return;
  }
  co_await showDeviceNameFormBottomSheet(self, self->container(), row.device, row.displayName);
}

QCoro::Task<> DeviceManagementPage::unbind(DeviceModel device) {
  return runUnbind(QPointer<DeviceManagementPage>(this), std::move(device));
}

QCoro::Task<> DeviceManagementPage::runUnbind(QPointer<DeviceManagementPage> self, DeviceModel device) {
  if (!self) co_return;
  // Fetched while the page is known to exist; everything up to the final callback uses these
  // locals, so the removal finishes and reports even if the page goes away.
  ProviderContainer* c = &self->container();
  const auto t = c->read(translationsProvider);
  // The sheet and the toast belong to the page, not to the row: a successful
  // removal takes the row away before the request's answer is handled.
  SheetRouteOptions so;
  // Neither a tap outside nor a drag closes the sheet, so it stays up until the request has been
  // answered.
  so.isDismissible = false;
  so.enableDrag = false;
  so.useRootNavigator = true;
  so.barrierColor = QColor::fromRgba(kSheetBarrier);
  const QString title = t->pages().deviceManagement().unbinding();
  QPointer<SheetRoute> sheet = openSheetRoute(
      routeHostFor(self, true), [title](ui::ZorvaDialogRoute*) { return new LoadingBottomSheet(title); }, so);
  if (sheet) sheet->setObjectName("device_unbinding_sheet");
  // The wait comes before the request, so the sheet shows for at least 2 seconds plus the time of
  // the request, and the device stays bound during the pause.
  co_await sleepFor(*c->read(deviceViewsClockProvider), kUnbindPause);
  const auto result = co_await c->read(deviceControllerProvider.notifier())->unbindOtherDevice(device.id);
  // The sheet may have been destroyed or popped along with its host during the waits, so both are
  // checked. It closes before either toast appears.
  if (sheet && !sheet->isPopped()) sheet->pop();
  if (result.isError()) {
    showErrorToastNoContext(result.failure().present(*t));
    co_return;
  }
  showSuccessToastNoContext(t->pages().deviceManagement().unbindToast());
  // Runs after a successful removal only, and needs the page, because the callback is stored in
  // it.
  if (self && self->actions_.onRemoved) co_await self->actions_.onRemoved();
}

// Resolves to the action tapped, or to nothing when the sheet closes without one. The buttons pop
// the route with the enum's integer value, which is turned back into an action at the end.
QCoro::Task<std::optional<DeviceAction>> showDeviceActionBottomSheet(QWidget* context,
                                                                     ProviderContainer& container,
                                                                     bool offerRemove) {
  SheetRouteOptions so;
  so.useRootNavigator = true;
  so.barrierColor = QColor::fromRgba(kSheetBarrier);
  const auto t = container.read(translationsProvider);
  auto haptics = container.read(hapticServiceProvider.notifier());
  const auto value = co_await showSheetRoute<int>(
      context,
      [t, offerRemove, haptics](ui::ZorvaDialogRoute* route) {
        auto* sheet = new QWidget();
        sheet->setObjectName("device_action_sheet");
        const auto& c = colorsOf(route);
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(0, 0, 0, 16);
        col->setSpacing(0);
        auto* header = new QWidget();
        header->setFixedHeight(60);
        auto* hh = new QHBoxLayout(header);
        hh->setContentsMargins(16, 0, 16, 0);
        ui::ZorvaCardParams cp;
        cp.child = new SvgImage(assets::svg::close, QSizeF(20, 20), c.iconPrimary);
        // Pops without a value, which the caller sees as no choice made.
        cp.onTap = [route, haptics] {
          startTask("device_management_page: lightImpact", haptics->lightImpact());
          route->pop();
        };
        cp.semanticLabel = QStringLiteral("Close");
        auto* close = new ui::ZorvaCard(cp);
        close->setObjectName("device_action_sheet.close");
        hh->addWidget(close);
        hh->addStretch(1);
        col->addWidget(header);
        auto* edit =
            new SheetTile(AccountGlyphKind::edit, t->pages().deviceManagement().deviceName().editAction(),
                          c.textPrimary, [route, haptics] {
                            startTask("device_management_page: lightImpact", haptics->lightImpact());
                            route->pop(static_cast<int>(DeviceAction::editName));
                          });
        edit->setObjectName("device_action_sheet.edit");
        col->addWidget(edit);
        if (offerRemove) {
          auto* remove = new SheetTile(
              AccountGlyphKind::remove, t->pages().deviceManagement().unbind(), c.red500, [route, haptics] {
                startTask("device_management_page: lightImpact", haptics->lightImpact());
                route->pop(static_cast<int>(DeviceAction::unbind));
              });
          remove->setObjectName("device_action_sheet.remove");
          col->addWidget(remove);
        }
        return sheet;
      },
      so);
  if (!value) co_return std::nullopt;
  // Values from unbind upwards mean unbind and lower ones mean a rename, so the mapping depends on
  // the numeric order of DeviceAction.
  co_return *value >= static_cast<int>(DeviceAction::unbind) ? DeviceAction::unbind : DeviceAction::editName;
}

constexpr int kDeviceNameSheetHeight = 394;

// Builds the field and both buttons, then works out the first state of the save button. The
// container is kept by reference and has to outlive the form; the device is a copy, so a list
// update does not affect it.
DeviceNameFormBottomSheet::DeviceNameFormBottomSheet(ProviderContainer& container, DeviceModel device,
                                                     QString initialName, QWidget* parent)
    : QWidget(parent), container_(container), device_(std::move(device)) {
  setObjectName("device_name_sheet");
  const auto t = container.read(translationsProvider);
  const auto& dn = t->pages().deviceManagement().deviceName();
  auto* body = new QWidget();
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(16, 0, 16, 16);
  col->setSpacing(12);
  auto* title = line(dn.title(), textOf(this).heading2, colorsOf(this).textPrimary);
  col->addWidget(title);
  ui::ZorvaInputParams ip;
  ip.text = initialName;
  ip.label = dn.label();
  ip.description = dn.limit();
  ip.showClearAction = true;
  ip.clearActionLabel = QStringLiteral("Clear input");
  ip.autofocus = true;
  ip.onChanged = [this](const QString& text) {
    const bool valid = isValidDeviceName(text);
    // Typing calls sync() only when the validity flips, as sync() resets the parameters of the
    // field and both buttons each time.
    if (valid != canSubmit_) {
      canSubmit_ = valid;
      sync();
    }
  };
  input_ = new ui::ZorvaInput(ip);
  input_->setObjectName("device_name_sheet.input");
  // The line edit is the validator's parent and deletes it; setValidator() does not take
  // ownership.
  input_->lineEdit()->setValidator(new DeviceNameLimit(input_->lineEdit()));
  input_->lineEdit()->setAccessibleName(dn.label());
  col->addWidget(input_);
  col->addStretch(1);
  QeltButtonParams sp;
  sp.text = dn.save();
  sp.size = ButtonSize::large;
  sp.onPressed = [this] {
    startTask("device_management_page: runSave", runSave(QPointer<DeviceNameFormBottomSheet>(this)));
  };
  save_ = new QeltButton(sp);
  save_->setObjectName("device_name_sheet.save");
  save_->setAccessibleName(sp.text);
  col->addWidget(save_);
  QeltButtonParams cp;
  cp.text = dn.cancel();
  cp.size = ButtonSize::large;
  cp.type = ButtonType::outline;
  cp.onPressed = [this] { close(); };
  cancel_ = new QeltButton(cp);
  cancel_->setObjectName("device_name_sheet.cancel");
  cancel_->setAccessibleName(cp.text);
  col->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QeltBottomSheetScaffold(body, false));
  // A fixed height: the free space lies between the field and the buttons.
  setFixedHeight(kDeviceNameSheetHeight);
  // The starting name is judged here so that the save button is right before the first edit.
  // sync() uses input_, save_ and cancel_, so all three must have been created by now.
  canSubmit_ = isValidDeviceName(initialName);
  sync();
}

// Does nothing during a save, so the form stays to show the outcome. The check for a popped route
// keeps a second press from popping twice.
void DeviceNameFormBottomSheet::close() {
  if (saving_) return;
  if (auto* route = ui::ZorvaDialogRoute::of(this); route && !route->isPopped()) route->pop();
}

// Derives every control from canSubmit_ and saving_, so call it after changing either. Saving
// takes an idle form with a valid name; while a save runs, the field, the cancel button, the
// barrier and the close button are all locked together.
void DeviceNameFormBottomSheet::sync() {
  auto sp = save_->qeltParams();
  sp.disabled = !canSubmit_ || saving_;
  sp.isLoading = saving_;
  save_->setParams(sp);
  auto cp = cancel_->qeltParams();
  cp.disabled = saving_;
  cancel_->setParams(cp);
  auto ip = input_->params();
  ip.enabled = !saving_;
  input_->setParams(ip);
  // The constructor calls sync() before the form has been placed in a route, hence the null check.
  if (auto* route = ui::ZorvaDialogRoute::of(this)) route->setBarrierDismissible(!saving_);
  // The form keeps no pointer to its scaffold, so it searches its children for it. The scaffold
  // may come without a close button.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (auto* scaffold = dynamic_cast<QeltBottomSheetScaffold*>(w); scaffold && scaffold->closeButton())
      scaffold->closeButton()->setEnabled(!saving_);
  }
}

QCoro::Task<> DeviceNameFormBottomSheet::save() { return runSave(QPointer<DeviceNameFormBottomSheet>(this)); }

// Static with a QPointer, because the form can be destroyed while the request runs. The saving_
// check turns a second press into a no-op instead of a second request.
QCoro::Task<> DeviceNameFormBottomSheet::runSave(QPointer<DeviceNameFormBottomSheet> self) {
  if (!self || self->saving_) co_return;
  const QString name = self->input_->text().trimmed();
  // canSubmit_ was worked out from the text as typed, so the trimmed name that is really sent gets
  // its own check.
  if (!isValidDeviceName(name)) co_return;
  self->saving_ = true;
  self->sync();
  ProviderContainer* c = &self->container_;
  const auto result =
      co_await c->read(deviceControllerProvider.notifier())->updateDeviceName(self->device_.id, name);
  // With the form gone, neither toast is shown, although the request has completed.
  if (!self) co_return;
  const auto t = c->read(translationsProvider);
  if (result.isError()) {
    // Unlocks the form and leaves it open with the typed name, so the user can correct it or try
    // again.
    self->saving_ = false;
    self->sync();
    showErrorToast(result.failure().present(*t), self);
    co_return;
  }
  // Pops the route directly, since the form is done. The success toast takes no context because
  // the form is on its way out.
  self->saving_ = false;
  if (auto* route = ui::ZorvaDialogRoute::of(self)) route->pop();
  showSuccessToastNoContext(t->pages().deviceManagement().deviceName().saveSuccess());
}

// Completes when the sheet closes, whether the name was saved or not; the outcome is reported by
// the form's own toasts. The builder holds the container by reference, but copies the device and
// the name.
QCoro::Task<> showDeviceNameFormBottomSheet(QWidget* context, ProviderContainer& container,
                                            DeviceModel device, QString initialName) {
  SheetRouteOptions so;
  so.useRootNavigator = true;
  so.isScrollControlled = true;
  so.enableDrag = false;
  so.barrierColor = QColor::fromRgba(kSheetBarrier);
  // Full height, yet clear of the window's top edge.
  so.maxHeight = getDesktopModalMaxHeightConstraints(context).maxHeight;
  co_await showSheetRoute(
      context,
      [&container, device, initialName](ui::ZorvaDialogRoute*) {
        return new DeviceNameFormBottomSheet(container, device, initialName);
      },
      so);
}

}  // namespace zorva
