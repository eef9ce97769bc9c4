#include "core/util/utils.h"

#include "core/preferences/preferences.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

QString obscureText(const QString& text, ObscureType type) {
  switch (type) {
    case ObscureType::none:
      return text;
    case ObscureType::full:
      return QString(text.size(), '*');
    case ObscureType::email: {
      const int at = static_cast<int>(text.indexOf('@'));
      // Loading e-mails are empty, and a text without a local part has no
      // character before the "@": mask it whole rather than read outside it.
      if (at < 1) return QString(text.size(), '*');
      return text.left(1) + "***" + text.mid(at - 1, 1) + text.mid(at);
    }
    case ObscureType::phone: {
      const int blank = static_cast<int>(text.indexOf(' '));
      const QString head = blank >= 0 ? text.left(blank + 1) : QString();
      const int hidden = std::max<int>(0, static_cast<int>(text.size()) - 5);
      return head + QString(hidden, '*') + text.right(4);
    }
  }
  return text;
}

QString toDollarString(qint64 cents) {
  return QString::number(cents / 100) + "." + QString::number(cents % 100).rightJustified(2, '0');
}

QString toDollarDisplay(qint64 cents) { return "$" + toDollarString(cents); }

QCoro::Task<> updateAndCheckReviewData(ProviderContainer& container) {
  auto entry = container.read(Preferences::connectionTimes.notifier());
  co_await entry->update(container.read(Preferences::connectionTimes) + 1);
}

QCoro::Task<bool> PlatformUtils::isIPadOS() { co_return false; }

double getPaddingBottom(const QWidget* context) {
  const QeltSpacing& spacing = spacingOf(context);
  // A desktop window has no system inset at its bottom edge.
  const double bottomInset = 0;
  return std::max(spacing.xl, bottomInset + spacing.sm);
}

}  // namespace zorva
