// The real ludo-server binary serves the backend and reads its settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

// The settings file has to be in place before the process starts, and its directory before that,
// since an `ofstream` does not create directories. The data directory is also where the test later
// finds the outbox.
TEST(LudoServerProcess, ServesTheBackendWithTheTablesOfItsSettingsFile) {
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / "backend.toml") << "[[tables]]\nid = 42\ntype = \"Four Player\"\nfee = 7\nprize = 25\n";
  LudoServerProcess server(data);
  ASSERT_FALSE(server.baseUrl().empty()) << server.output();
  const auto tables = httpsRequest(server.baseUrl(), "GET", "/api/Ludo/GetTableBet", "", {}).json();
  // Exactly one row must come back: the tables of the file stand alone and are not added to a
  // default list.
  ASSERT_EQ(tables["result_push"].size(), 1u);
  EXPECT_EQ(tables["result_push"][0]["id"], 42);
  const Reply login = httpsRequest(server.baseUrl(), "POST", "/account/login-custom-id",
                                   R"({"customId":"9876543210","createAccount":true})", {});
  EXPECT_EQ(login.status, 200);
  EXPECT_EQ(httpsRequest(server.baseUrl(), "GET", "/social/picture/1001", "", {}).contentType, "image/png");

  // The process's own output carries none of the secrets of a sign-up.
  const auto post = [&](const std::string& path, const nlohmann::json& body) {
    return httpsRequest(server.baseUrl(), "POST", "/api/" + path, body.dump(), {}).json();
  };
  // The key from the first answer has to accompany both later steps; the one-time password is then
  // read from the outbox, as the answers do not supply it to this test.
  const std::string key = post("auth/GetUser", {{"mn", "9876543210"}})["res"]["uk"];
  post("Auth/VerifyMobileNumber", {{"mn", "9876543210"}, {"nm", "Asha"}, {"rc", "LUDO2024"}, {"tkn", key}});
  const std::string otp = latestOtpIn(data / "outbox", "9876543210");
  const std::string token = post("Auth/VerifyOtp", {{"mn", "9876543210"}, {"otp", otp}, {"tkn", key}})["res"]["tkn"];
  ASSERT_FALSE(token.empty());
  const std::string ticket = login.json()["sessionTicket"];
  // Searching for an empty string succeeds at position 0, so a secret that was never obtained
  // fails this check instead of passing unnoticed.
  for (const std::string& secret : {key, otp, token, ticket})
    EXPECT_EQ(server.output().find(secret), std::string::npos) << server.output();
}

}  // namespace
}  // namespace ludo::server::testing
