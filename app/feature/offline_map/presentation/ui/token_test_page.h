#pragma once
// A developer page that plants an expired access token (and, on request, a
// refresh token the backend never issued) to try the token refresh and the
// forced sign-out. Offered only where the feature-test page is allowed; it
// never logs a token and shows them masked.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "platform/time/clock.h"

namespace zorva {

class ProviderContainer;
class QeltAppBar;
class QeltButton;

// header.payload.signature: {"alg":"none","typ":"JWT"}, {"exp": now - 60 s},
// both URL-safe Base64 without "=", and a placeholder signature.
QString expiredDebugAccessToken(const Clock& clock = Clock::system());
// Its length and last four characters, never the whole token.
QString maskedToken(const std::optional<QString>& token);

class TokenTestPage : public QWidget {
 public:
  explicit TokenTestPage(ProviderContainer& container, QWidget* parent = nullptr,
                         Clock& clock = Clock::system());
  QeltButton* expireAccessButton() const { return buttons_[0]; }
  QeltButton* expireBothButton() const { return buttons_[1]; }
  QeltButton* printButton() const { return buttons_[2]; }

  static inline const QString kPlaceholderRefreshToken = QStringLiteral("debug-invalid-refresh-token");

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  static QCoro::Task<> expireAccessToken(QPointer<TokenTestPage> self, ProviderContainer* c,
                                         const Clock* clock);
  static QCoro::Task<> expireBothTokens(QPointer<TokenTestPage> self, ProviderContainer* c,
                                        const Clock* clock);
  static QCoro::Task<> printTokens(QPointer<TokenTestPage> self, ProviderContainer* c);

  QeltButton* buttons_[3] = {nullptr, nullptr, nullptr};
  QeltAppBar* bar_ = nullptr;
  bool titled_ = false;
};

}  // namespace zorva
