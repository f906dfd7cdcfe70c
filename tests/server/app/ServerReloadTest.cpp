// SIGHUP on a running ludo-server reads its settings file and its TLS
// certificate and key again: what reads cleanly is in force for the next
// request and connection, a room connection open across the reload stays,
// and a broken file keeps what was in force (the log says why).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/e2e/Processes.h"
#include "tests/server/net/RawPeer.h"
#include "tests/support/CommandOutput.h"

namespace {

namespace fs = std::filesystem;
using ludo::e2e::Process;
using ludo::e2e::TempFolder;
using ludo::testing::outputOf;
using namespace std::chrono_literals;

void makeCertificate(const fs::path& folder) {
  ASSERT_EQ(
      outputOf(std::string(LUDO_SOURCE_DIR) + "/scripts/make-local-cert " + folder.string() + " >/dev/null").status, 0);
}

void install(const fs::path& from, const fs::path& tls) {
  fs::copy_file(from / "cert.pem", tls / "cert.pem", fs::copy_options::overwrite_existing);
  fs::copy_file(from / "key.pem", tls / "key.pem", fs::copy_options::overwrite_existing);
}

// The about page over HTTPS, trusting only `ca`; empty when the handshake fails.
std::string aboutPage(const std::string& port, const fs::path& ca) {
  return outputOf("curl -sf --cacert " + ca.string() + " 'https://127.0.0.1:" + port +
                  "/api/Ludo/GetStaticPages?pagetype=2'")
      .text;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool pongs(ludo::server::testing::RawPeer& peer, uint64_t id, size_t total) {
  peer.send(ludo::protocol::Ping{id});
  const auto replies = peer.replies(total);
  return replies.size() == total && std::holds_alternative<ludo::protocol::Pong>(replies.back());
}

TEST(ServerReload, SighupPutsNewSettingsAndCertificateInForceKeepsConnectionsAndKeepsOldOnesForBrokenFiles) {
  TempFolder folder;
  const fs::path first = folder.path() / "first", renewed = folder.path() / "renewed", tls = folder.path() / "tls";
  fs::create_directories(tls);
  makeCertificate(first);
  makeCertificate(renewed);
  install(first, tls);
  const fs::path settings = folder.path() / "backend.toml";
  std::ofstream(settings) << "[pages]\nabout = \"Before the reload\"\n";
  Process server(
      LUDO_SERVER_BINARY,
      {"--listen", "127.0.0.1:0", "--data", (folder.path() / "data").string(), "--settings", settings.string(),
       "--tls-cert", (tls / "cert.pem").string(), "--tls-key", (tls / "key.pem").string()},
      folder.path() / "server.out");
  ASSERT_TRUE(server.waitForOutput("listening on ", 20s)) << server.output();
  std::smatch match;
  const std::string started = server.output();
  ASSERT_TRUE(std::regex_search(started, match, std::regex(R"(listening on 127\.0\.0\.1:([0-9]+))")));
  const std::string port = match[1];
  EXPECT_EQ(aboutPage(port, first / "cert.pem"), "Before the reload");

  ludo::server::testing::RawPeer room("wss://127.0.0.1:" + port + "/realtime", (first / "cert.pem").string());
  ASSERT_TRUE(room.waitOpen());
  ASSERT_TRUE(pongs(room, 1, 1));

  // A renewed certificate and new settings.
  install(renewed, tls);
  std::ofstream(settings) << "[pages]\nabout = \"After the reload\"\n";
  server.signal(SIGHUP);
  ASSERT_TRUE(server.waitForOutput("reload: the settings are read again", 20s)) << server.output();
  EXPECT_NE(server.output().find("reload: the TLS certificate and key are read again"), std::string::npos);
  EXPECT_EQ(aboutPage(port, renewed / "cert.pem"), "After the reload");
  EXPECT_EQ(aboutPage(port, first / "cert.pem"), "") << "the old certificate is still served";
  EXPECT_TRUE(pongs(room, 2, 2)) << "the room connection did not survive the reload";

  // Broken files: a settings file that is no TOML and a key that is no key. Both keep what is in force.
  std::ofstream(settings) << "[pages\nabout = \"Never\"\n";
  std::ofstream(tls / "key.pem") << "not a key\n";
  server.signal(SIGHUP);
  ASSERT_TRUE(server.waitForOutput("reload: keeping the settings in use", 20s)) << server.output();
  EXPECT_NE(server.output().find("reload: keeping the TLS certificate in use"), std::string::npos) << server.output();
  EXPECT_EQ(aboutPage(port, renewed / "cert.pem"), "After the reload");
  EXPECT_TRUE(pongs(room, 3, 3));
  EXPECT_EQ(count(server.output(), "listening on "), 1u) << "the server started again";

  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(10s), std::optional<int>(0)) << server.output();
}

}  // namespace
