#include "url_scheme_registration.h"

namespace zorva {

// Desktop entries of the Linux development build are not installed; links
// reach it through a second start with the link as its argument.
bool registerUrlScheme(const UrlSchemeRegistration& registration) { return isValidUrlScheme(registration.scheme); }

}  // namespace zorva
