/*
 * Tests the debug page that prints masked tokens and overwrites the stored ones with expired or
 * placeholder values, together with the helpers that build and mask a token. The page tests click
 * real buttons in a shown window, take the toast as the outcome and then read the token service to
 * see what was stored. The clock is fixed at 1,800,000,000 seconds, which makes the expiry exact.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>
#include <map>

#include "component/button/qelt_button.h"
#include "core/network/token_service.h"
#include "core/theme/app_theme.h"
#include "feature/offline_map/presentation/ui/token_test_page.h"
#include "foundation/theme/zorva_theme.h"
#include "map_theme_fixture.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

// Decodes one dot-separated part of a token, 0 for the header and 1 for the payload. An index out
// of range or a part that is not JSON gives an empty object.
QJsonObject part(const QString& token, int index) {
  const QByteArray raw =
      QByteArray::fromBase64(token.split('.').value(index).toLatin1(), QByteArray::Base64UrlEncoding);
  return QJsonDocument::fromJson(raw).object();
}

TEST(ExpiredDebugAccessTokenTest, HeaderPayloadAndMasking) {
  FakeClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
  const QString token = expiredDebugAccessToken(clock);
  const QStringList parts = token.split('.');
  ASSERT_EQ(parts.size(), 3);
  // JWT parts use base64url without padding.
  EXPECT_FALSE(token.contains('='));
  EXPECT_EQ(QByteArray::fromBase64(parts[0].toLatin1(), QByteArray::Base64UrlEncoding),
            R"({"alg":"none","typ":"JWT"})");
  // One minute before the fixed clock: 1,800,000,000 - 60.
  EXPECT_EQ(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding),
            R"({"exp":1799999940})");
  EXPECT_FALSE(parts[2].isEmpty());
  EXPECT_EQ(maskedToken(std::nullopt), "null");
  EXPECT_EQ(maskedToken(QString("abcdefghijkl")), QString::fromUtf8("len=12 …ijkl"));
  EXPECT_FALSE(maskedToken(token).contains(parts[0]));
}

class TokenTestPageTest : public MapThemeFixture {
 protected:
  void SetUp() override {
    MapThemeFixture::SetUp();
    // The theme host is a single shared instance, so TearDown has to switch animations back on for
    // later tests.
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
  }
  void TearDown() override {
    // The page was built with references to the container and the clock, so it goes before the
    // base fixture is torn down.
    window.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
    MapThemeFixture::TearDown();
  }
  // The window owns the page. The returned pointer is valid until the next open or until window is
  // reset.
  TokenTestPage* open(QSize size, AppLocale locale = AppLocale::en) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    auto* page = new TokenTestPage(*container, window.get(), clock);
    page->resize(size);
    window->show();
    QApplication::processEvents();
    return page;
  }
  // A button takes one tap per 500 ms: only a button tapped less than that
  // ago is waited for.
  QString click(QeltButton* b) {
    // Cleared first, so that the wait below can only be ended by the toast of this click.
    toasts.clear();
    // The 50 ms above the button's limit are a margin: a button tapped 200 ms ago is waited for
    // another 350 ms.
    if (auto last = lastTap.find(b); last != lastTap.end() && last->second.elapsed() < 550)
      QTest::qWait(int(550 - last->second.elapsed()));
    QTest::mouseClick(b, Qt::LeftButton);
    lastTap[b].start();
    EXPECT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
    // Without a toast the expectation above has already failed, and the empty string keeps back
    // from being called on an empty list.
    return toasts.empty() ? QString() : toasts.back();
  }
  std::optional<QString> stored(bool access) {
    auto tokens = container->read(tokenServiceProvider);
    return runTask(access ? tokens->getAccessToken() : tokens->getRefreshToken()).value();
  }

  FakeClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
  std::unique_ptr<QWidget> window;
  std::map<QeltButton*, QElapsedTimer> lastTap;
};

TEST_F(TokenTestPageTest, TheThreeButtonsAndNoTokenInTheLog) {
  for (auto [size, name, locale] :
       {std::tuple{QSize(420, 860), "token_test_420x860_en", AppLocale::en},
        std::tuple{QSize(1280, 800), "token_test_1280x800_en", AppLocale::en},
        std::tuple{QSize(420, 860), "token_test_420x860_zh_hans", AppLocale::zhHans},
        std::tuple{QSize(1280, 800), "token_test_1280x800_zh_hans", AppLocale::zhHans}}) {
    open(size, locale);
    QTest::qWait(50);
    QDir().mkpath("../screens/map_themes");
    window->grab().save(QStringLiteral("../screens/map_themes/%1.png").arg(name));
    window.reset();
  }
  TokenTestPage* page = open(QSize(420, 860));
  EXPECT_EQ(click(page->printButton()), "success: A: null\nR: null");
  // With no refresh token stored the page refuses, and the next check shows that it wrote no
  // access token either.
  EXPECT_EQ(click(page->expireAccessButton()), QString::fromUtf8("error: 本地无RefreshToken"));
  EXPECT_EQ(stored(true), std::nullopt);

  signIn();
  EXPECT_EQ(click(page->expireAccessButton()),
            QString::fromUtf8("success: 已注入过期AccessToken，保留真实RefreshToken"));
  const QString access = *stored(true);
  EXPECT_EQ(part(access, 0)["alg"].toString(), "none");
  EXPECT_EQ(part(access, 1)["exp"].toInteger(), 1'800'000'000 - 60);
  // Still the refresh token from signIn: this button replaces the access token alone.
  EXPECT_EQ(stored(false), "refresh-0");

  EXPECT_EQ(click(page->expireBothButton()), QString::fromUtf8("success: 已将双Token同时变更为过期/假Token"));
  EXPECT_EQ(stored(false), TokenTestPage::kPlaceholderRefreshToken);
  const QString shown = click(page->printButton());
  // The access length comes from the token of the earlier click and the ending from the one stored
  // now. Both are built for the same clock instant, so they are expected to be equally long.
  EXPECT_EQ(shown, QString::fromUtf8("success: A: len=%1 …%2\nR: len=%3 …%4")
                       .arg(access.size())
                       .arg(stored(true)->right(4))
                       .arg(TokenTestPage::kPlaceholderRefreshToken.size())
                       .arg(TokenTestPage::kPlaceholderRefreshToken.right(4)));
  const QString log = logs->all();
  // Looks for the payload, the middle part, because the header is the same short text for each
  // such token.
  EXPECT_FALSE(log.contains(access.section('.', 1, 1)));
  EXPECT_FALSE(log.contains("refresh-0"));
}

}  // namespace
}  // namespace zorva::test
