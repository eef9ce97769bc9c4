/*
 * Reads the lines list through the API object against the fake backend, and checks both the parsed
 * answer and the request that was sent. Answers of the wrong shape must surface as a
 * JsonFormatError.
 */
#include "feature/node/data/connection_api.h"
#include "feature/node/data/dtos/json_reading.h"
#include "node_backend_fixture.h"

namespace zorva::test {
namespace {

class ConnectionApiTest : public NodeBackendTest {
 protected:
  std::shared_ptr<ConnectionApi> api() { return container->read(connectionApiProvider); }
};

TEST_F(ConnectionApiTest, ReadsTheLinesAnswerAndSendsTheClientIpOnlyWhenGiven) {
  const ListLinesResponse answer = runTask(api()->listLines(std::nullopt));
  ASSERT_EQ(answer.lines.size(), 5u);
  EXPECT_FALSE(answer.restricted);
  EXPECT_EQ(answer.lines[0].protocolConfig->as<ShadowsocksConfig>()->port, 18388);
  EXPECT_EQ(answer.lines[1].protocolConfig->as<VlessRealityVisionConfig>()->fingerPrint, "chrome");
  // A line with an unsupported protocol stays in the list, as does the one without an id, so the
  // list keeps all five entries and their positions.
  EXPECT_EQ(answer.lines[3].protocol, Protocol::unsupported);
  EXPECT_FALSE(answer.lines[4].lineId);
  EXPECT_EQ(answer.clientIpInfo->country->isoCode, std::optional<QString>("JP"));

  runTask(api()->listLines(QString("2001:db8::1")));
  const auto requests = backend.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["method"], "GET");
  EXPECT_EQ(requests[0]["query"], "");
  EXPECT_EQ(requests[1]["path"], "/api/v1/public/lines");
  // Looks only for the first group of the address, so the check does not depend on how the colons
  // are encoded in the query.
  EXPECT_NE(requests[1]["query"].get<std::string>().find("clientIp=2001"), std::string::npos);
  EXPECT_EQ(requests[1]["headers"]["X-Status-Key"], std::string(64, 'a'));
}

TEST_F(ConnectionApiTest, RestrictedAndMalformedAnswers) {
  setLinesMode("restricted");
  EXPECT_TRUE(runTask(api()->listLines(std::nullopt)).restricted);
  setLinesMode("malformed");
  EXPECT_THROW(runTask(api()->listLines(std::nullopt)), json_reading::JsonFormatError);
  // This is valid JSON, but an array at the top level. It must raise the same error as the
  // malformed answer.
  backend.script("GET", "/api/v1/public/lines", 200, nlohmann::json::array({1, 2}));
  EXPECT_THROW(runTask(api()->listLines(std::nullopt)), json_reading::JsonFormatError);
}

}  // namespace
}  // namespace zorva::test
