/*
 * Matches the location against one list of patterns: /ChatDetail/42 passes, while /ChatDetail/ and
 * /ChatDetail/4x do not.
 */
#include "core/router/outside_locations.h"

#include <QRegularExpression>

namespace zorva {

bool isOpenableFromOutside(const QString& location) {
  static const QRegularExpression allowed(
      QStringLiteral("^(?:/NotificationCenter|/LuckyWheel|/MembershipCenter|/InviteRecord|/ChatDetail/[0-9]{1,18})$"));
  return allowed.match(location).hasMatch();
}

}  // namespace zorva
