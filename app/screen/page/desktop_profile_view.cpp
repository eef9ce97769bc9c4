/*
 * Lays out the profile page as a navigation column beside one pane, chosen when the view is
 * constructed. Choosing an entry does not swap the pane here: it sends the router to the location
 * of that destination. The account pane is built in this file and draws the user, an error or a
 * spinner from the user provider, with the email masked until its toggle is pressed. Changing the
 * avatar is a chain of waits, from picking through copying to the edit dialog, and the pane is
 * checked for survival between them.
 */
#include "screen/page/desktop_profile_view.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_icon_button.h"
#include "components/button/zorva_text_button.h"
#include "components/display/zorva_avatar.h"
#include "components/display/zorva_list_item.h"
#include "core/avatar/avatar_image.h"
#include "core/directories/app_directories.h"
#include "core/localization/translations_provider.h"
#include "core/profile/profile_services.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/utils.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/os/image_picker.h"
#include "platform/router/router.h"
#include "screen/page/desktop_profile_about.h"
#include "screen/page/desktop_profile_help.h"
#include "screen/page/desktop_profile_settings.h"

namespace zorva {

// Turns a destination into the path the router goes to. The switch has no default, so compilers
// that check enum switches can point out a missing case when a destination is added.
QString destinationLocation(DesktopProfileDestination d) {
  switch (d) {
    case DesktopProfileDestination::account:
      return ProfileRoute{}.location();
    case DesktopProfileDestination::settings:
      return DesktopProfileSettingsRoute{}.location();
    case DesktopProfileDestination::help:
      return DesktopHelperCenterRoute{}.location();
    case DesktopProfileDestination::about:
      return DesktopProfileAboutRoute{}.location();
  }
  // Reached only by a value outside the enum, which falls back to the account page.
  return ProfileRoute{}.location();
}

namespace {

QString destinationLabel(DesktopProfileDestination d, const Translations& t) {
  switch (d) {
    case DesktopProfileDestination::account:
      return t.pages().desktopProfile().title();
    case DesktopProfileDestination::settings:
      return t.pages().profile().menu().setting();
    case DesktopProfileDestination::help:
      return t.pages().profile().menu().help();
    case DesktopProfileDestination::about:
      return t.pages().profile().menu().about();
  }
  // A value outside the enum gets an empty label.
  return {};
}

// One entry of the column: highlighted while hovered or pressed; the
// selected one looks like the rest and says so only to accessibility.
class NavigationItem : public QWidget {
 public:
  NavigationItem(DesktopProfileDestination d, QString label, bool selected, std::function<void()> onTap,
                 QWidget* parent)
      : QWidget(parent), label_(std::move(label)), onTap_(std::move(onTap)) {
    setObjectName("desktop_profile_navigation_item." + enumName(d));
    setAccessibleName(label_);
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    setProperty("selected", selected);
    setFixedSize(185, 36);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* text = new QLabel(label_, this);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName("desktop_profile_navigation_label." + enumName(d));
    // Leaves 8 free on either side: the label is 185 - 16 = 169 wide and starts at 8.
    text->setGeometry(8, 0, 185 - 16, 36);
    // Lets presses on the text reach the item, which does all the mouse handling.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_widget_ = text;
    // Has to come last, because sync() uses the label pointer and elides to the width set above.
    sync();
  }
  bool highlighted() const { return hovered_ || pressed_; }
  bool pressed() const { return pressed_; }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    sync();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    sync();
  }
  // Only the left button arms the item; the tap itself waits for the release.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    sync();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Remembered before the reset, since a release counts only if the press began on this item. Qt
    // sends the release here even when the pointer has been dragged away, so the position is
    // tested too, and letting go outside cancels the tap.
    const bool was = pressed_;
    pressed_ = false;
    sync();
    // The callback runs after the state is reset and drawn, as it may lead to another page.
    if (was && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (onTap_) onTap_();
      return;
    }
    // Keys not used here go to the base class, which ignores them so that the parent widgets can
    // handle them.
    QWidget::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    // Painting asks whether the focus ring is due, so a change of focus needs a repaint even
    // though no field here changes.
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    update();
  }
  void paintEvent(QPaintEvent*) override {
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (highlighted()) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), 8, 8);
      p.fillPath(path, s.surfaceSubtle);
    }
    // The outline follows keyboard navigation only, never a click or a
    // page that opens with this entry focused.
    if (ui::ZorvaFocusHighlight::isHighlighted(this)) {
      p.setPen(QPen(s.focusRingColor, s.focusRingWidth));
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
  }

 private:
  // Brings the label in line with the pressed state and asks for a repaint. Hovering changes only
  // the background, while pressing also changes the font and the text colour.
  void sync() {
    const auto& s = ui::ZorvaSemanticThemeData::of(this);
    const auto& text = textOf(this);
    auto style = pressed_ ? sizedStyle(text.subtitle, 14, 18, 600) : sizedStyle(text.body, 14, 20, 500);
    label_widget_->setFont(style.font());
    QPalette pal = label_widget_->palette();
    pal.setColor(QPalette::WindowText, pressed_ ? s.textPrimary : s.textSecondary);
    label_widget_->setPalette(pal);
    // Elided from the full label_ each time and not from the text on show. The pressed font is
    // heavier and may need a shorter cut, and the full text must come back when there is room
    // again.
    label_widget_->setText(label_widget_->fontMetrics().elidedText(label_, Qt::ElideRight, label_widget_->width()));
    update();
  }

  // The whole label; the QLabel may be showing a shortened form of it.
  QString label_;
  std::function<void()> onTap_;
  QLabel* label_widget_ = nullptr;
  bool hovered_ = false;
  bool pressed_ = false;
};

