#include "fake_backend.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace zorva::test {
namespace {

TEST(FakeBackendTest, ScriptsAnswersAndRecordsRequests) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  ASSERT_GT(backend.port(), 0);
  backend.script("GET", "/api/v1/public/ping", 503, nlohmann::json{{"errorCode", "X"}}, 2);

  httplib::Client client("127.0.0.1", backend.port());
  httplib::Headers headers{{"x-trace-id", "abc"}};
  auto first = client.Get("/api/v1/public/ping", headers);
  auto second = client.Get("/api/v1/public/ping");
  auto third = client.Get("/api/v1/public/ping");
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->status, 503);
  EXPECT_EQ(nlohmann::json::parse(first->body)["errorCode"], "X");
  EXPECT_EQ(second->status, 503);
  EXPECT_EQ(third->status, 404);  // script used up, no route

  auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["path"], "/api/v1/public/ping");
  EXPECT_EQ(requests[0]["headers"]["x-trace-id"], "abc");

  backend.reset();
  EXPECT_TRUE(backend.requests().empty());
}

// Bodies are kept as the bytes that arrived, for scripted answers too: tests
// compare them byte for byte, key order included.
TEST(FakeBackendTest, RecordsBodiesAsReceived) {
  FakeBackend backend;
  ASSERT_TRUE(backend.start());
  backend.script("PATCH", "/api/v1/public/auth/sessions", 498, nlohmann::json{{"errorCode", "X"}});

  httplib::Client client("127.0.0.1", backend.port());
  const std::string scripted = R"({"zeta":1,"alpha":"a b","mid":[2,1]})";
  const std::string unrouted = R"({"b":true,"a":null})";
  auto first = client.Patch("/api/v1/public/auth/sessions", scripted, "application/json");
  auto second = client.Post("/api/v1/nowhere", unrouted, "application/json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 498);
  EXPECT_EQ(second->status, 404);

  auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["body"].get<std::string>(), scripted);
  EXPECT_EQ(requests[1]["body"].get<std::string>(), unrouted);
}

}  // namespace
}  // namespace zorva::test
