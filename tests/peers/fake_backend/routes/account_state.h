#pragma once

// Shared state of the account routes (user, devices, sign-up), kept under
// data()["account"] and tuned by tests through POST /__control/account.

#include "backend_server.h"

namespace fake_backend {

nlohmann::json& accountState(BackendServer& s);
// The bearer token must be the session's current access token.
bool authorized(const httplib::Request& req, BackendServer& s);
// Answers 401 and returns false unless authorized (call with the mutex held).
bool requireAuthorized(const httplib::Request& req, httplib::Response& res, BackendServer& s);
nlohmann::json bodyOf(const httplib::Request& req);

}  // namespace fake_backend