// The avatar with its edit badge on the bottom-right corner.
class ProfileAvatar : public QWidget {
 public:
  ProfileAvatar(ProviderContainer& container, const std::optional<QString>& avatarPath, const QString& tooltip,
                std::function<void()> onEdit, QWidget* parent)
      : QWidget(parent) {
    setObjectName("desktop_profile_avatar");
    setFixedSize(80, 80);
    ui::ZorvaAvatarParams ap;
    ap.size = ui::ZorvaAvatarSize::large;
    ap.diameter = 80;
    auto* avatar = new ui::ZorvaAvatar(ap, this);
    avatar->setGeometry(0, 0, 80, 80);
    bindAvatarImage(avatar, container, avatarPath);
    ui::ZorvaIconButtonParams bp;
    bp.icon = new SvgImage(assets::svg::desktopProfileEdit, QSizeF(15, 15));
    bp.label = tooltip;
    bp.onPressed = std::move(onEdit);
    bp.size = 24;
    bp.iconSize = 15;
    // Half the badge's size of 24, which makes it a circle.
    bp.borderRadius = 12;
    bp.backgroundColor = QColor(Qt::white);
    bp.showTooltip = true;
    auto* badge = new ui::ZorvaIconButton(bp, this);
    badge->setObjectName("desktop_profile_avatar_edit");
    badge->setAccessibleName(tooltip);
    badge->setToolTip(tooltip);
    // 56 + 24 = 80, so the badge ends flush with the avatar's right and bottom edges. Being
    // created after the avatar, it lies on top of it.
    badge->setGeometry(56, 56, 24, 24);
  }
};

// QFile::copy does not overwrite and returns false if the target exists, so the caller has to
// supply a name that is still free.
bool copyFile(QString from, QString to) { return QFile::copy(from, to); }

// Copies on a pool thread so that a large picture does not block the interface. The paths are
// taken by value because the coroutine and the worker may outlast the caller's strings.
QCoro::Task<bool> copyOnWorker(QString from, QString to) {
  QFuture<bool> done = QtConcurrent::run(copyFile, from, to);
  co_return co_await done;
}

}  // namespace

