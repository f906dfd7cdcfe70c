// Test helpers for end-to-end runs: a ludo-server process on a free loopback
// port and headless `ludo` clients, each with its own data folder, output
// file and match log; and a reader for the match logs they write.
// POSIX processes; standard library and nlohmann-json only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ludo::e2e {

// A folder removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One child process; its stdout and stderr go to one file.
class Process {
 public:
  Process(const std::string& binary, const std::vector<std::string>& args, const std::filesystem::path& output);
  ~Process();  // SIGKILL when still running
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void signal(int number) const;
  // The exit code once it ended within `limit`; nothing when it still runs
  // (or died by a signal: then -signal).
  std::optional<int> wait(std::chrono::seconds limit);
  std::string output() const;
  // Waits until the output holds `text`; false after `limit`.
  bool waitForOutput(const std::string& text, std::chrono::seconds limit) const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path output_;
  std::optional<int> exit_;
};

class ServerProcess {
 public:
  // Its data in folder/name, its output in folder/name.out; `extraArgs` go after the usual ones.
  explicit ServerProcess(const std::filesystem::path& folder, const std::string& name = "server",
                         const std::vector<std::string>& extraArgs = {});
  bool ok() const { return !origin_.empty(); }
  const std::string& origin() const { return origin_; }  // "http://127.0.0.1:PORT"
  std::string output() const { return process_.output(); }
  void signal(int number) const { process_.signal(number); }

 private:
  Process process_;
  std::string origin_;
};

// A headless client playing online through `origin`, started from the menu's
// buttons (a new player signs up on the way, reading the code from the
// server's outbox); its data in folder/name, its log in folder/name.jsonl,
// its output in folder/name.out.
class ClientProcess {
 public:
  ClientProcess(const std::filesystem::path& folder, const std::string& name, const std::string& origin,
                std::vector<std::string> matchArgs, int seed);
  Process& process() { return process_; }
  const std::filesystem::path& logPath() const { return log_; }

 private:
  std::filesystem::path log_;
  Process process_;
};

// Walks the start flow as a new player against the server of `folder`
// (reading its codes from the server's outbox): signs up by phone and keeps
// the sign-in in folder/name, where a ClientProcess of that name finds it.
// True once the run ended with 0; its output is in folder/name-signup.out.
bool signUp(const std::filesystem::path& folder, const std::string& name, const std::string& origin, int seed);

// The lines of a match log, parsed.
std::vector<nlohmann::json> readLog(const std::filesystem::path& path);
// The lines of the board's own course (rolls, moves, captures, joints,
// finishes, the end), without times, with each seat written as its player's
// id so two devices' logs compare seat by seat.
std::vector<std::string> boardCourse(const std::vector<nlohmann::json>& log);

}  // namespace ludo::e2e
