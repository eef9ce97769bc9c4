/*
 * Checks the proof-of-work answer to a 429, first the solver alone and then the whole exchange
 * through the client. The solver tests compare its nonce with a plain sequential search and test
 * its limits on difficulty and time. The client tests script a 429 with a challenge, then read the
 * backend's request record to see whether a solution was posted and the request sent again. Where
 * no answer is possible, the caller must get the 429 itself.
 */
#include "core/network/pow_challenge_interceptor.h"
#include "core/network/pow_challenge_solver.h"
#include "session_fixture.h"

namespace zorva::test {
namespace {

using rest::RestException;
using rest::RestResponse;

TEST(PowChallengeSolverTest, ParallelSearchFindsTheSequentialNonce) {
  // The lengths matter because SHA-256 works on 64-byte blocks: 64 characters fill one block
  // exactly, 60 leave four bytes so that a longer nonce crosses into the next, and 100 reach into
  // a second. The non-ASCII challenge takes more bytes than characters in UTF-8.
  for (const QString& challenge :
       QStringList{"abc", "c-7f3e9a", "挑战-ü", QString(100, 'x'), QString(60, 'y'), QString(64, 'z')}) {
    const QString expected = PowChallengeSolver::solveSequentialReference(challenge, 18);
    // Both thread settings must give the reference nonce, so a search split over threads may not
    // simply return whichever match it meets first.
    for (int threads : {1, 0}) {
      const QString nonce = PowChallengeSolver::solveChallengeSync(challenge, 18, threads);
      EXPECT_EQ(nonce, expected) << challenge.toStdString() << " threads " << threads;
      // Four zero hex digits are 16 zero bits. For these challenges the matching hash has no fifth
      // zero digit.
      EXPECT_TRUE(PowChallengeSolver::sha256Hex(challenge + nonce).startsWith("0000"));
      EXPECT_FALSE(PowChallengeSolver::sha256Hex(challenge + nonce).startsWith("00000"));
    }
  }
  // An odd number of hex zeros is tested on the half byte.
  const QString odd = PowChallengeSolver::solveChallengeSync("abc", 12, 0);
  EXPECT_EQ(odd, PowChallengeSolver::solveSequentialReference("abc", 12));
  for (int easy : {0, 3, -8}) EXPECT_EQ(PowChallengeSolver::solveChallengeSync("abc", easy), "0");
  EXPECT_EQ(runTask(PowChallengeSolver::solveChallengeAsync("abc", 18)),
            PowChallengeSolver::solveSequentialReference("abc", 18));
}

TEST(PowChallengeSolverTest, DifficultyAndTimeAreCapped) {
  EXPECT_THROW(PowChallengeSolver::solveChallengeSync("abc", PowChallengeSolver::kMaxDifficulty + 1),
               PowSolveError);
  QElapsedTimer t;
  t.start();
  // The highest permitted difficulty passes the cap check, so here the exception has to come from
  // the 100 ms limit. The 5000 ms bound below leaves room for a slow machine but still catches a
  // search that ignores its limit.
  EXPECT_THROW(PowChallengeSolver::solveChallengeSync("abc", PowChallengeSolver::kMaxDifficulty, 0,
                                                      std::chrono::milliseconds(100)),
               PowSolveError);
  EXPECT_LT(t.elapsed(), 5000);
}

nlohmann::json challengeBody(const std::string& challenge, int difficulty,
                             const nlohmann::json& type = nullptr) {
  nlohmann::json b{{"challenge", challenge}, {"difficulty", difficulty}};
  // A null type leaves the key out of the body instead of sending a JSON null.
  if (!type.is_null()) b["challengeType"] = type;
  return b;
}

TEST_F(SessionFixture, ChallengeIsSolvedPostedAndTheRequestReSent) {
  struct Case {
    nlohmann::json type;
    bool withUserId;
  };
  for (const auto& c : {Case{nullptr, false}, Case{"USER_ID", true}, Case{"OTHER", false}}) {
    // Clears the previous case's requests, because the checks below use fixed positions: 0 is the
    // refused GET, 1 the posted solution, 2 the re-send.
    backend.reset();
    control({{"challenge", "c-1"}, {"difficulty", 16}, {"solutions", nlohmann::json::array()}});
    backend.script("GET", "/api/v1/public/echo", 429, challengeBody("c-1", 16, c.type));
    const auto answer = runTask(client()->get("/api/v1/public/echo"));
    EXPECT_EQ(answer.statusCode, 200);
    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1]["path"], "/api/v1/public/challenges/solutions");
    const auto solution = nlohmann::json::parse(requests[1]["body"].get<std::string>());
    const QString nonce = QString::fromStdString(solution["nonce"].get<std::string>());
    EXPECT_EQ(nonce, PowChallengeSolver::solveSequentialReference("c-1", 16));
    // The user id goes along for the type USER_ID alone, not for a missing or different type. The
    // 42 comes from the fixture's lookup override.
    EXPECT_EQ(solution.contains("userId"), c.withUserId);
    if (c.withUserId) {
      EXPECT_EQ(solution["userId"], 42);
    }
    EXPECT_EQ(requests[1]["headers"]["X-Status-Key"], std::string(64, 'a'));
    // The re-send is the same request: same keys.
    EXPECT_EQ(requests[2]["headers"]["Idempotency-Key"], requests[0]["headers"]["Idempotency-Key"]);
    EXPECT_EQ(requests[2]["headers"]["x-trace-id"], requests[0]["headers"]["x-trace-id"]);
  }
}

