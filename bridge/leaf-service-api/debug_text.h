// Pieces of the debug form the records print themselves in (logs, test
// failures): the same spelling as the service's own.
#pragma once

namespace leaf::api {

inline const char* yes_no(bool b) { return b ? "true" : "false"; }

}  // namespace leaf::api
