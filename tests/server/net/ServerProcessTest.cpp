// The ludo-server executable as an operator runs it: one "listening on" line,
// a secret file of mode 0600 in the data directory, and a clean exit on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/server/net/PlainSocket.h"
#include "tests/server/net/RawPeer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CommandOutput.h"

namespace ludo::server::testing {
namespace {

// Runs the built server binary as a child process and judges it from outside, by its standard
// output, exit status, files, sockets and CPU time. The tests spawn a child, read its first
// printed line to learn the port, talk to it over loopback, then send SIGTERM and reap it through
// waitExit. The command-line test is the exception: it reads nothing and waits for the child to
// give up by itself. A running server's data directory carries the test's process id, so parallel
// runs do not share data.
struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Forks and runs args[0], which must be a path because execv does not search PATH, with its
// standard output on a pipe. The caller reaps the child with waitExit and closes the stream. A
// failed pipe gives the default Child with pid -1.
Child spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t test = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    ludo::testing::dieWithTest(test);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and the flushing of stdio
    // buffers that the child inherited from the test.
    _exit(127);
  }
  // While the parent kept a write end, fgets would never see end of file. With it closed, a server
  // that dies without printing makes fgets return null instead of blocking.
  close(pipeFds[1]);
  return {pid, fdopen(pipeFds[0], "r")};
}

// Waits at most `limit` for the child to exit; returns its status or -1.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // WNOHANG returns 0 while the child still runs. The result is the raw wait status, so callers
    // need WIFEXITED and WEXITSTATUS: on Linux an exit code of 1 arrives as 256.
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Out of time: the child is killed and reaped so that it neither lingers nor stays a zombie. -1
  // then stands for the timeout, not for an exit code.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(ServerProcess, AnnouncesItsAddressServesAndStopsCleanlyOnSigterm) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-process-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto child = spawn({LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", (dir / "data").string()});
  ASSERT_GT(child.pid, 0);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  std::cmatch match;
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;

  struct stat info {};
  ASSERT_EQ(stat((dir / "data" / "realtime.secret").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  {
    RawPeer peer("ws://127.0.0.1:" + match[1].str() + "/realtime");
    ASSERT_TRUE(peer.waitOpen());
    peer.send(protocol::Ping{1});
    const auto replies = peer.replies(1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<protocol::Pong>(replies[0]));
    // The peer's connection is still open when the signal arrives, so the stop is tested with a
    // live client, which must then see its connection closed.
    kill(child.pid, SIGTERM);
    const int status = waitExit(child.pid, std::chrono::seconds(5));
    ASSERT_NE(status, -1) << "did not stop within 5 s";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(peer.waitClosed());
  }
  fclose(child.out);
  std::filesystem::remove_all(dir);
}

TEST(ServerProcess, ExitsWithAReasonForAnUnusableCommandLine) {
  const std::vector<std::vector<std::string>> cases = {
      {LUDO_SERVER_BINARY, "--listen", "nonsense"},
      {LUDO_SERVER_BINARY, "--listen", "0.0.0.0:0", "--data", "/tmp/ludo-never-used"},
      {LUDO_SERVER_BINARY, "--tls-cert", "/nonexistent.pem"},
      // The metrics page is for operators on the machine: never on another address.
      {LUDO_SERVER_BINARY, "--admin", "0.0.0.0:0", "--data", "/tmp/ludo-never-used"},
      {LUDO_SERVER_BINARY, "--admin", "192.0.2.1:9100", "--data", "/tmp/ludo-never-used"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2]);
    auto child = spawn(args);
    const int status = waitExit(child.pid, std::chrono::seconds(5));
    fclose(child.out);
    // A server that accepted the arguments would keep running until waitExit killed it after 5 s,
    // which shows here as -1.
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
  }
  std::filesystem::remove_all("/tmp/ludo-never-used");
}

// User plus system CPU time of a process so far.
std::chrono::milliseconds cpuTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The second field is the command name in parentheses, which may itself hold spaces or
  // parentheses. Cutting after the last ')' and the space behind it makes the first word read
  // below field 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // Fields 14 and 15 are user and system time in clock ticks. With 100 ticks a second, 7 and 3
  // ticks sum to 10 and give 100 ms.
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);
  return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