TEST_F(SessionFixture, ASecond429AfterTheReSendDeliversTheFirst) {
  // The two answers are used up in order: the first GET gets "first", the re-send gets "second".
  // The second challenge is not solved, hence one posted solution below.
  backend.script("GET", "/api/v1/public/echo", 429, challengeBody("first", 8));
  backend.script("GET", "/api/v1/public/echo", 429, challengeBody("second", 8));
  try {
    runTask(client()->get("/api/v1/public/echo"));
    FAIL() << "expected the 429";
  } catch (const RestException& e) {
    ASSERT_TRUE(e.error()->fullResponse);
    EXPECT_EQ(e.error()->fullResponse->statusCode, 429);
    EXPECT_EQ(e.error()->fullResponse->data.toMap().value("challenge").toString(), "first");
  }
  EXPECT_EQ(countRequests("GET", "/api/v1/public/echo"), 2);
  EXPECT_EQ(countRequests("POST", "/api/v1/public/challenges/solutions"), 1);
  EXPECT_EQ(logs->count("pow challenge failed"), 1);
}

TEST_F(SessionFixture, UnanswerableChallengesPassThe429On) {
  struct Case {
    const char* name;
    std::string path;
    nlohmann::json body;
    // Null means that the case makes no check on the log.
    const char* log;
  };
  const std::vector<Case> cases{
      {"no difficulty", "/api/v1/public/echo", {{"challenge", "c"}}, "received 429 but no challenge"},
      {"not json", "/api/v1/public/echo", "slow down", "received 429 but no challenge"},
      {"difficulty above the cap", "/api/v1/public/echo", challengeBody("c", 200), "pow challenge failed"},
      {"the solutions endpoint", "/api/v1/public/challenges/solutions", challengeBody("c", 8), nullptr},
  };
  for (const auto& c : cases) {
    backend.reset();
    logs->records.clear();
    const std::string method = c.path == "/api/v1/public/echo" ? "GET" : "POST";
    backend.script(method, c.path, 429, c.body);
    rest::RequestOptions o;
    o.method = QString::fromStdString(method);
    o.path = QString::fromStdString(c.path);
    try {
      runTask(client()->fetch(o));
      ADD_FAILURE() << c.name;
    } catch (const RestException& e) {
      EXPECT_EQ(e.error()->fullResponse->statusCode, 429) << c.name;
    }
    // In the POST case the one counted request is the scripted call itself, not a solution. The
    // total of one below rules out a re-send as well.
    EXPECT_EQ(countRequests("POST", "/api/v1/public/challenges/solutions"), method == "POST" ? 1 : 0)
        << c.name;
    EXPECT_EQ(backend.requests().size(), 1u) << c.name;
    if (c.log) {
      EXPECT_EQ(logs->count(c.log), 1) << c.name;
    }
  }
}

}  // namespace
}  // namespace zorva::test
