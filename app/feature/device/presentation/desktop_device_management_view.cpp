/*
 * Shows the account's devices in sections and offers rename and remove through a small menu on
 * each row. build() watches the translations, user, devices and app info, then picks one body:
 * blank while first loading, an error with a refresh button, or the list computed by
 * deviceListLayout. A rebuild with the same layout and locale leaves the rows alone. toggleMenu()
 * finds the row in layout_ and its button by an object name holding the device id, so layout_ and
 * the widgets have to come from the same build. An application-wide event filter closes the menu
 * on a press elsewhere.
 */
#include "feature/device/presentation/desktop_device_management_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "component/image/account_glyph.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "core/app_info/app_info.h"
#include "core/error/failure.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/device/presentation/desktop_device_dialogs.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

namespace {

constexpr int kMenuWidth = 200;
constexpr int kEmptyBlockHeight = 140;

QLabel* textLine(const QString& text, const AppTextStyle& style, const QColor& color,
                 QWidget* parent = nullptr) {
  return styledLabel(text, style, color, parent);
}

// One line cut with an ellipsis at the label's width.
class ElidedLabel : public QLabel {
 public:
  ElidedLabel(QString text, const AppTextStyle& style, QColor color) : full_(std::move(text)) {
    // Names and models of the account's devices come from other machines.
    setTextFormat(Qt::PlainText);
    setFont(style.font());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
    // An explicit minimum lets the layout squeeze the label below the width of its text; otherwise
    // QLabel would ask for the whole line and nothing would be cut.
    setMinimumWidth(20);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(full_);
  }
  QString fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QLabel::resizeEvent(e);
    // Cuts from full_ and not from the text on display, so letters dropped at a narrow width come
    // back when the label gets more room.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

// The horizontal-ellipsis button; shaded while its menu is open.
class MoreButton : public QWidget {
 public:
  // The label is used only as the accessible name, since the button paints a glyph and no text.
  MoreButton(QString label, std::function<void()> onPressed) : onPressed_(std::move(onPressed)) {
    setFixedSize(32, 32);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }
  // The button does not track the menu itself. The view sets this in toggleMenu() and clears it in
  // closeMenu().
  void setOpen(bool open) {
    open_ = open;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    if (open_ || underMouse()) {
      p.setPen(Qt::NoPen);
      // An open menu wins over hovering, so the darker shade stays while the pointer is on the
      // button.
      p.setBrush(open_ ? c.grey200 : c.grey100);
      p.drawRoundedRect(rect(), 8, 8);
    }
    // Insets of 6 on each side of the 32 pixel button leave a 20 by 20 glyph.
    AccountGlyph::paintGlyph(p, AccountGlyphKind::more, QRectF(rect()).adjusted(6, 6, -6, -6), c.iconPrimary);
    // The page opens with this button focused; only keyboard navigation
    // shows that focus, as an outline.
    if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
      const auto& s = ui::ZorvaSemanticThemeData::of(this);
      p.setPen(QPen(s.focusRingColor, s.focusRingWidth));
      p.setBrush(Qt::NoBrush);
      // Pulled in by one pixel so that the pen, which is centred on the path, is not clipped at
      // the widget's edge.
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  // Taken here, so the press does not reach the row (where it would count as
  // a press outside the menu).
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must still be inside the button, so dragging off before letting go cancels the
    // press.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onPressed_) onPressed_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onPressed_)
      onPressed_();
    else
      QWidget::keyPressEvent(e);
  }

 private:
  std::function<void()> onPressed_;
  bool open_ = false;
};

// A filled circle of 44 pixels with the glyph inset by 11 on each side, which leaves it 22 by 22.
class DeviceIcon : public QWidget {
 public:
  explicit DeviceIcon(bool mobile) : mobile_(mobile) { setFixedSize(44, 44); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(c.purple50);
    p.drawEllipse(rect());
    AccountGlyph::paintGlyph(p, mobile_ ? AccountGlyphKind::mobile : AccountGlyphKind::desktop,
                             QRectF(rect()).adjusted(11, 11, -11, -11), c.purple500);
  }

 private:
  bool mobile_;
};

// The second argument only supplies theme colours and fonts. The tag has no parent until the
// caller adds it to a layout.
QLabel* currentTag(const QString& text, QWidget* self) {
  const auto& c = colorsOf(self);
  auto* tag = new QLabel(text);
  tag->setTextFormat(Qt::PlainText);
  tag->setObjectName("desktop_device_current_tag");
  tag->setFont(textOf(self).caption.font());
  tag->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:4px;padding:0px 6px;}")
                         .arg(c.purple600.name(), c.purple50.name()));
  return tag;
}