TEST(ServerProcess, OutOfDescriptorsItStillAnswersWithoutSpinningAndRecovers) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-fds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The shell lowers the descriptor limit for itself and exec then replaces it with the server, so
  // child.pid is the server's own pid and both the signal and the CPU reading reach the right
  // process.
  const std::string command = "ulimit -n 200 && exec " + std::string(LUDO_SERVER_BINARY) +
                              " --listen 127.0.0.1:0 --data " + (dir / "data").string();
  auto child = spawn({"/bin/sh", "-c", command});
  ASSERT_GT(child.pid, 0);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  std::cmatch match;
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;
  const auto port = static_cast<uint16_t>(std::stoi(match[1].str()));
  const std::string health = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

  {
    // More idle connections than the server has descriptors.
    std::vector<std::unique_ptr<PlainSocket>> flood;
    for (int i = 0; i < 240; ++i) flood.push_back(std::make_unique<PlainSocket>(port));
    PlainSocket late(port);
    late.write(health);
    const std::string answer = late.readUntil("\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << "answered, if only with a refusal: " << answer;

    const auto before = cpuTime(child.pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Retrying in a tight loop would burn nearly the whole 300 ms; the bound of 100 ms leaves room
    // for coarse clock ticks.
    EXPECT_LT((cpuTime(child.pid) - before).count(), 100) << "a server at its limit waits, it does not spin";
  }
  bool served = false;
  // The flood's sockets were closed at the end of the block, but the server needs time to notice
  // and free its descriptors, so the probe is repeated up to 100 times with 20 ms between tries.
  for (int attempt = 0; attempt < 100 && !served; ++attempt) {
    PlainSocket probe(port);
    probe.write(health);
    served = probe.readUntil("\r\n\r\n").find("200 OK") != std::string::npos;
    if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(served) << "served again once the flood is gone";
  kill(child.pid, SIGTERM);
  EXPECT_NE(waitExit(child.pid, std::chrono::seconds(5)), -1);
  fclose(child.out);
  std::filesystem::remove_all(dir);
}

// GET `target` on a new connection; the whole answer, head and body.
std::string httpGet(uint16_t port, const std::string& target) {
  PlainSocket socket(port);
  socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // The marker starts with a NUL byte and is not expected in an answer, so the read ends when the
  // server closes, as Connection: close asks, or after the default 5 s.
  return socket.readUntil(std::string(1, '\0') + "never-sent");
}

// Reads Prometheus text as a scraper would, failing the test on anything a
// scraper would refuse: a sample without a declared type, a malformed line,
// histogram buckets that shrink or a count that is not the +Inf bucket.
std::map<std::string, double> parseMetrics(const std::string& text) {
  static const std::regex kType(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram))");
  static const std::regex kSample(
      R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_]\w*="[^"\\\n]*"(,[a-zA-Z_]\w*="[^"\\\n]*")*\})? (-?[0-9.e+-]+))");
  std::map<std::string, std::string> types;
  std::map<std::string, double> samples;
  std::map<std::string, double> lastBucket;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (line.rfind("# HELP ", 0) == 0) continue;
    if (line.rfind("#", 0) == 0) {
      EXPECT_TRUE(std::regex_match(line, m, kType)) << line;
      if (!m.empty()) types[m[1]] = m[2];
      continue;
    }
    if (!std::regex_match(line, m, kSample)) {
      ADD_FAILURE() << "malformed sample line: " << line;
      continue;
    }
    const std::string name = m[1];
    std::string family = name;
    // Histogram samples carry a suffix while the TYPE line names the bare family: x_bucket becomes
    // x once x is declared. A counter whose own name ends in _count keeps it when no such shorter
    // family was declared.
    for (const char* suffix : {"_bucket", "_sum", "_count"})
      if (family.size() > strlen(suffix) && family.ends_with(suffix) &&
          types.contains(family.substr(0, family.size() - strlen(suffix))))
        family = family.substr(0, family.size() - strlen(suffix));
    EXPECT_TRUE(types.contains(family)) << "no TYPE before " << name;
    const double value = std::stod(m[4]);
    if (name.ends_with("_bucket")) {
      // lastBucket starts at 0 for a new family and ignores labels, so a family's bucket lines
      // must never fall: 1, 3, 3 passes and 3, 1 fails.
      EXPECT_GE(value, lastBucket[family]) << "buckets are cumulative: " << line;
      lastBucket[family] = value;
    }
    if (name.ends_with("_count") && types[family] == "histogram") {
      // Relies on the bucket lines coming before the count, with +Inf as the last of them.
      EXPECT_EQ(value, lastBucket[family]) << "the count is the +Inf bucket: " << family;
    }
    // The key is the name plus its labels as written, which is how the tests look samples up; m[2]
    // is an empty string for a sample without labels.
    EXPECT_FALSE(samples.contains(name + m[2].str())) << "sample twice: " << line;
    samples[name + m[2].str()] = value;
  }
  return samples;
}

