/*
 * Starts a server and a phone for a test, ends them in reverse order, and reads sent codes from
 * the server's outbox folder.
 */
#include "tests/accounts/support/ServerPhoneTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace ludo::testing {

void ServerPhoneTest::SetUp() {
  server = std::make_unique<LudoServerProcess>();
  if (!server->ok()) {
    // A binary that exists but does not start is a failure; a missing one skips the test.
    if (LudoServerProcess::built()) FAIL() << server->error();
    GTEST_SKIP() << server->error();
  }
  phone = std::make_unique<ClientDevice>(*server);
}

void ServerPhoneTest::TearDown() {
  phone.reset();
  server.reset();
}

std::string ServerPhoneTest::lastOtp() const {
  std::filesystem::path newest;
  // File names are compared as text, so the greatest name counts as the newest.
  for (const auto& entry : std::filesystem::directory_iterator(server->dataDir() / "outbox"))
    if (entry.path().filename().string().rfind("otp-", 0) == 0 &&
        (newest.empty() || entry.path().filename() > newest.filename()))
      newest = entry.path();
  if (newest.empty()) return {};
  std::ifstream in(newest, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch match;
  if (!std::regex_search(text, match, std::regex("code is ([0-9]+)"))) return {};
  return match[1];
}

}  // namespace ludo::testing
