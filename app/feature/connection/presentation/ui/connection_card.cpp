#include "feature/connection/presentation/ui/connection_card.h"

#include <QPainter>
#include <QPainterPath>

#include "core/localization/country_localizations.h"
#include "core/localization/translations_provider.h"
#include "core/network/auth_notifier.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connect_gate.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "view/component/button/qelt_button.h"

namespace zorva {

ConnectionCard::ConnectionCard(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), button_(new QeltButton(QeltButtonParams::loading(), this)) {
  setObjectName(QStringLiteral("connection_card"));
  requestBuild();
}

void ConnectionCard::build() {
  const auto value = watch(connectionControllerProvider);
  const auto t = watch(translationsProvider);
  const auto countries = watch(countryLocalizationsProvider);
  content_ = resolveConnectionHeaderContent(value, *t, *countries);
  QPointer<ConnectionCard> self(this);
  auto onPressed = [self] {
    if (self) self->act();
  };
  QeltButtonParams p;
  switch (content_.action) {
    case ConnectionHeaderAction::loading:
      p = QeltButtonParams::loading();
      // The busy button still says what the card is about.
      p.text = content_.title;
      break;
    case ConnectionHeaderAction::disconnect: p = QeltButtonParams::connected(onPressed, content_.buttonText); break;
    case ConnectionHeaderAction::connect:
    case ConnectionHeaderAction::retry: p = QeltButtonParams::disconnected(onPressed, content_.buttonText); break;
  }
  button_->setParams(std::move(p));
  button_->setAccessibleName(content_.action == ConnectionHeaderAction::loading ? content_.title : content_.buttonText);
  setAccessibleName(content_.title);
  setAccessibleDescription(content_.subtitle);
  resizeEvent(nullptr);
  update();
}

void ConnectionCard::act() {
  auto controller = container().read(connectionControllerProvider.notifier());
  switch (content_.action) {
    case ConnectionHeaderAction::retry: controller->refresh(true); return;
    case ConnectionHeaderAction::disconnect: controller->handleConnectionButtonTap(); return;
    case ConnectionHeaderAction::connect: {
      const auto auth = container().read(authNotifierProvider);
      if (!auth.valueOrNull() || !auth.valueOrNull()->isAuthenticated) {
        handleUnauthorized(container());
        return;
      }
      const auto user = container().read(userControllerProvider);
      std::optional<UserModel> current;
      if (user.valueOrNull()) current = *user.valueOrNull();
      if (container().read(connectGateProvider)->checkAndBlockForPurchaseSync(this, current)) return;
      controller->handleConnectionButtonTap();
      return;
    }
    case ConnectionHeaderAction::loading: return;
  }
}

void ConnectionCard::resizeEvent(QResizeEvent*) {
  const QSize b(120, 44);
  button_->setGeometry(width() - 20 - b.width(), (height() - b.height()) / 2, b.width(), b.height());
}

void ConnectionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  p.fillPath(card, c.white);
  p.setPen(QPen(c.border, 1));
  p.drawPath(card);
  const int left = 20, right = width() - 20 - 120 - 16;
  p.setPen(c.textPrimary);
  p.setFont(text.title.font());
  const QRect titleRect(left, 20, right - left, height() / 2 - 20);
  p.drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, content_.title);
  p.setPen(c.textSecondary);
  p.setFont(text.caption.font());
  p.drawText(QRect(left, height() / 2 + 4, right - left, height() / 2 - 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             content_.subtitle);
}

}  // namespace zorva
