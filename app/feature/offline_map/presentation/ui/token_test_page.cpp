/*
 * Builds a page with three buttons that overwrite or read the stored tokens and report the outcome
 * in a toast. Each press starts a detached coroutine, which works through the token service of the
 * provider container and may still be running when the page is destroyed. The coroutines are
 * therefore static and hold the page by QPointer, while the container and clock are plain pointers
 * that must outlive them. Colours and the title font wait for the first show, since the theme is
 * looked up through the widget.
 */
#include "feature/offline_map/presentation/ui/token_test_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/scaffold/qelt_app_bar.h"
#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/network/token_service.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

// JWT segments carry no padding: the two bytes {} become e30 rather than e30=.
QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Folds a failed read into "no token", so callers can't tell the two apart.
std::optional<QString> readOrNone(const Result<std::optional<QString>>& r) {
  return r.isSuccess() ? r.value() : std::nullopt;
}

// The error of a thrown exception, as the toast shows it.
QString errorText(std::exception_ptr e) { return exceptionText(e); }

}  // namespace

// With the clock at 1700000060 the payload is {"exp":1700000000}, already a minute in the past for
// whoever reads it. The signature segment is plain text and matches no key.
QString expiredDebugAccessToken(const Clock& clock) {
  const qint64 exp = clock.now().toUTC().toSecsSinceEpoch() - 60;
  const QByteArray header = R"({"alg":"none","typ":"JWT"})";
  const QByteArray payload = QByteArray(R"({"exp":)") + QByteArray::number(exp) + "}";
  return QString::fromLatin1(base64Url(header) + "." + base64Url(payload) + ".debug-unsigned");
}

// A token abcdefgh gives "len=8 …efgh"; an absent one gives the word null.
QString maskedToken(const std::optional<QString>& token) {
  if (!token) return QStringLiteral("null");
  return QStringLiteral("len=%1 …%2").arg(token->size()).arg(token->right(4));
}

TokenTestPage::TokenTestPage(ProviderContainer& container, QWidget* parent, Clock& clock) : QWidget(parent) {
  setObjectName(QStringLiteral("token_test_page"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new QeltAppBar(QeltAppBarParams{}, this);
  column->addWidget(bar_);
  column->addStretch(1);

  // The lambdas run long after the constructor returns, so they capture pointers by value instead
  // of references to its parameters.
  ProviderContainer* c = &container;
  const Clock* clk = &clock;
  struct Row {
    const char* label;
    const char* key;
    std::function<void()> action;
  };
  // The order is fixed by the accessors in the header, which return buttons 0, 1 and 2. Adding a
  // row also means enlarging buttons_, as the loop below fills it without a bounds check.
  const Row rows[] = {
      {"仅过期 AccessToken", "token_test_page.expire_access",
       [this, c, clk] {
         startTask("token_test_page: expireAccessToken",
                   expireAccessToken(QPointer<TokenTestPage>(this), c, clk));
       }},
      {"双 Token 均过期 (触发登出)", "token_test_page.expire_both",
       [this, c, clk] {
         startTask("token_test_page: expireBothTokens",
                   expireBothTokens(QPointer<TokenTestPage>(this), c, clk));
       }},
      {"打印当前 Token", "token_test_page.print",
       [this, c] {
         startTask("token_test_page: printTokens", printTokens(QPointer<TokenTestPage>(this), c));
       }},
  };
  int i = 0;
  for (const Row& row : rows) {
    if (i > 0) column->addSpacing(20);
    QeltButtonParams bp;
    bp.text = QString::fromUtf8(row.label);
    bp.size = ButtonSize::medium;
    bp.type = ButtonType::fulfill;
    // Copies the action out of the local table, which is gone once the constructor ends.
    bp.onPressed = row.action;
    auto* button = new QeltButton(bp, this);
    button->setObjectName(QString::fromLatin1(row.key));
    column->addWidget(button, 0, Qt::AlignHCenter);
    buttons_[i++] = button;
  }
  column->addStretch(1);
}

// Runs on every show: the title label is created only the first time, guarded by titled_, while
// the background colour is read from the theme again each time.
void TokenTestPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The theme is reachable once the page sits in its window.
  if (!titled_) {
    titled_ = true;
    auto* title = new QLabel(QStringLiteral("Token Refresh Test"));
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("token_test_page.title"));
    title->setFont(textOf(this).title.font());
    bar_->setTitle(title);
  }
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(pal);
}

// Saving takes both tokens together, so the current refresh token is read first and written back
// unchanged beside the expired access token. Without a refresh token nothing is saved and the
// error toast says so.
QCoro::Task<> TokenTestPage::expireAccessToken(QPointer<TokenTestPage> self, ProviderContainer* c,
                                               const Clock* clock) {
  std::exception_ptr failed;
  std::optional<QString> message;
  bool ok = false;
  try {
    auto tokens = c->read(tokenServiceProvider);
    const std::optional<QString> refresh = readOrNone(co_await tokens->getRefreshToken());
    if (!refresh) {
      message = QString::fromUtf8("本地无RefreshToken");
    } else {
      const Result<Unit> saved = co_await tokens->saveToken(expiredDebugAccessToken(*clock), *refresh);
      ok = saved.isSuccess();
      message = ok ? QString::fromUtf8("已注入过期AccessToken，保留真实RefreshToken")
                   : saved.failure().present(*c->read(translationsProvider));
    }
  } catch (...) {
    failed = std::current_exception();
  }
  // The page may have been deleted during an await, and the toast needs it as its anchor. By then
  // the tokens are already saved, so closing the page early loses only the message. Past this
  // point message holds a value whenever failed is empty, because both branches above set it.
  if (!self) co_return;
  if (failed)
    showErrorToast(errorText(failed), self);
  else if (ok)
    showSuccessToast(*message, self);
  else
    showErrorToast(*message, self);
}

// Unlike expireAccessToken, this needs no stored token beforehand and does not keep the real
// refresh token: the placeholder is saved in its place.
QCoro::Task<> TokenTestPage::expireBothTokens(QPointer<TokenTestPage> self, ProviderContainer* c,
                                              const Clock* clock) {
  std::exception_ptr failed;
  QString message;
  bool ok = false;
  try {
    const Result<Unit> saved = co_await c->read(tokenServiceProvider)
                                   ->saveToken(expiredDebugAccessToken(*clock), kPlaceholderRefreshToken);
    ok = saved.isSuccess();
    message = ok ? QString::fromUtf8("已将双Token同时变更为过期/假Token")
                 : saved.failure().present(*c->read(translationsProvider));
  } catch (...) {
    failed = std::current_exception();
  }
  if (!self) co_return;
  if (failed)
    showErrorToast(errorText(failed), self);
  else if (ok)
    showSuccessToast(message, self);
  else
    showErrorToast(message, self);
}

QCoro::Task<> TokenTestPage::printTokens(QPointer<TokenTestPage> self, ProviderContainer* c) {
  std::exception_ptr failed;
  QString message;
  try {
    auto tokens = c->read(tokenServiceProvider);
    const auto access = readOrNone(co_await tokens->getAccessToken());
    const auto refresh = readOrNone(co_await tokens->getRefreshToken());
    // With an eight-character access token and no refresh token the toast reads "A: len=8 …efgh"
    // and "R: null" on two lines. A failed read also shows as null.
    message = "A: " + maskedToken(access) + "\nR: " + maskedToken(refresh);
  } catch (...) {
    failed = std::current_exception();
  }
  if (!self) co_return;
  if (failed)
    showErrorToast(errorText(failed), self);
  else
    showSuccessToast(message, self);
}

}  // namespace zorva