TEST(ServerProcess, ServesItsMetricsOnTheAdminAddressAndTheyMoveWithTraffic) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-admin-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto child = spawn(
      {LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", (dir / "data").string(), "--admin", "127.0.0.1:0"});
  ASSERT_GT(child.pid, 0);
  char line[256] = {};
  std::cmatch match;
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;
  // match points into line, so the port has to be converted before the next fgets overwrites the
  // buffer.
  const auto port = static_cast<uint16_t>(std::stoi(match[1].str()));
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(admin on 127\.0\.0\.1:(\d+)\n)"))) << line;
  const auto admin = static_cast<uint16_t>(std::stoi(match[1].str()));

  auto scrape = [&] {
    const std::string answer = httpGet(admin, "/metrics");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    const auto body = answer.find("\r\n\r\n");
    return parseMetrics(body == std::string::npos ? std::string() : answer.substr(body + 4));
  };
  const auto before = scrape();
  for (const char* name : {"ludo_open_connections", "ludo_websocket_connections", "ludo_rooms", "ludo_lobby_members",
                           "ludo_relayed_messages_total", "ludo_relayed_bytes_total",
                           "ludo_relay_latency_seconds_count", "ludo_rate_limit_refusals_total",
                           "ludo_store_commit_seconds_count", "ludo_queued_bytes", "ludo_worker_queue_depth"})
    EXPECT_TRUE(before.contains(name)) << name;
  EXPECT_EQ(before.at("ludo_relayed_messages_total"), 0);
  EXPECT_EQ(httpGet(admin, "/api/Ludo/GetTableBet").rfind("HTTP/1.1 404", 0), 0u)
      << "the admin port serves the metrics and nothing else";

  EXPECT_EQ(httpGet(port, "/api/Ludo/GetTableBet").rfind("HTTP/1.1 200", 0), 0u);
  // These two requests feed the two labelled counters checked below: the known path is labelled in
  // lower case, the other one as unknown. The admin port's own 404 above must stay out of that
  // count, which is expected to be 1.
  EXPECT_EQ(httpGet(port, "/no/such/thing").rfind("HTTP/1.1 404", 0), 0u);
  {
    RawPeer peer("ws://127.0.0.1:" + std::to_string(port) + "/realtime");
    ASSERT_TRUE(peer.waitOpen());
    peer.send(protocol::Ping{1});
    ASSERT_EQ(peer.replies(1).size(), 1u);
    // The write is counted when its completion runs, which may be just after the pong arrived here.
    auto during = scrape();
    // Up to 200 looks 5 ms apart, about a second plus the scrapes. at() throws when a metric is
    // missing, which also fails the test.
    for (int look = 0; look < 200 && during.at("ludo_websocket_writes_total") == 0; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      during = scrape();
    }
    EXPECT_EQ(during.at("ludo_websocket_connections"), 1);
    EXPECT_EQ(during.at("ludo_relayed_messages_total"), 1) << "the pong";
    EXPECT_GT(during.at("ludo_relayed_bytes_total"), 0);
    EXPECT_EQ(during.at("ludo_websocket_writes_total"), 1);
    EXPECT_EQ(during.at("ludo_relay_latency_seconds_count"), 1);
    EXPECT_EQ(during.at("ludo_http_requests_total{endpoint=\"/api/ludo/gettablebet\",status=\"200\"}"), 1);
    EXPECT_EQ(during.at("ludo_http_requests_total{endpoint=\"unknown\",status=\"404\"}"), 1);
  }
  kill(child.pid, SIGTERM);
  EXPECT_NE(waitExit(child.pid, std::chrono::seconds(5)), -1);
  fclose(child.out);
  std::filesystem::remove_all(dir);
}

// The load generator is how the server's capacity is measured, so its own
// client must hold up: every client seated, every event counted, none lost.
TEST(ServerProcess, TheLoadGeneratorSeatsItsRoomsAndCountsEveryEvent) {
  const auto dir = std::filesystem::temp_directory_path() / ("ludo-loadgen-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto child = spawn({LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", (dir / "data").string(), "--threads",
                      "2", "--admin", "127.0.0.1:0"});
  ASSERT_GT(child.pid, 0);
  char line[256] = {};
  std::cmatch match;
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;
  const std::string port = match[1].str();
  ASSERT_NE(fgets(line, sizeof line, child.out), nullptr);
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(admin on (127\.0\.0\.1:\d+)\n)"))) << line;
  const std::string admin = match[1].str();

  // The load generator is given the secret file the server wrote into its data directory, so it
  // has to run after the server has announced itself.
  const std::string command = std::string(LUDO_LOADGEN_BINARY) + " --server 127.0.0.1:" + port + " --secret-file " +
                              (dir / "data" / "realtime.secret").string() + " --admin " + admin +
                              " --rooms 25 --seconds 2 --threads 3 --json";
  const ludo::testing::CommandOutput run = ludo::testing::outputOf(command);
  const std::string& output = run.text;
  EXPECT_EQ(run.status, 0) << output;
  auto number = [&output](const std::string& field) {
    std::smatch found;
    // A field that is absent gives -1, so a missing errors or lost cannot pass for 0.
    if (!std::regex_search(output, found, std::regex("\"" + field + "\":([0-9.]+)"))) return -1.0;
    return std::stod(found[1].str());
  };
  EXPECT_NE(output.find("\"ready\":true"), std::string::npos) << output;
  EXPECT_EQ(number("errors"), 0) << output;
  EXPECT_EQ(number("lost"), 0) << output;
  EXPECT_EQ(number("clients"), 100) << output;
  // Each second a room carries 4 heartbeats to all 4 twice and 4 moves to the other 3: 44 deliveries.
  EXPECT_GT(number("messages_per_second"), 25 * 44 * 0.8) << output;
  EXPECT_GT(number("samples"), 0) << output;
  EXPECT_EQ(number("server_websocket_connections"), 100) << output;
  EXPECT_GE(number("server_relayed_per_second"), number("messages_per_second")) << output;

  kill(child.pid, SIGTERM);
  EXPECT_NE(waitExit(child.pid, std::chrono::seconds(5)), -1);
  fclose(child.out);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ludo::server::testing
