/*
 * Shows the account page as a fixed app bar above a scrolling body, which build() makes anew when
 * the translations, the user or the mask change. The body is an error with a retry button, a
 * skeleton over fakeUser(), or the real user's data. Buttons and rows report through the
 * UserCenterActions callbacks. Picking an avatar runs as a coroutine that copies the file into the
 * temporary folder before passing its path on. The throttlers and the mask flag belong to the
 * page, so they outlast each body.
 */
#include "feature/user/presentation/user_center_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "component/asset/svg_image.h"
#include "component/badge/membership_tag.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_icon_button.h"
#include "component/row/qelt_list_item_warp.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/button/zorva_text_button.h"
#include "components/display/zorva_avatar.h"
#include "components/display/zorva_card.h"
#include "core/avatar/avatar_image.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "feature/user/presentation/avatar_file.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/os/image_picker.h"

namespace zorva {

namespace {

const Logger& centreLog() {
  // Constructed on first use and shared by later calls.
  static const Logger log(QStringLiteral("UserCenter"));
  return log;
}

// Plain text format shows a user name that contains tags exactly as typed. Labels do not wrap
// unless the caller turns wrapping on, as the value labels below do.
QLabel* textLabel(const QString& text, const AppTextStyle& style, QColor color) {
  auto* l = new QLabel(text);
  l->setTextFormat(Qt::PlainText);
  l->setFont(style.font());
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

UserModel fakeUser() {
  // Gives the skeleton's labels text to cover. The line type set here produces no tag, because
  // build() adds the tag for a real user only.
  UserModel u;
  u.createdAt = QDateTime::currentDateTime();
  u.currMembershipLineType = LineType::standard;
  u.emailAddress = QStringLiteral("user@example.com");
  u.premiumStatus = u.proStatus = u.standardStatus = MembershipStatus::active;
  u.selfReferCode = QStringLiteral("XXXXXX");
  u.status = Status::activePaid;
  u.username = QStringLiteral("MoockMoock");
  return u;
}

// Empty when copied, else why not; a file of the same name is replaced.
QString copyInto(const QString& from, const QString& to) {
  // QFile::copy() does not overwrite, so an existing target has to be removed first. The function
  // runs on a worker thread, which is why it reports through its return value and touches no page
  // state.
  if (QFile::exists(to) && !QFile::remove(to))
    return QStringLiteral("cannot replace ") + QFileInfo(to).fileName();
  return QFile::copy(from, to) ? QString() : QStringLiteral("copy failed");
}

// An icon carries no text, so the label is what names the button for accessibility tools.
QWidget* iconButton(QWidget* icon, const QString& label, std::function<void()> onTap) {
  ui::ZorvaCardParams cp;
  cp.child = icon;
  cp.onTap = std::move(onTap);
  cp.semanticLabel = label;
  auto* card = new ui::ZorvaCard(cp);
  card->setAccessibleName(label);
  card->setCursor(Qt::PointingHandCursor);
  return card;
}

}  // namespace

// One interval, but each button has its own throttler, so a tap on one does not block another.
constexpr Milliseconds kCentreTapInterval{500};

// The throttlers are built from *clock_, so clock_ has to be declared before them in the class:
// members are initialised in declaration order, not in the order of this list.
UserCenterPage::UserCenterPage(ProviderContainer& container, UserCenterActions actions, QWidget* parent)
    : ConsumerWidget(container, parent),
      actions_(std::move(actions)),
      clock_(container.read(userViewsClockProvider)),
      cameraTaps_(kCentreTapInterval, *clock_),
      eyeTaps_(kCentreTapInterval, *clock_),
      editTaps_(kCentreTapInterval, *clock_),
      retryTaps_(kCentreTapInterval, *clock_) {
  setObjectName("user_center");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(pal);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  // The bar stays put while the content scrolls under it.
  auto* back = QeltAppBar::backButton(this, *clock_);
  // Only the tap handler is replaced; whatever else backButton() set up is kept.
  auto bp = back->params();
  bp.onTap = [this] {
    if (actions_.onBack) actions_.onBack();
  };
  back->setParams(bp);
  back->setObjectName("user_center.back");
  QeltAppBarParams bar;
  bar.leading = back;
  auto* appBar = new QeltAppBar(bar, nullptr, *clock_);
  appBar->setObjectName("user_center.app_bar");
  // Stays the first item of the column; each body is added after it.
  column_->addWidget(appBar);
  requestBuild();
}

// Changes nothing on screen by itself: the next build() reads masked_ for the eye icon and the
// e-mail text.
void UserCenterPage::toggleMask() {
  masked_ = !masked_;
  requestBuild();
}

void UserCenterPage::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const auto& acc = t->pages().profile().account();
  auto* page = new QWidget();
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(16, 8, 16, 24);
  const UserModel* u = user.valueOrNull();
  // Retry is a refresh: the error stays until the new load ends.
  const bool loading = !u && !user.hasError();
  if (!u && !loading) {
    bodyCase_ = "error";
    col->addStretch(1);
    auto* message = textLabel(QStringLiteral("Error loading user data"), text.body, c.textPrimary);
    message->setAlignment(Qt::AlignCenter);
    col->addWidget(message);
    ui::ZorvaTextButtonParams rp;
    rp.label = QStringLiteral("Retry");
    ProviderContainer* container = &this->container();
    QPointer<UserCenterPage> page(this);
    // The page is held through a QPointer because the press may come after it has gone. The inner
    // call captures just the container, so invalidating does not depend on the page.
    rp.onPressed = [page, container] {
      if (page) page->retryTaps_.call([container] { container->invalidate(userControllerProvider); });
    };
    auto* retry = new ui::ZorvaTextButton(rp);
    retry->setObjectName("user_center.retry");
    col->addWidget(retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
  } else {
    bodyCase_ = loading ? "loading" : "data";
    // From here on shown supplies the texts, while u tells whether the user is real: the avatar
    // image, the camera and the tag are left out without it.
    const UserModel shown = u ? *u : fakeUser();
    auto* content = new QWidget();
    auto* cc = new QVBoxLayout(content);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(12);
    auto* avatarBox = new QWidget();
    // The box has no layout; the avatar and the camera are placed in it by fixed coordinates so
    // that they can overlap.
    avatarBox->setFixedSize(88, 88);
    ui::ZorvaAvatarParams ap;
    ap.size = ui::ZorvaAvatarSize::large;
    ap.diameter = 88;
    auto* avatar = new ui::ZorvaAvatar(ap, avatarBox);
    avatar->setObjectName("user_center.avatar");
    avatar->setGeometry(0, 0, 88, 88);
    SkeletonEffect::markBlock(avatar);
    // Every avatar goes through the one source: https or the temporary folder.
    if (u) bindAvatarImage(avatar, container(), u->avatarPath);
    if (u) {
      QPointer<UserCenterPage> self(this);
      ProviderContainer* scope = &container();
      auto* camera = iconButton(new SvgImage(assets::svg::camera, QSizeF(20, 20)), QStringLiteral("Camera"),
                                [self, scope] {
                                  // Played before the throttler is asked, so a tap that the
                                  // throttler drops still gives feedback.
                                  HapticTap::play(scope, HapticFeedbackType::lightImpact);
                                  if (self) self->cameraTaps_.call([self] { startTask("user_center_page: pickImage", self->pickImage()); });
                                });
      camera->setObjectName("user_center.camera");
      camera->setParent(avatarBox);
      // 60 + 28 = 88, so the button ends exactly at the box's bottom right corner.
      camera->setGeometry(60, 60, 28, 28);
    }
    cc->addWidget(avatarBox, 0, Qt::AlignHCenter);
    auto* name = textLabel(shown.username, text.heading2, c.textPrimary);
    name->setObjectName("user_center.username");
    name->setAlignment(Qt::AlignCenter);
    cc->addWidget(name);
    if (u && shown.currMembershipLineType) {
      auto* tag = new MembershipTag(*shown.currMembershipLineType);
      ui::ZorvaCardParams tp;
      tp.child = tag;
      ProviderContainer* scope = &container();
      // The callback is copied into the handler, which therefore needs no access to the page.
      tp.onTap = [scope, open = actions_.onMembership] {
        HapticTap::play(scope, HapticFeedbackType::lightImpact);
        if (open) open();
      };
      auto* tagCard = new ui::ZorvaCard(tp);
      tagCard->setObjectName("user_center.membership");
      cc->addWidget(tagCard, 0, Qt::AlignHCenter);
    }
    cc->addSpacing(12);
    // Titles, labels and the trailing buttons stay painted under the skeleton.
    const auto kept = [](QWidget* w) {
      SkeletonEffect::markExempt(w);
      return w;
    };
    cc->addWidget(kept(textLabel(acc.title(), text.title, c.textPrimary)));
    // Appends a row with the label above the value, then a divider. The key names the row and its
    // parts: user_center.email_row also gives user_center.email_row.value. A null trailing widget
    // is skipped, and an empty onRowTap leaves the row without a tap target. The lambda captures
    // locals by reference, so it must not be kept beyond this build.
    const auto tile = [&](const QString& label, const QString& value, QWidget* trailing, const QString& key,
                          std::function<void()> onRowTap = {}) {
      auto* row = new QWidget();
      row->setObjectName(key);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 8, 0, 8);
      auto* v = new QVBoxLayout();
      v->setSpacing(6);
      v->addWidget(kept(textLabel(label, text.subtitle, c.textPrimary)));
      auto* valueLabel = textLabel(value, text.body, c.textSecondary);
      valueLabel->setObjectName(key + ".value");
      valueLabel->setWordWrap(true);
      v->addWidget(valueLabel);
      h->addLayout(v, 1);
      if (trailing) h->addWidget(kept(trailing));
      if (onRowTap) {
        // The whole row is the tap target.
        QeltListItemWarpParams wp;
        wp.child = row;
        wp.onTap = std::move(onRowTap);
        wp.padding = ui::ZorvaInsets{0, 0, 0, 0};
        auto* warp = new QeltListItemWarp(wp, nullptr, *clock_);
        warp->setObjectName(key + ".tap");
        warp->setAccessibleName(label);
        warp->setCursor(Qt::PointingHandCursor);
        cc->addWidget(warp);
      } else {
        cc->addWidget(row);
      }
      auto* divider = new QFrame();
      divider->setFixedHeight(1);
      // name() gives the colour as #rrggbb, so an alpha value in the border colour has no effect
      // here.
      divider->setStyleSheet(QStringLiteral("background:%1;").arg(c.border.name()));
      cc->addWidget(divider);
    };
    ui::ZorvaTextButtonParams ep;
    ep.label = acc.edit();
    QPointer<UserCenterPage> self(this);
    ep.onPressed = [self] {
      // An unset callback is stopped before it reaches the throttler.
      if (self && self->actions_.onEditName) self->editTaps_.call(self->actions_.onEditName);
    };
    auto* edit = new ui::ZorvaTextButton(ep);
    edit->setObjectName("user_center.edit_name");
    tile(acc.username(), shown.username, edit, "user_center.username_row");
    ProviderContainer* scope = &container();
    // The icon shows the present state, not the one a tap would lead to.
    auto* eyeIcon =
        new SvgImage(masked_ ? assets::svg::passwordInvisible : assets::svg::passwordVisible, QSizeF(20, 20));
    eyeIcon->setObjectName("user_center.eye.icon");
    auto* eye = iconButton(eyeIcon, acc.email(), [self, scope] {
      HapticTap::play(scope, HapticFeedbackType::lightImpact);
      if (self) self->eyeTaps_.call([self] { self->toggleMask(); });
    });
    eye->setObjectName("user_center.eye");
    const QString email = shown.emailAddress;
    const bool maskable = email.indexOf('@') > 0;
    tile(acc.email(), masked_ && maskable ? obscureText(email, ObscureType::email) : email, eye,
         "user_center.email_row");
    cc->addSpacing(12);
    const auto& sec = t->pages().profile().accountSecurity();
    cc->addWidget(kept(textLabel(sec.title(), text.title, c.textPrimary)));
    auto* arrow = new SvgImage(assets::svg::arrowRight, QSizeF(20, 20));
    arrow->setObjectName("user_center.delete_account");
    // Here the row itself takes the tap and the arrow is just a picture, unlike the rows above,
    // where the trailing button acts.
    tile(sec.deleteAccount().title(), sec.deleteAccount().description(), arrow, "user_center.delete_row",
         actions_.onDeleteAccount);
    // Takes up spare height so that the rows stay together at the top.
    cc->addStretch(1);
    if (loading) {
      auto* effect = new SkeletonEffect(content);
      effect->setObjectName("user_center.skeleton");
      col->addWidget(effect, 1);
    } else {
      col->addWidget(content, 1);
    }
  }
  auto* scroll = new QScrollArea();
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the page follow the viewport's width and fill its height, without which the stretches
  // above would have no room to share out.
  scroll->setWidgetResizable(true);
  scroll->setWidget(page);
  // The old body may hold the very button whose tap caused this rebuild, so it is deleted later
  // and not at once. Hiding it keeps it from sharing the column with its successor until then.
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  body_ = scroll;
  column_->addWidget(scroll);
  // Qt shows a widget added to a visible parent's layout only through a queued call. Showing it
  // here avoids a moment with neither body visible; before the page is first shown, the body
  // simply appears with it.
  if (isVisible()) scroll->show();
}

// The coroutine is static and gets a QPointer, so it can outlive the page without touching a dead
// object.
QCoro::Task<> UserCenterPage::pickImage() { return runPick(QPointer<UserCenterPage>(this)); }

QCoro::Task<> UserCenterPage::runPick(QPointer<UserCenterPage> self) {
  if (!self) co_return;
  ProviderContainer* c = &self->container();
  // The folder and the picker are fetched before the first wait, while the page is known to exist.
  const QString tempDir = avatarTempDir(*c);
  auto picker = c->read(imagePickerProvider);
  const auto picked = co_await picker->pickImage(self);
  // Ends quietly, without a log entry, when nothing was picked or there is no temporary folder.
  if (!picked || tempDir.isEmpty()) co_return;
  try {
    // Only the file name is kept: a picked /a/b/me.png becomes me.png inside the temporary folder.
    const QString copy = QDir(tempDir).filePath(QFileInfo(*picked).fileName());
    // Copying on a worker thread keeps the interface responsive with a large image.
    const QString problem = co_await QtConcurrent::run(copyInto, *picked, copy);
    // Turning the message into an exception lets the one handler below log both a reported problem
    // and anything thrown during the copy.
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
    // The page may have gone during either wait, so it is checked again before its actions are
    // read.
    if (self && self->actions_.onEditAvatar) self->actions_.onEditAvatar(copy);
  } catch (...) {
    // A failed copy ends here in the log: onEditAvatar is not called and the page stays as it was.
    centreLog().warning(QStringLiteral("Copying the picked image failed"),
                        LogError(std::current_exception()));
  }
}

}  // namespace zorva
