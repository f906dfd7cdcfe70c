// Passwords, tokens, one-time passwords and session tickets never reach a
// log line: every log line of a busy session is captured and searched.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Swaps the default logger for one that keeps its lines in memory, runs successful and refused
// calls, and notes each secret as it is used or received. Afterwards it puts the previous logger
// back and searches every kept line for every secret.
TEST(SecretsStayOutOfLogs, NoSecretOfASessionAppearsInAnyLogLine) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10000);
  auto previous = spdlog::default_logger();
  auto capture = std::make_shared<spdlog::logger>("capture", sink);
  // Trace is the lowest level, so the logger itself drops no line for being too detailed.
  capture->set_level(spdlog::level::trace);
  spdlog::set_default_logger(capture);
  std::vector<std::string> secrets;
  {
    // The harness lives in this inner block, so lines written while it shuts down are captured
    // too.
    BackendHarness h;
    const std::string authorization = h.signUp("9876543210");
    // Cuts off the 7 characters of "Bearer ", because a log line could hold the token without that
    // prefix.
    secrets.push_back(authorization.substr(7));
    secrets.push_back(h.latestOtp("9876543210"));
    h.game("Ludo/DetectUserCoin?GameMode=1", authorization);
    h.game("Ludo/UpdatePlayerStats?GameMode=1&GameStats=1", authorization);
    h.game("Ludo/GetUserData", "Bearer " + std::string(64, 'e'));  // a refused token is a secret too
    secrets.push_back(std::string(64, 'e'));

    const json account =
        h.post("/account/register-email", {{"email", "asha@example.com"}, {"password", "hunter22"}}).json();
    secrets.push_back("hunter22");
    secrets.push_back(account.value("sessionTicket", "missing"));
    h.post("/account/login-email", {{"email", "asha@example.com"}, {"password", "wrongpass1"}});
    secrets.push_back("wrongpass1");
    const std::string social = h.post("/social/login", {{"userId", "1001"}, {"password", ""}}).json()["accessToken"];
    secrets.push_back(social);
    h.post("/account/login-social", {{"accessToken", social}, {"createAccount", true}});
    h.post("/account/user-data/get", json::object(), {{"X-Session-Ticket", "not-a-ticket-but-secret"}});
    secrets.push_back("not-a-ticket-but-secret");
  }
  spdlog::set_default_logger(previous);

  const auto lines = sink->last_formatted();
  for (const std::string& secret : secrets) {
    // An empty secret would be found in every line, and a very short one could match by chance.
    ASSERT_GE(secret.size(), 6u);
    for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ludo::server::testing
