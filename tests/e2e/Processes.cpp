/*
 * Runs the server and client binaries as child processes and turns what they leave on disk into
 * values a test can compare. Process forks, sends both output streams to one file and execs;
 * ServerProcess and ClientProcess build its arguments, and progress is seen by polling that file
 * for text. A server comes first, because its origin, known only once it listens, is an argument
 * of every client. Clients read the outbox under folder/server, so the server they sign up with
 * must keep the default name. After a run, readLog parses a client's log and boardCourse reduces
 * it to lines that match between devices.
 */
#include "tests/e2e/Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace ludo::e2e {

TempFolder::TempFolder() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/ludo-e2e-XXXXXX";
  path_ = ::mkdtemp(pattern);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Any value of LUDO_E2E_KEEP, even an empty one, keeps the folder and its logs. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  if (std::getenv("LUDO_E2E_KEEP") == nullptr) std::filesystem::remove_all(path_, ignored);
}

Process::Process(const std::string& binary, const std::vector<std::string>& args, const std::filesystem::path& output)
    : output_(output) {
  // Read before the fork: in the child, getpid would give the child's own pid.
  const pid_t test = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ludo::testing::dieWithTest(test);
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // The pointers borrow from binary and args, which live in the child's copy of memory until
    // execv replaces it. If execv fails, the child leaves with 127 and wait() reports that.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
}

Process::~Process() {
  // Once wait() has reaped the child, the system may give its pid to another process, so a set
  // exit_ rules out any further signal.
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Process::signal(int number) const {
  if (pid_ > 0 && !exit_) ::kill(pid_, number);
}

std::optional<int> Process::wait(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // A child can be reaped only once, so later calls return the stored exit_ without asking again.
  while (!exit_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // An exit code stays as it is and a signal is negated: exit(3) gives 3, SIGKILL gives -9.
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return exit_;
}

std::string Process::output() const {
  std::ifstream in(output_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Process::waitForOutput(const std::string& text, std::chrono::seconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The search covers the output from its beginning, so text printed before this call counts too.
  while (output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

namespace {

// The scripted matches end within seconds, faster than the server takes a real win to be.
std::filesystem::path quickResultSettings(const std::filesystem::path& folder) {
  const auto file = folder / "server-settings.toml";
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the server starts.
  std::ofstream(file) << "[results]\nmin_match_seconds = 0\n";
  return file;
}

}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& folder, const std::string& name,
                             const std::vector<std::string>& extraArgs)
    : process_(
          LUDO_SERVER_BINARY,
          [&] {
            // Port 0 lets the system choose a free port; the real one is read back from the output
            // below.
            std::vector<std::string> args{"--listen",   "127.0.0.1:0",
                                          "--data",     (folder / name).string(),
                                          "--settings", quickResultSettings(folder).string()};
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            return args;
          }(),
          folder / (name + ".out")) {
  // On a timeout origin_ stays empty, which is what ok() reports.
  if (!process_.waitForOutput("listening on ", std::chrono::seconds(20))) return;
  std::smatch match;
  const std::string text = process_.output();
  if (std::regex_search(text, match, std::regex("listening on (127\\.0\\.0\\.1:[0-9]+)")))
    origin_ = "http://" + match[1].str();
}

// log_ is declared before process_, so it is already set when the lambda reads it and the child
// starts.
ClientProcess::ClientProcess(const std::filesystem::path& folder, const std::string& name, const std::string& origin,
                             std::vector<std::string> matchArgs, int seed)
    : log_(folder / (name + ".jsonl")),
      process_(
          LUDO_CLIENT_BINARY,
          [&] {
            // Every line in the output: the private room code is read from it.
            std::vector<std::string> args{"--headless", "--verbose",
                                          "--server",   origin,
                                          "--outbox",   (folder / "server" / "outbox").string(),
                                          "--data",     (folder / name).string(),
                                          "--log",      log_.string(),
                                          "--seed",     std::to_string(seed)};
            args.insert(args.end(), matchArgs.begin(), matchArgs.end());
            return args;
          }(),
          folder / (name + ".out")) {}

bool signUp(const std::filesystem::path& folder, const std::string& name, const std::string& origin, int seed) {
  Process run(LUDO_CLIENT_BINARY,
              {"--headless", "--autoplay", "--server", origin, "--outbox", (folder / "server" / "outbox").string(),
               "--data", (folder / name).string(), "--seed", std::to_string(seed)},
              folder / (name + "-signup.out"));
  // A timeout counts as a failed sign-up, and the destructor of run then kills the client.
  const auto exit = run.wait(std::chrono::seconds(120));
  return exit && *exit == 0;
}

// A missing file gives an empty result, but a half-written line makes parse throw, so read a log
// after its client has ended.
std::vector<nlohmann::json> readLog(const std::filesystem::path& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

std::vector<std::string> boardCourse(const std::vector<nlohmann::json>& log) {
  std::vector<std::string> course;
  std::vector<std::string> players;
  for (const auto& line : log) {
    const std::string type = line.value("t", "");
    if (type == "start") {
      players = line.value("players", std::vector<std::string>{});
      continue;
    }
    if (type != "roll" && type != "move" && type != "capture" && type != "joint" && type != "finish" && type != "end")
      continue;
    nlohmann::json entry = line;
    entry.erase("time");
    entry.erase("m");
    if (entry.contains("seat")) {
      // Seat numbers are local to a device. With players ["p7","p9"] seat 1 becomes "p9", and on a
      // device with ["p9","p7"] seat 0 does too. A seat outside the list stays a number, written
      // as text.
      const int seat = entry["seat"];
      entry["seat"] = seat >= 0 && seat < static_cast<int>(players.size()) ? players[seat] : std::to_string(seat);
    }
    // dump writes the keys in sorted order, so the order of fields in the log does not affect the
    // comparison.
    course.push_back(entry.dump());
  }
  return course;
}

}  // namespace ludo::e2e
