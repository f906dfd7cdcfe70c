// The real ludo-server binary serves the backend and reads its settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

TEST(LudoServerProcess, ServesTheBackendWithTheTablesOfItsSettingsFile) {
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / "backend.toml") << "[[tables]]\nid = 42\ntype = \"Four Player\"\nfee = 7\nprize = 25\n";
  LudoServerProcess server(data);
  ASSERT_FALSE(server.baseUrl().empty()) << server.output();
  const auto tables = httpsRequest(server.baseUrl(), "GET", "/api/Ludo/GetTableBet", "", {}).json();
  ASSERT_EQ(tables["result_push"].size(), 1u);
  EXPECT_EQ(tables["result_push"][0]["id"], 42);
  const Reply login = httpsRequest(server.baseUrl(), "POST", "/account/login-custom-id",
                                   R"({"customId":"9876543210","createAccount":true})", {});
  EXPECT_EQ(login.status, 200);
  EXPECT_EQ(httpsRequest(server.baseUrl(), "GET", "/social/picture/1001", "", {}).contentType, "image/png");
}

TEST(LudoServerProcess, ABrokenSettingsFileKeepsTheBackendOffAndSaysWhere) {
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  std::ofstream(data / "backend.toml") << "[wheel]\ntop_prize = \"lots\"\n";
  LudoServerProcess server(data);
  ASSERT_FALSE(server.baseUrl().empty()) << server.output();
  EXPECT_EQ(httpsRequest(server.baseUrl(), "GET", "/api/Ludo/GetTableBet", "", {}).status, 404);
  EXPECT_NE(server.output().find("line 2"), std::string::npos) << server.output();
}

}  // namespace
}  // namespace ludo::server::testing
