#pragma once
// E-mail address syntax: a dot-atom or quoted local part of at most 64
// characters, a domain of at least two labels or an address literal in
// brackets, at most 254 characters in all; characters beyond ASCII are
// accepted in the local part and the domain.
#include <QString>

namespace zorva {

bool isValidEmailAddress(const QString& address);

}  // namespace zorva