// One line of the device menu, highlighted under the pointer or when focused. Keys it does not
// handle go to the base class, which ignores them, so Escape travels up to the menu.
class MenuItem : public QWidget {
 public:
  MenuItem(QString text, QColor color, std::function<void()> onPressed)
      : text_(std::move(text)), color_(color), onPressed_(std::move(onPressed)) {
    setFixedHeight(40);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text_);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (underMouse() || hasFocus()) p.fillRect(rect(), colorsOf(this).grey50);
    p.setFont(textOf(this).body.font());
    p.setPen(color_);
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  // Accepted so that the press stops here and this item also receives the release that triggers
  // it.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The callback closes the menu that owns this item. That works because closeMenu() uses
    // deleteLater(), so the item is still alive when the call returns.
    if (e->button() == Qt::LeftButton && onPressed_) onPressed_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onPressed_)
      onPressed_();
    else
      QWidget::keyPressEvent(e);
  }

 private:
  QString text_;
  QColor color_;
  std::function<void()> onPressed_;
};

// Rethrows the stored exception to find out its type. A FailureException supplies its own message;
// another exception, or none at all, gives the general text. The null check matters because
// rethrowing an empty exception pointer is undefined.
QString failureText(const AsyncError& error, const Translations& t) {
  try {
    if (error.exception) std::rethrow_exception(error.exception);
  } catch (const FailureException& f) {
    return f.failure()->present(t);
  } catch (...) {
  }
  return t.text(QStringLiteral("errors.unexpected"));
}

}  // namespace

// The row is read only during construction and just its id is kept, so the menu does not depend on
// the layout living on.
DesktopDeviceActionMenu::DesktopDeviceActionMenu(ProviderContainer& container, const DeviceRowData& row,
                                                 std::function<void()> onEdit, std::function<void()> onRemove,
                                                 QWidget* parent)
    : QWidget(parent), deviceId_(row.device.id) {
  setObjectName("desktop_device_menu");
  setFixedWidth(kMenuWidth);
  // Lets toggleMenu() focus the menu itself, which is how Escape works before an item has been
  // focused.
  setFocusPolicy(Qt::StrongFocus);
  const auto& c = colorsOf(this);
  const auto t = container.read(translationsProvider);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(0);
  auto* edit = new MenuItem(t->pages().desktopDevices().editDeviceName(), c.textPrimary, std::move(onEdit));
  edit->setObjectName("desktop_device_menu.edit");
  column->addWidget(edit);
  // The current device gets no remove entry, so its menu holds one item and is 6 + 40 + 6 = 52
  // pixels high instead of 92.
  if (!row.isCurrent) {
    auto* remove = new MenuItem(t->pages().desktopDevices().removeDevice(), c.red500, std::move(onRemove));
    remove->setObjectName("desktop_device_menu.remove");
    column->addWidget(remove);
  }
  // No layout manages the menu, so it has to take the size of its items itself before toggleMenu()
  // places it.
  adjustSize();
}

void DesktopDeviceActionMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.white);
  // The half pixel inset puts the one pixel border on whole pixels, which keeps it sharp and
  // inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void DesktopDeviceActionMenu::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Accepted, so the same Escape does not also reach the widgets around the menu.
    e->accept();
    if (onEscape) onEscape();
    return;
  }
  QWidget::keyPressEvent(e);
}

DesktopDeviceManagementView::DesktopDeviceManagementView(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("desktop_device_management");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(pal);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  // Installed on the application because a press outside the menu can land on a widget that is not
  // a child of this view. The destructor takes it off again.
  qApp->installEventFilter(this);
  // Comes last because build() ends in showBody(), which needs column_.
  requestBuild();
}

DesktopDeviceManagementView::~DesktopDeviceManagementView() { qApp->removeEventFilter(this); }

// Swaps the body under the layout. The menu is closed first, while the button it belongs to can
// still be found in the old body.
void DesktopDeviceManagementView::showBody(QWidget* body) {
  closeMenu();
  if (body_) {
    body_->hide();
    // Deletion is deferred because the swap may be set off from inside a handler of the old body,
    // such as its refresh button.
    body_->deleteLater();
  }
  body_ = body;
  column_->addWidget(body);
  // A child added to a parent that is already on screen does not become visible at once by itself.
  if (isVisible()) body->show();
}

