/*
 * Passes each request to the service and turns the result into view state. Calls that change rules
 * go through apply(), which replaces the state with the returned snapshot; calls that only fetch
 * something go through readResult(), which hands the value back and leaves the state alone. Both
 * show a toast on failure and drop the result if the controller was unmounted during the wait. The
 * destination check at the end is separate and needs no controller.
 */
#include "feature/split_tunneling/presentation/split_tunneling_controller.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/localization/translations_provider.h"
#include "core/toast/toasts.h"

namespace zorva {

QCoro::Task<SplitTunnelingState> SplitTunnelingController::build() {
  const auto snapshot = co_await service()->load();
  // The initial load reports failure by throwing, unlike the later actions, which show a toast and
  // keep the state they had.
  if (snapshot.isError()) throw FailureException(snapshot.failureOrNull());
  co_return SplitTunnelingState::fromSnapshot(snapshot.value());
}

void SplitTunnelingController::showActionFailure(const Failure& failure) const {
  const auto translations = ref().read(translationsProvider);
  showFailureToast(failure, *translations);
}

QCoro::Task<bool> SplitTunnelingController::apply(QCoro::Task<Result<SplitTunnelingSnapshot>> pending) {
  // The page may close (and the provider go) while the service works.
  const auto self = this->self<SplitTunnelingController>();
  const auto result = co_await std::move(pending);
  // Holding self keeps the object alive but not mounted, so this test must come before the toast
  // and any use of the state.
  if (!mounted()) co_return false;
  if (result.isError()) {
    showActionFailure(result.failure());
    co_return false;
  }
  // The snapshot carries no reminder flag, so it is copied over from the current state. Reading it
  // after the wait keeps a dismissal made while the service was working.
  const auto now = state();
  const bool dismissed = now.hasValue() && now.valueOrNull()->reminderDismissed;
  setState(
      AsyncValue<SplitTunnelingState>::data(SplitTunnelingState::fromSnapshot(result.value(), dismissed)));
  co_return true;
}

// Has the same lifetime guard as apply(). An empty optional means either a failure already shown
// or an unmounted controller.
template <typename T>
QCoro::Task<std::optional<T>> SplitTunnelingController::readResult(QCoro::Task<Result<T>> pending) {
  const auto self = this->self<SplitTunnelingController>();
  const auto result = co_await std::move(pending);
  if (!mounted()) co_return std::nullopt;
  if (result.isError()) {
    showActionFailure(result.failure());
    co_return std::nullopt;
  }
  co_return result.value();
}

QCoro::Task<bool> SplitTunnelingController::setEnabled(bool enabled) {
  co_return co_await apply(service()->updateEnabled(enabled));
}

QCoro::Task<bool> SplitTunnelingController::saveRule(SplitTunnelingRule rule) {
  co_return co_await apply(service()->saveRule(std::move(rule)));
}

QCoro::Task<bool> SplitTunnelingController::deleteRules(QSet<QString> ids) {
  co_return co_await apply(service()->deleteRules(std::move(ids)));
}

QCoro::Task<bool> SplitTunnelingController::importRules(SplitRuleImportPreview preview) {
  co_return co_await apply(service()->importRules(std::move(preview)));
}

QCoro::Task<std::optional<SplitRuleImportPreview>> SplitTunnelingController::previewImport(QString sharedId) {
  co_return co_await readResult(service()->previewImport(std::move(sharedId)));
}

QCoro::Task<std::optional<QString>> SplitTunnelingController::createShareId(QSet<QString> ids) {
  co_return co_await readResult(service()->createShareId(std::move(ids)));
}

QCoro::Task<std::optional<SplitRoutingCheckResult>> SplitTunnelingController::checkRouting(
    QString destination) {
  co_return co_await readResult(service()->checkRouting(std::move(destination)));
}

void SplitTunnelingController::dismissReminder() {
  const auto now = state();
  // With no settled value there is nothing to copy the flag into, so the call does nothing.
  if (!now.hasValue() || now.isLoading()) return;
  SplitTunnelingState next = *now.valueOrNull();
  next.reminderDismissed = true;
  setState(AsyncValue<SplitTunnelingState>::data(std::move(next)));
}

bool SplitTunnelingController::isValidDestination(const QString& destination) {
  // Lower-casing is needed because the host pattern accepts only a to z, digits and hyphens.
  const QString text = destination.trimmed().toLower();
  if (text.isEmpty() || text.contains(QStringLiteral("://"))) return false;
  const QStringList parts = text.split('.');
  if (parts.size() == 4) {
    bool allNumbers = true;
    bool inRange = true;
    for (const QString& p : parts) {
      bool ok = false;
      // Plain decimal digits only: no sign, blanks or hexadecimal.
      const bool digits =
          !p.isEmpty() && std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); });
      const qlonglong v = digits ? p.toLongLong(&ok, 10) : 0;
      if (!digits || !ok) {
        allNumbers = false;
        break;
      }
      inRange = inRange && v >= 0 && v <= 255;
    }
    if (allNumbers) return inRange;
  }
  // The lookahead limits the whole name to 253 characters. Each label has at most 1 + 61 + 1 = 63
  // and can't begin or end with a hyphen. The repeated group needs at least one dot, so
  // "localhost" fails.
  static const QRegularExpression host(QStringLiteral(
      "^(?=.{1,253}$)([a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"));
  return host.match(text).hasMatch();
}

const AsyncNotifierProvider<SplitTunnelingController> splitTunnelingControllerProvider(
    "splitTunnelingControllerProvider");

}  // namespace zorva