DesktopProfileNavigation::DesktopProfileNavigation(ProviderContainer& container, DesktopProfileDestination selected,
                                                   std::function<void(DesktopProfileDestination)> onChoose,
                                                   QWidget* parent)
    : ConsumerWidget(container, parent), selected_(selected), onChoose_(std::move(onChoose)) {
  setObjectName("desktop_profile_navigation");
  setFixedWidth(kWidth + 16);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void DesktopProfileNavigation::build() {
  const auto t = watch(translationsProvider);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  auto* next = new QWidget();
  auto* column = new QVBoxLayout(next);
  column->setContentsMargins(0, 24, 0, 0);
  column->setSpacing(8);
  auto* header = profileLabel(t->pages().desktopNavigation().profile(), sizedStyle(textOf(this).caption, 12, 16, 500),
                              s.textTertiary, next);
  header->setContentsMargins(8, 0, 0, 0);
  column->addWidget(header);
  // Each value of the enum gets an entry, so a new destination appears by itself but needs its own
  // case in the label and location switches above.
  for (auto d : enumValues<DesktopProfileDestination>()) {
    // A plain this is enough here: the items are descendants of the column, and the old content
    // stays its child until it is deleted.
    column->addWidget(new NavigationItem(d, destinationLabel(d, *t), d == selected_, [this, d] {
      if (onChoose_) onChoose_(d);
    }, next));
  }
  column->addStretch(1);
  // Hidden at once so that the layout gives it no room next to the new content while its deletion
  // is pending.
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

DesktopProfileAccountPane::DesktopProfileAccountPane(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("desktop_profile_account");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Comes after the layout is in place, because build() adds its content through layout().
  requestBuild();
}

void DesktopProfileAccountPane::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  // Each of the three branches below sets this, so there is always a widget to install at the end.
  QWidget* next = nullptr;
  // A value is looked for first, so a user who is known stays on screen even if an error is
  // reported along with it.
  if (const auto* u = user.valueOrNull()) {
    // Also while a reload runs: the last user stays on screen.
    auto pane = makePaneColumn(nullptr, "desktop_profile_body");
    next = pane.scroll;
    auto* column = pane.column;
    column->addWidget(profileLabel(t->pages().desktopProfile().title(), sizedStyle(text.heading1, 28, 32), s.textPrimary));
    column->addWidget(
        profileLabel(t->pages().desktopProfile().accountInfo(), sizedStyle(text.heading3, 20, 24), s.textPrimary));
    QPointer<DesktopProfileAccountPane> self(this);
    column->addWidget(new ProfileAvatar(
        container(), u->avatarPath, t->pages().desktopProfile().editAvatar(),
        [self] {
          if (self) startTask("desktop_profile_view: pickAvatar", self->pickAvatar());
        },
        pane.body));

    ui::ZorvaTextButtonParams edit;
    edit.label = t->pages().profile().account().edit();
    Router* r = router_;
    edit.onPressed = [r] {
      startTask("desktop_profile_view: UserNameEditFormRoute{}.push(*", UserNameEditFormRoute{}.push(*r));
    };
    auto* editButton = new ui::ZorvaTextButton(edit);
    editButton->setObjectName("desktop_profile_username_edit");
    editButton->setAccessibleName(edit.label);
    auto* nameRow = profileListRow(t->pages().profile().account().username(), u->username, {},
                                   "desktop_profile_username_row", pane.body, editButton);
    column->addWidget(nameRow);

    // The masked form is what reaches the row while the address is hidden, so the full address is
    // in none of its labels either.
    const QString email = emailShown_ ? u->emailAddress : obscureText(u->emailAddress, ObscureType::email);
    ui::ZorvaIconButtonParams eye;
    const QString eyeLabel =
        emailShown_ ? t->pages().desktopProfile().hideEmail() : t->pages().desktopProfile().showEmail();
    eye.icon = new SvgImage(emailShown_ ? assets::svg::passwordVisible : assets::svg::passwordInvisible, QSizeF(20, 20));
    eye.label = eyeLabel;
    eye.size = 20;
    eye.iconSize = 20;
    eye.borderRadius = 10;
    eye.showTooltip = true;
    // Flipping the flag is not enough: the text, the icon and the tooltip are all chosen in
    // build(), so a new build has to be requested.
    eye.onPressed = [self] {
      if (!self) return;
      self->emailShown_ = !self->emailShown_;
      self->requestBuild();
    };
    auto* eyeButton = new ui::ZorvaIconButton(eye);
    eyeButton->setObjectName("desktop_profile_email_toggle");
    eyeButton->setAccessibleName(eyeLabel);
    eyeButton->setToolTip(eyeLabel);
    column->addWidget(
        profileListRow(t->pages().profile().account().email(), email, {}, "desktop_profile_email_row", pane.body, eyeButton));

    column->addWidget(profileLabel(t->pages().profile().accountSecurity().title(), sizedStyle(text.heading3, 20, 24),
                                   s.textPrimary));
    ProviderContainer* c = &container();
    column->addWidget(profileListRow(t->pages().profile().accountSecurity().deleteAccount().title(),
                                     t->pages().profile().accountSecurity().deleteAccount().description(), [c, self] {
                                       if (self) c->read(profileServicesProvider).showDesktopAccountDeletionDialog(self);
                                     }, "desktop_profile_delete_account_row", pane.body));
    column->addStretch(1);
  } else if (const auto* e = user.errorOrNull()) {
    auto* label = profileLabel(ErrorValue(e->exception).text(), text.body, s.textSecondary);
    label->setObjectName("desktop_profile_error");
    label->setAlignment(Qt::AlignCenter);
    next = label;
  } else {
    // Neither a user nor an error yet, so a spinner takes the whole pane.
    auto* box = new QWidget();
    box->setObjectName("desktop_profile_loading");
    auto* l = new QVBoxLayout(box);
    l->addWidget(new RotatingSpinner(24, 24, s.accent, 2), 0, Qt::AlignCenter);
    next = box;
  }
  // The old content is detached now and deleted from the event loop, so a rebuild that one of its
  // own buttons asked for does not destroy that button under its handler.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

void DesktopProfileAccountPane::hideEvent(QHideEvent* e) {
  ConsumerWidget::hideEvent(e);
  // Leaving the account destination masks the address again.
  if (!e->spontaneous() && emailShown_) {
    emailShown_ = false;
    requestBuild();
  }
}

QCoro::Task<> DesktopProfileAccountPane::pickAvatar() {
  QPointer<DesktopProfileAccountPane> self(this);
  ProviderContainer* c = &container();
  const auto dirs = c->read(appDirectoriesProvider);
  // Without the directories there is nowhere to put the copy, so the edit ends before the picker
  // opens.
  if (!dirs.hasValue()) co_return;
  const QString tempDir = dirs.valueOrNull()->tempDir;
  auto picker = c->read(imagePickerProvider);
  const auto picked = co_await picker->pickImage(this);
  // Ends the edit when nothing was picked, or when the pane was destroyed while the picker was
  // open.
  if (!picked || !self) co_return;
  // A folder of our own inside the temporary folder, not a predictable name
  // in the shared one; it goes when the edit is over.
  auto folder = std::make_shared<QTemporaryDir>(QDir(tempDir).filePath(QStringLiteral("avatar-XXXXXX")));
  // The copy keeps the picked file's own name: a picture called me.png becomes me.png inside the
  // new folder. If the folder could not be made the path stays empty, which skips the copy and
  // counts as a failure below.
  const QString target = folder->isValid() ? folder->filePath(QFileInfo(*picked).fileName()) : QString();
  const bool copied = !target.isEmpty() && co_await copyOnWorker(*picked, target);
  if (!self) co_return;
  if (!copied) {
    // The copy reports only true or false, so an exception is made here to give the log entry an
    // error.
    logger().error(QStringLiteral("Unable to prepare the selected avatar"),
                   std::make_exception_ptr(std::runtime_error("copying the picked image failed")));
    co_return;
  }
  // The folder is removed when this coroutine ends, so afterwards the path is a record of the last
  // edit and no longer leads to a file.
  lastPreparedPath_ = target;
  auto services = c->read(profileServicesProvider);
  // The folder object stays alive in the coroutine during this wait, which keeps the copied
  // picture on disk for as long as the dialog needs it.
  const auto saved = co_await services.showDesktopAvatarEditDialog(target, this);
  // A dialog that ends without a result counts as not saved, so the toast appears only after a
  // reported success.
  if (self && saved.value_or(false)) {
    showSuccessToast(c->read(translationsProvider)->pages().profile().avatar().success(), self);
  }
}

DesktopProfileView::DesktopProfileView(ProviderContainer& container, Router& router,
                                       DesktopProfileDestination destination, QWidget* parent)
    : QWidget(parent), destination_(destination) {
  setObjectName("desktop_profile_view");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 0, 0, 0);
  row->setSpacing(24);
  // The handler keeps this pointer for as long as the column exists, so the router must outlive
  // the view.
  Router* r = &router;
  auto* nav = new DesktopProfileNavigation(container, destination, [r](DesktopProfileDestination d) {
    r->go(destinationLocation(d));
  }, this);
  row->addWidget(nav, 0, Qt::AlignTop);
  // Only the pane of the chosen destination is created, so the other panes watch nothing while
  // this one is shown.
  switch (destination) {
    case DesktopProfileDestination::account:
      pane_ = new DesktopProfileAccountPane(container, router, this);
      break;
    case DesktopProfileDestination::settings:
      pane_ = new DesktopProfileSettings(container, router, this);
      break;
    case DesktopProfileDestination::help:
      pane_ = new DesktopProfileHelp(container, router, this);
      break;
    case DesktopProfileDestination::about:
      pane_ = new DesktopProfileAbout(container, router, this);
      break;
  }
  // The stretch of 1 gives the pane all the width that the fixed navigation column leaves.
  row->addWidget(pane_, 1);
  nav->setMinimumHeight(0);
}

// A plain QWidget subclass draws no background by itself here, so the surface colour is filled in
// behind the column, the pane and the gaps between them.
void DesktopProfileView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui::ZorvaSemanticThemeData::of(this).surface);
}

}  // namespace zorva
