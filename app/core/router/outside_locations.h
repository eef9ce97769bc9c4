#pragma once
// Locations that input from outside the application (a notification's
// destination) may open. Anything else, developer and file-taking pages
// among them, stays closed to it.
#include <QString>

namespace zorva {

// True only for exactly /NotificationCenter, /LuckyWheel, /MembershipCenter,
// /InviteRecord and /ChatDetail/<decimal id>.
bool isOpenableFromOutside(const QString& location);

}  // namespace zorva