// All four providers are watched before the first return, so whichever body is showing, a change
// in one of them can lead to a new build. The user is judged before the devices: with neither
// settled the view is blank, and a user error hides a device error.
void DesktopDeviceManagementView::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto devices = watch(deviceControllerProvider);
  const auto appInfo = watch(appInfoProvider);
  // A reload or refresh keeps what was shown before.
  const auto settled = [](const auto& v) { return !v.isLoading() || v.hasValue() || v.hasError(); };
  // Unsettled means loading with neither a value nor an error, which is the case only before the
  // first result. A reload with older data passes on.
  if (!settled(user)) {
    bodyCase_ = "loading";
    return showBody(new QWidget());
  }
  // The error page appears only when there is no user to show. A failed refresh that still holds
  // an earlier user falls through to the list.
  if (!user.hasValue() || (user.hasError() && !user.isLoading())) {
    if (user.hasError() && !user.hasValue()) {
      // The flag tells the refresh button which provider to reload: true for the user, false for
      // the devices.
      bodyCase_ = "userError";
      return showBody(buildError(failureText(*user.errorOrNull(), *t), true));
    }
  }
  if (!settled(devices)) {
    bodyCase_ = "loading";
    return showBody(new QWidget());
  }
  if (devices.hasError() && !devices.hasValue()) {
    bodyCase_ = "deviceError";
    return showBody(buildError(failureText(*devices.errorOrNull(), *t), false));
  }
  // Stays empty until the app info has loaded. As that provider is watched too, its arrival brings
  // a new build with the identifier set.
  std::optional<QString> current;
  if (const auto* info = appInfo.valueOrNull()) current = info->deviceIdentifier;
  auto layout = deviceListLayout(*user.valueOrNull(), *devices.valueOrNull(), current);
  // A refresh that changes nothing keeps the rows (and an open menu).
  const bool same = bodyCase_ == "list" && layout == layout_ && shownLocale_ == t->meta().locale;
  // Must come after the comparison above, which needs the old layout. The comparison also checks
  // bodyCase_, because after an error or blank page the rows have to be built even if the layout
  // is equal.
  layout_ = std::move(layout);
  shownLocale_ = t->meta().locale;
  bodyCase_ = "list";
  if (same) return;
  QWidget* rows = buildList();
  // With the list already on screen only its content is replaced, so a pull in progress keeps its
  // indicator. The menu is closed by hand because it is a child of the view and would otherwise
  // outlive the row it was opened from.
  if (pull_ && body_ == pull_) {
    closeMenu();
    pull_->setContent(rows);
    return;
  }
  // The pull handler captures the container and not the view, so a refresh still running does not
  // depend on this widget.
  ProviderContainer* c = &container();
  // A pull runs the controller's refresh; the indicator stays until it ends.
  auto* pull = new RefreshScrollView(
      [c]() -> QCoro::Task<> { return c->read(deviceControllerProvider.notifier())->refresh(); });
  pull->setObjectName("desktop_device_list");
  pull->spinner()->setObjectName("desktop_device_refresh_indicator");
  pull->setContent(rows);
  pull_ = pull;
  showBody(pull);
}

QWidget* DesktopDeviceManagementView::buildError(const QString& text, bool userError) {
  auto* box = new QWidget();
  box->setObjectName("desktop_device_error");
  auto* col = new QVBoxLayout(box);
  col->addStretch(1);
  auto* label = new QLabel();
  label->setTextFormat(Qt::PlainText);
  label->setObjectName("desktop_device_error.text");
  label->setAlignment(Qt::AlignCenter);
  label->setFont(textOf(this).body.font());
  label->setMaximumWidth(480);
  // At most two lines, the rest cut with an ellipsis.
  const QFontMetrics fm(label->font());
  QString shown = text;
  // Two lines of 460 make 920 pixels: a text of 900 is shown whole, one of 1000 is cut to 920. The
  // label may be 480 wide, and the spare 20 per line allows for word wrap leaving lines partly
  // empty.
  if (fm.horizontalAdvance(text) > 2 * 460) shown = fm.elidedText(text, Qt::ElideRight, 2 * 460);
  label->setWordWrap(true);
  label->setText(shown);
  col->addWidget(label, 0, Qt::AlignHCenter);
  ui::ZorvaButtonParams bp;
  bp.label = toolkitLabel(ToolkitLabel::refresh, container().read(translationsProvider)->meta().locale);
  bp.size = ui::ZorvaButtonSize::medium;
  ProviderContainer* c = &container();
  bp.onPressed = [c, userError] {
    if (userError)
      startTask("desktop_device_management_view: read",
                c->read(userControllerProvider.notifier())->refresh());
    else
      startTask("desktop_device_management_view: read",
                c->read(deviceControllerProvider.notifier())->refresh());
  };
  auto* refresh = new ui::ZorvaButton(bp);
  refresh->setObjectName("desktop_device_error.refresh");
  refresh->setAccessibleName(bp.label);
  col->addSpacing(12);
  col->addWidget(refresh, 0, Qt::AlignHCenter);
  col->addStretch(1);
  return box;
}

