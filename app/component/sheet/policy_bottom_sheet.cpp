/*
 * Builds the consent sheet's column of widgets and decides how the sheet ends. The close and
 * cancel buttons both run p_.close, while agree() closes first and then runs the callback. A focus
 * proxy and showEvent() steer the focus to the agree button, and eventFilter() takes its Return
 * and Enter keys. The show functions are layered: the shorter one supplies a router push and calls
 * the longer one, which hands a factory for this widget to the sheet preset.
 */
#include "component/sheet/policy_bottom_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <limits>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "component/text/inline_text_view.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "gen/assets.gen.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

constexpr int kSideMargin = 20;
constexpr int kHeaderHeight = 60;
constexpr int kTitleToSentence = 12;
constexpr int kSentenceToButtons = 32;
constexpr int kBetweenButtons = 12;

// A missing piece becomes empty text, so a translation with too few parts still builds: with three
// pieces, indices 3 and 4 give empty strings instead of reading past the end.
QString piece(const QStringList& pieces, int i) { return i < pieces.size() ? pieces[i] : QString(); }

}  // namespace

PolicyBottomSheet::PolicyBottomSheet(PolicyBottomSheetParams params, QWidget* parent)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("policy_bottom_sheet");
  // Without a close function from the creator the sheet pops its own route. The button handlers
  // and agree() read p_.close when they run, so they all get this default.
  if (!p_.close) p_.close = [this] { popCurrentRoute(this); };
  const auto& m = p_.translations->pages().signUp().modal();
  const auto& colors = colorsOf(parent ? parent : this);
  const auto& text = textOf(parent ? parent : this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSideMargin, 0, kSideMargin, qRound(getPaddingBottom(parent ? parent : this)));
  column->setSpacing(0);

  auto* header = new QWidget(this);
  header->setObjectName("policy_bottom_sheet.header");
  header->setFixedHeight(kHeaderHeight);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  QeltIconButtonParams closeParams;
  closeParams.child = IconSpec{assets::svg::close, QSizeF(20, 20), std::nullopt};
  closeParams.backgroundColor = colors.white;
  closeParams.pressedColor = colors.border;
  closeParams.onTap = [this] {
    if (p_.close) p_.close();
  };
  close_ = new QeltIconButton(closeParams, header);
  close_->setObjectName("policy_bottom_sheet.close");
  close_->setAccessibleName(p_.translations->pages().dialog().common().cancel());
  headerRow->addWidget(close_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  headerRow->addStretch(1);
  column->addWidget(header);

  auto* title = new AppText(m.title(), text.heading2.withColor(colors.textPrimary), this);
  title->setObjectName("policy_bottom_sheet.title");
  column->addWidget(title);
  column->addSpacing(kTitleToSentence);

  // The position of a piece decides its role: 0, 2 and 4 are plain text, 1 links to the terms and
  // 3 to the privacy policy. A translation has to keep this order, or the links open the wrong
  // document.
  const QStringList pieces = m.content();
  const AppTextStyle body = text.body.withColor(colors.textSecondary);
  const AppTextStyle link = text.body.withColor(colors.blue500);
  const AppTextStyle linkPressed = text.body.withColor(colors.blue300);
  auto push = [this](QString location) {
    // Each link keeps its own copy of the location, since the argument of push is gone by the time
    // of a tap.
    return [this, location] {
      if (p_.pushRoute) p_.pushRoute(location);
    };
  };
  std::vector<TextSpan> spans{
      TextSpan{piece(pieces, 0), body, std::nullopt, {}},
      animatedTextSpan(piece(pieces, 1), link, linkPressed, push(TermsOfServiceRoute{}.location())),
      TextSpan{piece(pieces, 2), body, std::nullopt, {}},
      animatedTextSpan(piece(pieces, 3), link, linkPressed, push(PrivacyPolicyRoute{}.location())),
      TextSpan{piece(pieces, 4), body, std::nullopt, {}},
  };
  sentence_ = new InlineTextView(std::move(spans), this);
  sentence_->setObjectName("policy_bottom_sheet.content");
  column->addWidget(sentence_);
  column->addSpacing(kSentenceToButtons);

  QeltButtonParams agree;
  agree.text = m.agree();
  agree.size = ButtonSize::large;
  agree.width = std::numeric_limits<double>::infinity();
  // The this-> is needed: the local button parameters are also named agree and hide the method.
  agree.onPressed = [this] { this->agree(); };
  agree_ = new QeltButton(agree, this);
  agree_->setObjectName("policy_bottom_sheet.agree");
  agree_->setAccessibleName(m.agree());
  agree_->setFocusPolicy(Qt::StrongFocus);
  // Installed after the button's own key handling, so it sees keys first.
  agree_->installEventFilter(this);
  column->addWidget(agree_);
  column->addSpacing(kBetweenButtons);

  QeltButtonParams cancel;
  cancel.text = m.disagree();
  cancel.type = ButtonType::outline;
  cancel.size = ButtonSize::large;
  cancel.width = std::numeric_limits<double>::infinity();
  cancel.onPressed = [this] {
    if (p_.close) p_.close();
  };
  cancel_ = new QeltButton(cancel, this);
  cancel_->setObjectName("policy_bottom_sheet.cancel");
  cancel_->setAccessibleName(m.disagree());
  column->addWidget(cancel_);

  // The host gives the focus to its content when it opens; it lands here.
  setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(agree_);
}

// Runs from a press of the button and from the Return key in eventFilter(), so both share the
// done_ guard.
void PolicyBottomSheet::agree() {
  // The sheet closes first; a second press before it is gone does nothing.
  if (done_) return;
  done_ = true;
  // Copied before closing, because closing may destroy this widget and p_ with it. After close()
  // no member is touched; only the local copy is called.
  auto onAgree = p_.onAgree;
  if (p_.close) p_.close();
  if (onAgree) onAgree();
}

// Returning true keeps a key from the button, while the accepted flag decides whether Qt offers it
// to the parents. Return is accepted and ends here; Enter is ignored and travels on.
bool PolicyBottomSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == agree_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return) {
      // Agreement comes from the first press alone. Auto-repeats and the release are swallowed
      // too, so holding the key down does not act again and the button does not see half of a key
      // stroke.
      if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) agree();
      event->accept();
      return true;
    }
    if (key->key() == Qt::Key_Enter) {
      // The keypad's Enter goes on to the parents without touching the button.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PolicyBottomSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  agree_->setFocus(Qt::OtherFocusReason);
}

void showPolicyBottomSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree,
                           std::function<void(const QString&)> pushRoute) {
  auto translations = container.read(translationsProvider);
  // The caller's action travels through the preset and comes back to the factory as its agree
  // argument; the content runs that one, not the caller's function directly.
  showPolicyBottomSheet(context, container, std::move(onAgree),
                        [translations, pushRoute](QWidget* sheet, std::function<void()> agree) -> QWidget* {
                          // close stays empty here, so the constructor fills in popping the
                          // current route.
                          PolicyBottomSheetParams p;
                          p.translations = translations;
                          p.onAgree = std::move(agree);
                          p.pushRoute = pushRoute;
                          return new PolicyBottomSheet(std::move(p), sheet);
                        });
}

void showPolicyBottomSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree) {
  // Held as a pointer until a link is tapped, so the container must outlive the sheet. The router
  // is read at that moment, and without one the tap does nothing.
  ProviderContainer* c = &container;
  showPolicyBottomSheet(context, container, std::move(onAgree), [c](const QString& location) {
    if (auto router = c->read(routerProvider)) startTask("policy_bottom_sheet: push", router->push(location));
  });
}

}  // namespace zorva
