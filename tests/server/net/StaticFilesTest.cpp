// ludo-server serving the browser game's folder on its API port: the page at
// "/", each file with its MIME type and caching headers, the precompressed
// twin for gzip clients, and nothing outside the folder, however the path is
// spelled. Raw requests over a real socket, so no client tidies the paths.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/server/net/PlainSocket.h"

namespace ludo::server::testing {
namespace {

// Starts the real server on a scratch web folder and checks its answers over raw sockets. The
// fixture writes known files and some bait, namely a dotfile, a file outside the folder and two
// symbolic links leading out, then forks the server and reads its port from the first printed
// line. request() opens a new connection per call and splits what comes back into an Answer for
// the tests to compare.
void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

struct Answer {
  int status = 0;
  std::string head;
  std::string body;
  // Needs a line break on both sides of the header, so the status line cannot match. Letter case
  // is ignored, the first match wins and an absent header gives an empty string.
  std::string header(const std::string& name) const {
    std::smatch m;
    if (std::regex_search(head, m, std::regex("\r\n" + name + ": ([^\r]*)\r\n", std::regex::icase))) return m[1];
    return {};
  }
};

class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ludo-static-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    const auto web = dir_ / "web";
    writeFile(web / "index.html", "<!doctype html><title>Ludo</title>");
    // The length is given because the text starts with a NUL byte, at which a plain C string would
    // end.
    writeFile(web / "index.wasm", std::string("\0asm\1\0\0\0", 8));
    writeFile(web / "index.js", "console.log('plain');");
    // Not real gzip data: the differing text lets a test tell which of the two files was sent.
    writeFile(web / "index.js.gz", "gzipped bytes");
    writeFile(web / "fonts" / "a b.txt", "spaced");
    writeFile(web / ".hidden", "hidden");
    writeFile(dir_ / "secret.txt", "outside the folder");
    std::filesystem::create_symlink(dir_ / "secret.txt", web / "link.txt");
    std::filesystem::create_directory_symlink(dir_, web / "up");

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
      close(pipeFds[1]);
      const std::string data = (dir_ / "data").string(), root = web.string();
      execl(LUDO_SERVER_BINARY, LUDO_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data", data.c_str(), "--web-root",
            root.c_str(), "--threads", "1", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Leaves the child as the writer, so fgets returns null rather than hanging if the server
    // exits early.
    close(pipeFds[1]);
    out_ = fdopen(pipeFds[0], "r");
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, out_), nullptr);
    std::cmatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on 127\.0\.0\.1:(\d+)\n)"))) << line;
    port_ = static_cast<uint16_t>(std::stoi(match[1]));
  }

  void TearDown() override {
    // The check matters: kill with -1 would signal every process the user may reach.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
    std::filesystem::remove_all(dir_);
  }

  Answer request(const std::string& method, const std::string& target, const std::string& extraHeaders = "") {
    PlainSocket socket(port_);
    EXPECT_TRUE(socket.connected());
    // extraHeaders must end each of its lines with a line break, as the empty line that closes the
    // head follows directly.
    socket.write(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + extraHeaders +
                 "\r\n");
    const std::string raw = socket.readUntil(std::string(1, '\0') + "never-sent", std::chrono::seconds(5));
    Answer answer;
    const size_t end = raw.find("\r\n\r\n");
    // Keeps the last header's line break, which Answer::header needs to match it. Without a blank
    // line everything counts as head and the body stays empty. A status left at 0 means no status
    // line was found.
    answer.head = raw.substr(0, end == std::string::npos ? raw.size() : end + 2);
    if (end != std::string::npos) answer.body = raw.substr(end + 4);
    std::smatch m;
    if (std::regex_search(answer.head, m, std::regex(R"(^HTTP/1\.1 (\d+))"))) answer.status = std::stoi(m[1]);
    return answer;
  }

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  uint16_t port_ = 0;
};

TEST_F(StaticFilesTest, ServesThePageAndItsFilesWithTheirTypesAndCaching) {
  const Answer page = request("GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<!doctype html><title>Ludo</title>");
  EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.header("Cache-Control"), "no-cache");
  ASSERT_FALSE(page.header("ETag").empty());

  const Answer wasm = request("GET", "/index.wasm?v=2");
  EXPECT_EQ(wasm.status, 200);
  EXPECT_EQ(wasm.header("Content-Type"), "application/wasm");
  EXPECT_EQ(wasm.body, std::string("\0asm\1\0\0\0", 8));
  // The escape %20 has to be decoded to find the file named with a space.
  EXPECT_EQ(request("GET", "/fonts/a%20b.txt").body, "spaced");

  // An unchanged file costs no body the second time.
  const Answer again = request("GET", "/", "If-None-Match: " + page.header("ETag") + "\r\n");
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());

  // A gzip client gets the precompressed twin, marked as such; others the plain file.
  const Answer zipped = request("GET", "/index.js", "Accept-Encoding: gzip, br\r\n");
  EXPECT_EQ(zipped.body, "gzipped bytes");
  EXPECT_EQ(zipped.header("Content-Encoding"), "gzip");
  EXPECT_EQ(zipped.header("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(request("GET", "/index.js").body, "console.log('plain');");

  EXPECT_EQ(request("HEAD", "/index.js").status, 200);
  EXPECT_EQ(request("POST", "/index.html").status, 405);
  // The API still answers beside the files.
  EXPECT_EQ(request("GET", "/health").status, 200);
}

TEST_F(StaticFilesTest, NothingOutsideTheFolderIsReachable) {
  // The targets try plain dot segments, escaped dots, slashes and backslashes (%2e, %2f, %5c), the
  // links, the dotfile, an escaped NUL, broken escapes, an absent file and a target without a
  // leading slash.
  for (const std::string target :
       {"/../secret.txt", "/fonts/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2fsecret.txt",
        "/fonts%2f..%2f..%2fsecret.txt", "/..%5csecret.txt", "/link.txt", "/up/secret.txt", "/.hidden",
        "/index.html%00.png", "/%", "/%zz", "/missing.js", "secret.txt"}) {
    const Answer answer = request("GET", target);
    EXPECT_TRUE(answer.status == 404 || answer.status == 400) << target << " answered " << answer.status;
    // Only secret.txt holds this text, so for /.hidden and /index.html%00.png the status check
    // above carries the test alone.
    EXPECT_EQ(answer.body.find("outside the folder"), std::string::npos) << target;
  }
}

}  // namespace
}  // namespace ludo::server::testing