// Builds the rows from layout_, which build() has to set first. Device ids go into the object
// names of rows and buttons; toggleMenu(), closeMenu() and the event filter look buttons up by
// that name, so a change of pattern must be made in all of them.
QWidget* DesktopDeviceManagementView::buildList() {
  const auto t = container().read(translationsProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* content = new QWidget();
  content->setObjectName("desktop_device_rows");
  content->setAutoFillBackground(false);
  auto* col = new QVBoxLayout(content);
  // The desktop pages beside the shell's rail share one inset (the
  // membership centre's): nothing at the left, 24 at the top and right.
  col->setContentsMargins(0, 24, 24, 32);
  col->setSpacing(0);
  auto* title = textLine(
      layout_.unified ? t->pages().desktopDevices().managementTitle() : t->pages().desktopDevices().title(),
      text.heading1, c.textPrimary);
  title->setObjectName("desktop_device_title");
  col->addWidget(title);
  for (const auto& section : layout_.sections) {
    col->addSpacing(28);
    auto* head = textLine(section.title(*t), text.heading3, c.textPrimary);
    head->setObjectName(QStringLiteral("desktop_device_section.%1").arg(enumName(section.kind)));
    col->addWidget(head);
    // An empty section keeps its heading and shows a centred title and subtitle in a block of
    // fixed height in place of rows.
    if (section.rows.empty()) {
      auto* empty = new QWidget();
      empty->setObjectName("desktop_device_empty");
      empty->setFixedHeight(kEmptyBlockHeight);
      auto* ec = new QVBoxLayout(empty);
      ec->addStretch(1);
      auto* et = textLine(section.emptyTitle(*t), text.title, c.textPrimary);
      et->setAlignment(Qt::AlignCenter);
      auto* es = textLine(section.emptySubtitle(*t), text.body, c.textSecondary);
      es->setAlignment(Qt::AlignCenter);
      es->setWordWrap(true);
      ec->addWidget(et);
      ec->addSpacing(6);
      ec->addWidget(es);
      ec->addStretch(1);
      col->addWidget(empty);
      continue;
    }
    for (const auto& row : section.rows) {
      // The first row sits 8 below its heading. Between later rows the gap is 16 of bottom margin,
      // 1 of divider and 16 here, so 33 pixels.
      col->addSpacing(row.isFirst ? 8 : 16);
      auto* rw = new QWidget();
      rw->setObjectName(QStringLiteral("desktop_device_row.%1").arg(row.device.id));
      auto* h = new QHBoxLayout(rw);
      h->setContentsMargins(0, 0, 0, 16);
      h->setSpacing(16);
      // Only the mobile type gets the phone glyph; other types are drawn as a desktop.
      h->addWidget(new DeviceIcon(row.device.deviceType == DeviceType::mobile), 0, Qt::AlignVCenter);
      auto* lines = new QVBoxLayout();
      lines->setSpacing(2);
      auto* first = new QHBoxLayout();
      first->setSpacing(8);
      auto* name = new ElidedLabel(row.displayName, text.title, c.textPrimary);
      name->setObjectName("desktop_device_row.name");
      first->addWidget(name);
      if (row.isCurrent)
        first->addWidget(currentTag(layout_.unified ? t->pages().deviceManagement().thisDevice()
                                                    : t->pages().desktopDevices().currentDevice(),
                                    this));
      // Takes the spare width, so the tag stays next to the name instead of moving to the right
      // edge.
      first->addStretch(1);
      lines->addLayout(first);
      auto* model = new ElidedLabel(row.marketingName, text.body, c.textSecondary);
      model->setObjectName("desktop_device_row.model");
      lines->addWidget(model);
      // A device without a bind time still gets its line, with an empty string in place of the
      // date.
      const QString time = row.device.bindedAt
                               ? DateTimeFormatter::format(*row.device.bindedAt, t->meta().locale, true)
                               : QString();
      auto* added =
          new ElidedLabel(t->pages().deviceManagement().bindTime(time), text.caption, c.textTertiary);
      added->setObjectName("desktop_device_row.added");
      lines->addWidget(added);
      h->addLayout(lines, 1);
      // Copied for the handler, because layout_ is replaced by later builds and a reference to the
      // row would then dangle.
      const std::int64_t id = row.device.id;
      auto* more =
          new MoreButton(t->pages().desktopDevices().editDeviceName(), [this, id] { toggleMenu(id); });
      more->setObjectName(QStringLiteral("desktop_device_more.%1").arg(id));
      h->addWidget(more, 0, Qt::AlignVCenter);
      col->addWidget(rw);
      auto* divider = new QFrame();
      divider->setFixedHeight(1);
      divider->setStyleSheet(QStringLiteral("background:%1;").arg(c.border.name()));
      col->addWidget(divider);
    }
  }
  col->addStretch(1);
  return content;
}

void DesktopDeviceManagementView::toggleMenu(std::int64_t deviceId) {
  // Read before closeMenu() clears menuDevice_. A second press on the same button therefore only
  // closes the menu, while a press on another row's button moves it there.
  const bool same = menu_ && menuDevice_ == deviceId;
  closeMenu();
  if (same) return;
  const DeviceRowData* row = nullptr;
  for (const auto& s : layout_.sections)
    for (const auto& r : s.rows)
      if (r.device.id == deviceId) row = &r;
  auto* button = findChild<MoreButton*>(QStringLiteral("desktop_device_more.%1").arg(deviceId));
  // Both are needed: the row supplies the data and the button the position. Without either no menu
  // opens.
  if (!row || !button) return;
  // Copies for the callbacks, which may run after a refresh has replaced layout_ and left row
  // pointing at freed data.
  const DeviceModel device = row->device;
  const QString name = row->displayName;
  // The dialogs and callbacks are started later, so they check that the view still exists before
  // using it.
  QPointer<DesktopDeviceManagementView> self(this);
  auto* menu = new DesktopDeviceActionMenu(
      container(), *row,
      [self, device, name] {
        if (!self) return;
        self->closeMenu();
        startTask("desktop_device_management_view: showEditDeviceDialog",
                  showEditDeviceDialog(self, self->container(), device, name));
      },
      [self, device, name] {
        if (!self) return;
        self->closeMenu();
        startTask("desktop_device_management_view: showRemoveDeviceDialog",
                  showRemoveDeviceDialog(self, self->container(), device, name));
      },
      this);
  menu->onEscape = [self] {
    if (self) self->closeMenu();
  };
  // Lines up the right edges, with a gap of 4 below the button. For a button at x 500, y 100 and
  // 32 pixels square the point is (532, 136), and the 200 wide menu lands at (332, 136).
  const QPoint below = button->mapTo(this, QPoint(button->width(), button->height() + 4));
  menu->move(below.x() - menu->width(), below.y());
  menu->show();
  // The menu is an ordinary child of the view and not a popup window, so it has to be raised above
  // the body and gets no automatic closing; eventFilter() does that.
  menu->raise();
  menu->setFocus(Qt::PopupFocusReason);
  menu_ = menu;
  menuDevice_ = deviceId;
  button->setOpen(true);
}

// Does nothing when no menu is open. The button is looked up again by id and may be gone by now,
// in which case only the menu is dropped.
void DesktopDeviceManagementView::closeMenu() {
  if (menuDevice_) {
    if (auto* b = findChild<MoreButton*>(QStringLiteral("desktop_device_more.%1").arg(*menuDevice_)))
      b->setOpen(false);
  }
  menuDevice_.reset();
  if (menu_) {
    menu_->hide();
    // Deferred because this often runs from a handler of the menu or of one of its items.
    menu_->deleteLater();
  }
  menu_ = nullptr;
}

bool DesktopDeviceManagementView::eventFilter(QObject* o, QEvent* e) {
  // A press anywhere outside the menu and its button closes the menu.
  if (menu_ && e->type() == QEvent::MouseButtonPress && o->isWidgetType()) {
    // The cast relies on the isWidgetType() check above, as the application filter also sees
    // events for objects that are not widgets.
    auto* w = static_cast<QWidget*>(o);
    const bool inMenu = w == menu_ || menu_->isAncestorOf(w);
    auto* button = menuDevice_
                       ? findChild<QWidget*>(QStringLiteral("desktop_device_more.%1").arg(*menuDevice_))
                       : nullptr;
    // The button is left out because its release calls toggleMenu(). If the press had already
    // closed the menu, the release would open it again.
    const bool onButton = button && (w == button || button->isAncestorOf(w));
    if (!inMenu && !onButton) closeMenu();
  }
  // The event is passed on, so the press that closes the menu still acts on the widget it landed
  // on.
  return false;
}

}  // namespace zorva
